// The desktop games' screen: the page scaled by a whole number (or smoothed to a fraction, in a
// window on a small desktop) into a window or onto a fullscreen desktop, F11 between the two, the
// newest finished page copied when the system asks for it, the paused screen, and the pointer
// mapped between screen and page. The system's part (setting the mode, copying a page) is in
// screen_x11.cpp and screen_windows.cpp.
#include <algorithm>
#include <cstdlib>

#include "platform/desktop/desktop.h"
#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the command line asked for.
DisplayOptions asked;
// The file of the remembered choice; empty when the environment names no place for it.
std::string setting_path;
DisplayMode mode = DisplayMode::window;
// In hundredths.
std::int32_t window_scale = whole_scale;
std::int32_t desktop_w = page_w;
std::int32_t desktop_h = page_h;
DisplayGeometry geometry;

// The newest finished page, and whether the screen still lacks it.
BITMAP* newest_page = nullptr;
bool page_waiting = false;
// The page on the screen now, for the paused screen.
BITMAP* shown_page = nullptr;
// When a page last reached the screen.
Clock::time_point last_present{};
// The paused screen and the page with a hint are drawn here, never into the game's pages.
BITMAP* paused_page = nullptr;
BITMAP* hinted_page = nullptr;
ScreenHint hint = ScreenHint::none;

bool fullscreen_key_was_down = false;

// Where the game last put the pointer when that was past the page's edge: the page pixel it
// asked for, and the screen point inside the page where the pointer went instead. Until the
// player moves it, the game reads the pixel it asked for, as if the pointer had gone there.
bool pointer_held_at_edge = false;
int asked_pointer_x = 0;
int edge_screen_x = 0;
int edge_screen_y = 0;

// Sets the screen mode for `wanted`; false, with the previous screen gone, when it cannot.
bool open_mode(DisplayMode wanted) {
    const DisplayGeometry g = wanted == DisplayMode::fullscreen
                                  ? fullscreen_geometry(desktop_w, desktop_h)
                                  : window_geometry_hundredths(window_scale);
    // A new mode starts from the library's default palette; the game's is put back.
    PALETTE palette;
    get_palette(palette);
    if (!system_set_mode(g, wanted))
        return false;
    watch_close_button();
    set_palette(palette);
    // Colour 0 is black in the game's palette as in the library's: the border around the page.
    clear_to_color(screen, 0);
    geometry = g;
    mode = wanted;
    // The new screen shows the newest page at once.
    page_waiting = newest_page != nullptr;
    last_present = Clock::time_point{};
    return true;
}

// The page to the screen, the system's own way where it has one, else the library's.
void copy_page(BITMAP* page) {
    PALETTE palette;
    get_palette(palette);
    ScreenColours colours;
    palette_to_screen_colours(palette, colours);
    if (system_copy_page(page, geometry, colours))
        return;
    if (geometry.scale == 1)
        blit(page, screen, 0, 0, geometry.x, geometry.y, page_w, page_h);
    else
        stretch_blit(page, screen, 0, 0, page_w, page_h, geometry.x, geometry.y, geometry.shown_w,
                     geometry.shown_h);
}

void present(BITMAP* page) {
    if (hint == ScreenHint::game_over && hinted_page) {
        draw_game_over_hint(page, hinted_page);
        copy_page(hinted_page);
    } else {
        copy_page(page);
    }
    shown_page = page;
    page_waiting = false;
    last_present = Clock::now();
}

// F11: the other mode, the pointer kept on the same page pixel so that the ship stays put.
void switch_mode() {
    const std::int32_t pointer_x = platform_pointer_x();
    const std::int32_t pointer_y = screen_to_page(mouse_y, geometry.y, geometry.shown_h, page_h);
    switch_display_mode(mode, open_mode, setting_path);
    platform_position_mouse(pointer_x, pointer_y);
}

} // namespace

void platform_choose_display(const DisplayOptions& display) {
    asked = display;
    setting_path = system_display_setting_path();
    mode = starting_display_mode(display, setting_path);
}

bool platform_set_graphics_mode() {
    if (get_desktop_resolution(&desktop_w, &desktop_h) != 0) {
        desktop_w = page_w;
        desktop_h = page_h;
    }
    window_scale =
        chosen_window_scale(asked.scale_hundredths, desktop_w, desktop_h, system_can_smooth());
    return open_first_mode(mode, open_mode);
}

// A scaled screen cannot show a page by flipping (and X11 has room for one video page only, the
// screen itself): both pages live in memory and each shown page is copied to the screen.
void platform_create_pages(BITMAP* made[2]) {
    made[0] = create_bitmap_ex(8, page_w, page_h);
    made[1] = create_bitmap_ex(8, page_w, page_h);
    paused_page = create_bitmap_ex(8, page_w, page_h);
    hinted_page = create_bitmap_ex(8, page_w, page_h);
}

// Every finished page is drawn as before; only the newest reaches the screen, when one is due.
void platform_show_page(BITMAP* page) {
    newest_page = page;
    page_waiting = true;
}

void platform_show_hint(ScreenHint shown) {
    hint = shown;
}

void check_fullscreen_key() {
    const bool down = key[KEY_F11];
    if (down && !fullscreen_key_was_down)
        switch_mode();
    fullscreen_key_was_down = down;
}

void present_newest_page() {
    if (page_waiting)
        present(newest_page);
}

void present_waiting_page() {
    present_newest_page();
}

// While the game waits on a page that does not change, nothing else goes to the display: the
// question about the window lets one closed by another program end the game, as in play.
void present_again_when_due() {
    constexpr std::chrono::milliseconds again_gap{200};
    if (!newest_page || Clock::now() - last_present < again_gap)
        return;
    present(newest_page);
    system_check_window();
}

void present_paused_screen() {
    if (!paused_page || !shown_page)
        return;
    draw_paused_screen(shown_page, paused_page);
    copy_page(paused_page);
}

int platform_pointer_x() {
    if (pointer_held_at_edge && mouse_x == edge_screen_x && mouse_y == edge_screen_y)
        return asked_pointer_x;
    pointer_held_at_edge = false;
    return screen_to_page(mouse_x, geometry.x, geometry.shown_w, page_w);
}

// Past the page's edge the pointer would leave the window, where a desktop sends the keys to
// whatever is under it: it stops at the edge instead, and the game still reads where it put it.
void platform_position_mouse(int x, int y) {
    if (is_playing_back())
        return;
    const int want_x = page_to_screen(x, geometry.x, geometry.shown_w, page_w);
    const int want_y = page_to_screen(y, geometry.y, geometry.shown_h, page_h);
    const int at_x = std::clamp(want_x, geometry.x, geometry.x + geometry.shown_w - 1);
    const int at_y = std::clamp(want_y, geometry.y, geometry.y + geometry.shown_h - 1);
    position_mouse(at_x, at_y);
    pointer_held_at_edge = at_x != want_x || at_y != want_y;
    asked_pointer_x = x;
    edge_screen_x = at_x;
    edge_screen_y = at_y;
}
