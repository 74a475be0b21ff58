// The game's screen on Windows: the page scaled by a whole number into a window or onto a
// fullscreen desktop, copied at most at a screen's rate, F11 between window and fullscreen, and
// the pointer mapped between screen and page, all through the library's DirectDraw drivers. The
// twin of display_allegro.cpp, which draws straight into X11's image. Part of the platform layer
// of the game on Windows (never headless).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/display.h"
#include "shell/display_local.h"
#include "shell/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

// The copies are spaced: never closer than 1/75 s, which on the pass slot's grid of 1/260 s is
// every fourth pass, 65 a second.
constexpr std::chrono::microseconds present_gap{1000000 / 75};

// What the command line asked for.
DisplayOptions asked;
// The file of the remembered choice; empty when the environment names no place for it.
std::string setting_path;
DisplayMode mode = DisplayMode::window;
std::int32_t window_scale = 1;
std::int32_t desktop_w = page_w;
std::int32_t desktop_h = page_h;
DisplayGeometry geometry;

// Scaled, the library's stretch of an 8-bit screen costs twice what converting the page here
// does; at 1x its plain copy is the cheaper. So a scaled page on a 32-bit desktop goes through a
// 32-bit screen, converted and scaled by us into scaled_page; everything else through an 8-bit
// screen that the library converts.
bool own_copy = false;
BITMAP* scaled_page = nullptr;

// The newest finished page, and whether the screen still lacks it.
BITMAP* newest_page = nullptr;
bool page_waiting = false;
Clock::time_point last_present{};

bool fullscreen_key_was_down = false;

// Sets the screen mode for `wanted`; false, with the previous screen gone, when it cannot.
bool open_mode(DisplayMode wanted) {
    const DisplayGeometry g = wanted == DisplayMode::fullscreen
                                  ? fullscreen_geometry(desktop_w, desktop_h)
                                  : window_geometry(window_scale);
    const int card =
        wanted == DisplayMode::fullscreen ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED;
    // A new mode starts from the library's default palette; the game's is put back.
    PALETTE palette;
    get_palette(palette);
    BITMAP* scaled = nullptr;
    if (g.scale > 1 && desktop_color_depth() == 32)
        scaled = create_bitmap_ex(32, page_w * g.scale, page_h * g.scale);
    set_color_depth(scaled ? 32 : 8);
    int result = set_gfx_mode(card, g.w, g.h, 0, 0);
    if (result != 0 && scaled) {
        destroy_bitmap(scaled);
        scaled = nullptr;
        set_color_depth(8);
        result = set_gfx_mode(card, g.w, g.h, 0, 0);
    }
    // The game's own bitmaps (pages, sprites, the data file's pictures) are 8-bit whatever the
    // screen is: the library makes and loads bitmaps at the depth last set.
    set_color_depth(8);
    if (result != 0)
        return false;
    watch_close_button();
    set_palette(palette);
    if (scaled_page)
        destroy_bitmap(scaled_page);
    scaled_page = scaled;
    // Colour 0 is black in the game's palette as in the library's: the border around the page.
    clear_to_color(screen, 0);
    geometry = g;
    own_copy = scaled != nullptr;
    mode = wanted;
    // The new screen shows the newest page at once.
    page_waiting = newest_page != nullptr;
    last_present = Clock::time_point{};
    return true;
}

void present(BITMAP* page) {
    const std::int32_t s = geometry.scale;
    if (own_copy) {
        PALETTE palette;
        get_palette(palette);
        ScreenColours colours;
        palette_to_screen_colours(palette, colours);
        scale_page(page, colours, s, scaled_page);
        blit(scaled_page, screen, 0, 0, geometry.x, geometry.y, page_w * s, page_h * s);
    } else if (s == 1) {
        blit(page, screen, 0, 0, geometry.x, geometry.y, page_w, page_h);
    } else {
        stretch_blit(page, screen, 0, 0, page_w, page_h, geometry.x, geometry.y, page_w * s,
                     page_h * s);
    }
    last_present = Clock::now();
    page_waiting = false;
}

// F11: the other mode, the pointer kept on the same page pixel so that the ship stays put.
void switch_mode() {
    const std::int32_t pointer_x = platform_pointer_x();
    const std::int32_t pointer_y = screen_to_page(mouse_y, geometry.y, geometry.scale);
    switch_display_mode(mode, open_mode, setting_path);
    platform_position_mouse(pointer_x, pointer_y);
}

} // namespace

void platform_choose_display(const DisplayOptions& display) {
    asked = display;
    // %APPDATA%\snoff\display.cfg: where a Windows program keeps its user's settings.
    setting_path = display_setting_path(std::getenv("APPDATA"), nullptr);
    mode = starting_display_mode(display, setting_path);
}

bool platform_set_graphics_mode() {
    if (get_desktop_resolution(&desktop_w, &desktop_h) != 0) {
        desktop_w = page_w;
        desktop_h = page_h;
    }
    window_scale = chosen_window_scale(asked.scale, desktop_w, desktop_h);
    return open_first_mode(mode, open_mode);
}

// X11 has room for one video page only (the screen itself), and a scaled screen cannot show a
// page by flipping anyway: both pages live in memory and each shown page is copied to the screen.
void platform_create_pages(BITMAP* pages[2]) {
    pages[0] = create_bitmap_ex(8, page_w, page_h);
    pages[1] = create_bitmap_ex(8, page_w, page_h);
}

// Every finished page is drawn as before; only the newest reaches the screen, when one is due.
void platform_show_page(BITMAP* page) {
    newest_page = page;
    page_waiting = true;
}

void present_when_due() {
    const bool down = key[KEY_F11];
    if (down && !fullscreen_key_was_down)
        switch_mode();
    fullscreen_key_was_down = down;
    if (page_waiting && Clock::now() - last_present >= present_gap)
        present(newest_page);
}

void present_waiting_page() {
    if (page_waiting)
        present(newest_page);
}

void present_again_when_due() {
    constexpr std::chrono::milliseconds again_gap{200};
    if (newest_page && Clock::now() - last_present >= again_gap)
        present(newest_page);
}

int platform_pointer_x() {
    return screen_to_page(mouse_x, geometry.x, geometry.scale);
}

void platform_position_mouse(int x, int y) {
    if (is_playing_back())
        return;
    position_mouse(page_to_screen(x, geometry.x, geometry.scale),
                   page_to_screen(y, geometry.y, geometry.scale));
}
