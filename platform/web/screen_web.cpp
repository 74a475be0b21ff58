// The browser's screen: the newest page shown becomes a 640x480 RGBA picture that the page puts on
// its canvas, through the palette widened as the library widens it for its own pictures (the
// replay tool's PNG pages hold the same colours).
#include <allegro.h>
#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/web/web.h"

namespace {

BITMAP* shown_page = nullptr;
// The page last shown, which the pause dims.
BITMAP* last_page = nullptr;
BITMAP* paused_page = nullptr;
bool paused = false;
bool page_may_show = true;
ScreenHint hint = ScreenHint::none;

std::vector<std::uint8_t> picture(page_w* page_h * 4, 0);
bool picture_fresh = false;

} // namespace

void platform_create_pages(BITMAP* made[2]) {
    made[0] = create_bitmap(page_w, page_h);
    made[1] = create_bitmap(page_w, page_h);
}

bool platform_page_may_show() {
    return page_may_show;
}

void web_set_page_may_show(bool may) {
    page_may_show = may;
}

void platform_show_page(BITMAP* page) {
    shown_page = page;
    last_page = page;
}

// The page says it its own way, beside the canvas.
void platform_show_hint(ScreenHint shown) {
    hint = shown;
}

int snoff_hint() {
    return static_cast<int>(hint);
}

namespace {

void make_picture_of(BITMAP* page) {
    PALETTE palette;
    get_palette(palette);
    ScreenColours colours;
    palette_to_screen_colours(palette, colours, ColourWidening::library_pictures,
                              PixelLayout::rgba_bytes);
    scale_page_into(page, colours, 1, picture.data(), page_w * 4);
    picture_fresh = true;
}

} // namespace

void web_update_picture() {
    if (!shown_page || paused)
        return;
    make_picture_of(shown_page);
    shown_page = nullptr;
}

// The last page dimmed, as the desktop games show a pause, until play goes on.
void web_show_pause() {
    paused = true;
    if (!last_page)
        return;
    if (!paused_page)
        paused_page = create_bitmap(page_w, page_h);
    if (!paused_page)
        return;
    draw_paused_screen(last_page, paused_page);
    make_picture_of(paused_page);
}

void web_end_pause() {
    paused = false;
    shown_page = last_page;
}

std::uint8_t* snoff_screen() {
    return picture.data();
}

int snoff_screen_fresh() {
    const bool fresh = picture_fresh;
    picture_fresh = false;
    return fresh ? 1 : 0;
}
