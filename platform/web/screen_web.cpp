// The browser's screen: the newest page shown becomes a 640x480 RGBA picture that the page's
// canvas takes straight from the module's memory, through the palette widened as the library
// widens it for its own pictures (the replay tool's PNG pages hold the same colours). Only what
// changed since the last picture is converted, and the page is told which rectangles to put: in
// play a page differs from the one before in about a tenth of its pixels.
#include <algorithm>
#include <allegro.h>
#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/web/web.h"

namespace {

BITMAP* shown_page = nullptr;
// The page the picture shows, for the whole-page picture the page's test compares with and for
// the pause, which dims it.
BITMAP* last_page = nullptr;
BITMAP* paused_page = nullptr;
bool paused = false;
bool page_may_show = true;
ScreenHint hint = ScreenHint::none;

std::vector<std::uint8_t> picture(page_w* page_h * 4, 0);
ShownPage picture_shows;
std::vector<PageRect> changed_runs;

// What the page puts: x, y, w, h of each rectangle. Runs of changed rows close together are put
// as one: each put has a cost of its own.
constexpr int most_rects = 8;
constexpr std::int32_t joined_gap_rows = 8;
std::int32_t rects[most_rects * 4];
int rect_count = 0;

std::vector<std::uint8_t> whole_picture;

void join_into_rects() {
    rect_count = 0;
    PageRect* last = nullptr;
    PageRect joined[most_rects];
    for (const PageRect& run : changed_runs) {
        if (last && (run.y - (last->y + last->h) <= joined_gap_rows || rect_count == most_rects)) {
            const std::int32_t left = std::min(last->x, run.x);
            const std::int32_t right = std::max(last->x + last->w, run.x + run.w);
            *last = {left, last->y, right - left, run.y + run.h - last->y};
            continue;
        }
        joined[rect_count] = run;
        last = &joined[rect_count++];
    }
    for (int i = 0; i < rect_count; ++i) {
        rects[4 * i] = joined[i].x;
        rects[4 * i + 1] = joined[i].y;
        rects[4 * i + 2] = joined[i].w;
        rects[4 * i + 3] = joined[i].h;
    }
}

void current_colours(ScreenColours& colours) {
    PALETTE palette;
    get_palette(palette);
    palette_to_screen_colours(palette, colours, ColourWidening::library_pictures,
                              PixelLayout::rgba_bytes);
}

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
}

// The page says it its own way, beside the canvas.
void platform_show_hint(ScreenHint shown) {
    hint = shown;
}

int snoff_hint() {
    return static_cast<int>(hint);
}

void web_update_picture() {
    if (!shown_page || paused)
        return;
    ScreenColours colours;
    current_colours(colours);
    // A new palette changes every pixel: update_page_into draws the page whole then.
    update_page_into(shown_page, colours, 1, picture.data(), page_w * 4, picture_shows,
                     changed_runs);
    last_page = shown_page;
    shown_page = nullptr;
    join_into_rects();
}

// The last page dimmed, as the desktop games show a pause, until play goes on. The paused
// picture is put whole, and so is the first page after it.
void web_show_pause() {
    paused = true;
    if (!last_page)
        return;
    if (!paused_page)
        paused_page = create_bitmap(page_w, page_h);
    if (!paused_page)
        return;
    draw_paused_screen(last_page, paused_page);
    ScreenColours colours;
    current_colours(colours);
    scale_page_into(paused_page, colours, 1, picture.data(), page_w * 4);
    picture_shows.valid = false;
    rect_count = 1;
    rects[0] = 0;
    rects[1] = 0;
    rects[2] = page_w;
    rects[3] = page_h;
}

void web_end_pause() {
    paused = false;
    picture_shows.valid = false;
    if (!shown_page)
        shown_page = last_page;
}

std::uint8_t* snoff_screen() {
    return picture.data();
}

int snoff_screen_fresh() {
    const int count = rect_count;
    rect_count = 0;
    return count;
}

const std::int32_t* snoff_screen_rects() {
    return rects;
}

void snoff_redraw_whole() {
    picture_shows.valid = false;
    if (last_page)
        shown_page = last_page;
}

std::uint8_t* snoff_screen_whole() {
    whole_picture.resize(picture.size());
    if (last_page) {
        ScreenColours colours;
        current_colours(colours);
        scale_page_into(last_page, colours, 1, whole_picture.data(), page_w * 4);
    }
    return whole_picture.data();
}

void snoff_set_colour(int index, int r, int g, int b) {
    if (index < 0 || index > 255)
        return;
    RGB colour = {static_cast<unsigned char>(r & 63), static_cast<unsigned char>(g & 63),
                  static_cast<unsigned char>(b & 63), 0};
    set_color(index, &colour);
    if (!shown_page)
        shown_page = last_page;
}
