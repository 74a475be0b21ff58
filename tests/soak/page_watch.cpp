// The soak's eye on the pages: the HUD band is photographed when the frame clips to the play area,
// and every shown page is compared with that photograph (or with the panic picture).
#include "tests/soak/page_watch.h"

#include <cstring>

#include "assets/assets.h"
#include "platform/headless/platform_headless.h"
#include "shell/shell.h"

PageWatch page_watch;

namespace {

// Memory pages of 8 bits a pixel: one byte per pixel, row by row through line[].
const std::uint8_t* row_of(const BITMAP* page, int y) {
    return page->line[y];
}

void photograph_hud_band(BITMAP* page) {
    for (int y = 0; y < hud_rows; ++y)
        std::memcpy(&page_watch.hud_band[static_cast<std::size_t>(y) * page_width], row_of(page, y),
                    page_width);
    page_watch.hud_band_page = page;
    ++page_watch.frames_photographed;
}

void compare_hud_band(ShownPage& shown) {
    if (shown.page != page_watch.hud_band_page)
        return;
    for (int y = 0; y < hud_rows; ++y) {
        const std::uint8_t* framed = &page_watch.hud_band[static_cast<std::size_t>(y) * page_width];
        const std::uint8_t* now = row_of(shown.page, y);
        if (std::memcmp(framed, now, page_width) == 0)
            continue;
        for (int x = 0; x < page_width; ++x) {
            if (framed[x] != now[x]) {
                shown.first_diff_x = x;
                shown.first_diff_y = y;
                return;
            }
        }
    }
    shown.hud_as_framed = true;
}

bool equals_panic_picture(const BITMAP* page) {
    if (!panic_picture)
        return false;
    for (int y = 0; y < page_height; ++y)
        if (std::memcmp(row_of(page, y), row_of(panic_picture, y), page_width) != 0)
            return false;
    return true;
}

void on_show(BITMAP* page) {
    ShownPage shown;
    shown.page = page;
    shown.clip_top_before = page_watch.last_clip_top;
    compare_hud_band(shown);
    // Only the panic screen clips to the whole page and then shows; the whole-page compare is
    // kept to those shows.
    if (page_watch.last_clip_top == 0)
        shown.is_panic_picture = equals_panic_picture(page);
    page_watch.shown_this_pass.push_back(shown);
}

} // namespace

// C linkage comes from the declaration in the header.
void __wrap_set_clip_rect(BITMAP* bitmap, int x1, int y1, int x2, int y2) {
    __real_set_clip_rect(bitmap, x1, y1, x2, y2);
    page_watch.last_clip_top = y1;
    // The frame ends by clipping both pages to the play area; what its back page then holds in
    // rows 0-61 is what the player must see.
    if (y1 == hud_rows && bitmap == pages[draw_page])
        photograph_hud_band(bitmap);
}

void start_page_watch() {
    headless_on_show = on_show;
    page_watch.shown_this_pass.reserve(8);
}

// A frame photographs its page anew in every drawn pass; an old photograph proves nothing.
void begin_pass_watch() {
    page_watch.shown_this_pass.clear();
    page_watch.hud_band_page = nullptr;
}
