// The real game's screen: the page scaled by a whole number into a window or onto a fullscreen
// desktop, copied at the screen's refresh rate, F11 between window and fullscreen, the window's
// name, and the pointer mapped between screen and page. Part of the platform layer of the game
// (never headless).
#include <allegro.h>
#include <xalleg.h>

#include <X11/Xatom.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/display.h"
#include "shell/display_local.h"
#include "shell/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

// The name the window goes by: its title, and the instance and class that docks and task bars
// match with the desktop entry (StartupWMClass).
constexpr const char* window_name = "snoff";

// When the X server does not say how often its screen refreshes.
constexpr double default_refresh_hz = 60.0;
Clock::duration refresh_period = std::chrono::microseconds(1000000 / 60);

// What the command line asked for.
DisplayOptions asked;
// The file of the remembered choice; empty when the environment names no place for it.
std::string setting_path;
DisplayMode mode = DisplayMode::window;
std::int32_t window_scale = 1;
std::int32_t desktop_w = page_w;
std::int32_t desktop_h = page_h;
DisplayGeometry geometry;

// The library's screen is always 8-bit. On a 32-bit true-colour window (every desktop today) the
// page is scaled straight into the library's own image of the window and sent to the X server in
// one update: the library's copy of a screen sends an update per line, and a 32-bit screen of
// its own would cost a second full copy. Anywhere else the library converts and copies itself.
bool own_copy = false;
// What the library's image of the window shows of the page, so that each copy converts and sends
// only what changed; and the rectangles the last copy sent.
ShownPage image_shows;
std::vector<PageRect> changed_rects;

// The newest finished page, and whether the screen still lacks it.
BITMAP* newest_page = nullptr;
bool page_waiting = false;
// The page on the screen now, for the paused screen.
BITMAP* shown_page = nullptr;
// When a page last reached the screen.
Clock::time_point last_present{};
// The paused screen is drawn here, never into the game's pages.
BITMAP* paused_page = nullptr;

bool fullscreen_key_was_down = false;

// Where the game last put the pointer when that was past the page's edge: the page pixel it
// asked for, and the screen point inside the page where the pointer went instead. Until the
// player moves it, the game reads the pixel it asked for, as if the pointer had gone there.
bool pointer_held_at_edge = false;
int asked_pointer_x = 0;
int edge_screen_x = 0;
int edge_screen_y = 0;

// The X server's refresh rate, through the video mode extension the library uses itself; 0 when
// it does not say.
double screen_refresh_hz() {
    int event_base = 0;
    int error_base = 0;
    int dot_clock = 0;
    XF86VidModeModeLine line{};
    double hz = 0.0;
    XLOCK();
    if (XF86VidModeQueryExtension(_xwin.display, &event_base, &error_base) &&
        XF86VidModeGetModeLine(_xwin.display, _xwin.screen, &dot_clock, &line)) {
        if (line.htotal > 0 && line.vtotal > 0)
            hz = dot_clock * 1000.0 / (static_cast<double>(line.htotal) * line.vtotal);
        if (line.privsize > 0)
            XFree(line.c_private);
    }
    XUNLOCK();
    return hz;
}

void measure_refresh() {
    double hz = screen_refresh_hz();
    // A mode line that makes no sense is no answer.
    if (hz < 20.0 || hz > 1000.0)
        hz = default_refresh_hz;
    refresh_period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

// The library's image of the window takes the page's pixels as they are when it holds 32-bit
// 0x00RRGGBB pixels in this machine's byte order, and the page lies inside it.
bool can_copy_own_way() {
    const XImage* image = _xwin.ximage;
    const Visual* visual = _xwin.visual;
    const int host_order = ImageByteOrder(_xwin.display);
    return image && visual && !_xwin.in_dga_mode && image->bits_per_pixel == 32 &&
           visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
           visual->blue_mask == 0xff && image->byte_order == host_order &&
           image->byte_order == LSBFirst && _xwin.scroll_x == 0 && _xwin.scroll_y == 0 &&
           geometry.x + page_w * geometry.scale <= image->width &&
           geometry.y + page_h * geometry.scale <= image->height;
}

// The window's name and icons. The library names its managed window itself (and gives it the
// old-style icon); the fullscreen window, made anew for each fullscreen mode, it leaves unnamed.
void name_windows() {
    XLOCK();
    const Atom net_wm_icon = XInternAtom(_xwin.display, "_NET_WM_ICON", False);
    for (Window w : {_xwin.wm_window, _xwin.fs_window}) {
        if (w == None)
            continue;
        XStoreName(_xwin.display, w, window_name);
        XClassHint hint;
        hint.res_name = const_cast<char*>(window_name);
        hint.res_class = const_cast<char*>(window_name);
        XSetClassHint(_xwin.display, w, &hint);
        XChangeProperty(_xwin.display, w, net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(window_icon_argb),
                        window_icon_argb_length);
    }
    XUNLOCK();
}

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
    // The game's own bitmaps (pages, sprites, the data file's pictures) are 8-bit like the screen:
    // the library makes and loads bitmaps at the depth last set.
    set_color_depth(8);
    if (set_gfx_mode(card, g.w, g.h, 0, 0) != 0)
        return false;
    watch_close_button();
    set_palette(palette);
    // Colour 0 is black in the game's palette as in the library's: the border around the page.
    clear_to_color(screen, 0);
    geometry = g;
    mode = wanted;
    own_copy = can_copy_own_way();
    image_shows.valid = false;
    name_windows();
    measure_refresh();
    // The new screen shows the newest page at once.
    page_waiting = newest_page != nullptr;
    return true;
}

void copy_to_screen(BITMAP* page) {
    const std::int32_t s = geometry.scale;
    if (own_copy) {
        PALETTE palette;
        get_palette(palette);
        ScreenColours colours;
        palette_to_screen_colours(palette, colours);
        XImage* image = _xwin.ximage;
        const std::size_t pitch = static_cast<std::size_t>(image->bytes_per_line);
        unsigned char* top_left = reinterpret_cast<unsigned char*>(image->data) + image->xoffset +
                                  static_cast<std::size_t>(geometry.y) * pitch +
                                  static_cast<std::size_t>(geometry.x) * 4;
        // No wait for the X server to have read the last update from the memory it shares with
        // us (a round trip a copy): what is written now is sent again just after, so a server
        // that lags behind shows at worst a newer picture a little early, as the library's own
        // updates of the image do.
        update_page_into(page, colours, s, top_left, pitch, image_shows, changed_rects);
        if (changed_rects.empty())
            return;
        XLOCK();
        for (const PageRect& r : changed_rects)
            (*_xwin_window_redrawer)(geometry.x + r.x * s, geometry.y + r.y * s, r.w * s, r.h * s);
        XFlush(_xwin.display);
        XUNLOCK();
    } else if (s == 1) {
        blit(page, screen, 0, 0, geometry.x, geometry.y, page_w, page_h);
    } else {
        stretch_blit(page, screen, 0, 0, page_w, page_h, geometry.x, geometry.y, page_w * s,
                     page_h * s);
    }
}

unsigned char nearest_colour(const RGB* palette, int r, int g, int b) {
    int best = 0;
    int best_distance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const int dr = palette[i].r - r;
        const int dg = palette[i].g - g;
        const int db = palette[i].b - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return static_cast<unsigned char>(best);
}

void present(BITMAP* page) {
    copy_to_screen(page);
    shown_page = page;
    page_waiting = false;
    last_present = Clock::now();
}

// F11: the other mode, the pointer kept on the same page pixel so that the ship stays put.
void switch_mode() {
    const std::int32_t pointer_x = platform_pointer_x();
    const std::int32_t pointer_y = screen_to_page(mouse_y, geometry.y, geometry.scale);
    switch_display_mode(mode, open_mode, setting_path);
    platform_position_mouse(pointer_x, pointer_y);
}

} // namespace

void name_the_window() {
    // Stored by the library and given to its window when it makes it.
    allegro_icon = const_cast<char**>(window_icon_xpm);
    xwin_set_window_name(window_name, window_name);
}

void platform_choose_display(const DisplayOptions& display) {
    asked = display;
    setting_path = display_setting_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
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
    paused_page = create_bitmap_ex(8, page_w, page_h);
}

// Every finished page is drawn as before; only the newest reaches the screen, when one is due.
void platform_show_page(BITMAP* page) {
    newest_page = page;
    page_waiting = true;
}

void check_fullscreen_key() {
    const bool down = key[KEY_F11];
    if (down && !fullscreen_key_was_down)
        switch_mode();
    fullscreen_key_was_down = down;
}

void check_window_still_there() {
    XWindowAttributes attributes;
    XLOCK();
    XGetWindowAttributes(_xwin.display, _xwin.window, &attributes);
    XUNLOCK();
}

void present_newest_page() {
    if (page_waiting)
        present(newest_page);
}

// While the game waits on a page that does not change, nothing goes to the X server: the
// question about the window lets one closed by another program end the game, as in play.
void present_again_when_due() {
    constexpr std::chrono::milliseconds again_gap{200};
    if (!newest_page || Clock::now() - last_present < again_gap)
        return;
    present(newest_page);
    check_window_still_there();
}

void present_waiting_page() {
    present_newest_page();
}

std::chrono::steady_clock::duration copy_period() {
    return refresh_period;
}

void present_paused_screen() {
    if (!paused_page || !shown_page)
        return;
    // Each colour at half its brightness, as near as the palette has it (colour 0, black, too,
    // which the library's own nearest-colour search leaves out).
    PALETTE palette;
    get_palette(palette);
    unsigned char dim[256];
    for (int i = 0; i < 256; ++i)
        dim[i] = nearest_colour(palette, palette[i].r / 2, palette[i].g / 2, palette[i].b / 2);
    for (int y = 0; y < page_h; ++y)
        for (int x = 0; x < page_w; ++x)
            paused_page->line[y][x] = dim[shown_page->line[y][x]];
    const int white = nearest_colour(palette, 63, 63, 63);
    set_clip_rect(paused_page, 0, 0, page_w - 1, page_h - 1);
    textout_centre_ex(paused_page, font, "PAUSED", page_w / 2, page_h / 2 - 4, white, -1);
    copy_to_screen(paused_page);
}

int platform_pointer_x() {
    if (pointer_held_at_edge && mouse_x == edge_screen_x && mouse_y == edge_screen_y)
        return asked_pointer_x;
    pointer_held_at_edge = false;
    return screen_to_page(mouse_x, geometry.x, geometry.scale);
}

// Past the page's edge the pointer would leave the window, where a desktop sends the keys to
// whatever is under it: it stops at the edge instead, and the game still reads where it put it.
void platform_position_mouse(int x, int y) {
    if (is_playing_back())
        return;
    const std::int32_t s = geometry.scale;
    const int want_x = page_to_screen(x, geometry.x, s);
    const int want_y = page_to_screen(y, geometry.y, s);
    const int at_x = std::clamp(want_x, geometry.x, geometry.x + page_w * s - 1);
    const int at_y = std::clamp(want_y, geometry.y, geometry.y + page_h * s - 1);
    position_mouse(at_x, at_y);
    pointer_held_at_edge = at_x != want_x || at_y != want_y;
    asked_pointer_x = x;
    edge_screen_x = at_x;
    edge_screen_y = at_y;
}
