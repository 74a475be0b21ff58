// The X11 game's part of the screen: the modes through the library's X11 drivers, the page copied
// straight into the library's image of the window (only what changed), the window's name and
// icons, the screen's refresh rate, and the remembered choice's place under XDG_CONFIG_HOME. The
// window and fullscreen rules shared with Windows are in platform/desktop/screen.cpp.
#include <allegro.h>
#include <xalleg.h>

#include <X11/Xatom.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/x11/x11_local.h"

namespace {

// The name the window goes by: its title, and the instance and class that docks and task bars
// match with the desktop entry (StartupWMClass).
constexpr const char* window_name = "snoff";

// When the X server does not say how often its screen refreshes.
constexpr double default_refresh_hz = 60.0;
std::int64_t refresh_period_ns = 1000000000 / 60;

// The library's screen is always 8-bit. On a 32-bit true-colour window (every desktop today) the
// page is scaled straight into the library's own image of the window and sent to the X server in
// one update: the library's copy of a screen sends an update per line, and a 32-bit screen of
// its own would cost a second full copy. Anywhere else the library converts and copies itself.
bool own_copy = false;
// What the library's image of the window shows of the page, so that each copy converts and sends
// only what changed; and the rectangles the last copy sent.
ShownPage image_shows;
std::vector<PageRect> changed_rects;
// The weights of a page smoothed to a scale that is not whole, for the mode set.
SmoothedPage smoothed;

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
    refresh_period_ns = static_cast<std::int64_t>(1e9 / hz);
}

// The library's image of the window takes the page's pixels as they are when it holds 32-bit
// 0x00RRGGBB pixels in this machine's byte order, and the page lies inside it.
bool can_copy_own_way(const DisplayGeometry& g) {
    const XImage* image = _xwin.ximage;
    const Visual* visual = _xwin.visual;
    const int host_order = ImageByteOrder(_xwin.display);
    return image && visual && !_xwin.in_dga_mode && image->bits_per_pixel == 32 &&
           visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
           visual->blue_mask == 0xff && image->byte_order == host_order &&
           image->byte_order == LSBFirst && _xwin.scroll_x == 0 && _xwin.scroll_y == 0 &&
           g.x + g.shown_w <= image->width && g.y + g.shown_h <= image->height;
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

} // namespace

void name_the_window() {
    // Stored by the library and given to its window when it makes it.
    allegro_icon = const_cast<char**>(window_icon_xpm);
    xwin_set_window_name(window_name, window_name);
}

std::string system_display_setting_path() {
    return display_setting_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

bool system_can_smooth() {
    return true;
}

bool system_set_mode(const DisplayGeometry& g, DisplayMode mode) {
    const int card =
        mode == DisplayMode::fullscreen ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED;
    // The game's own bitmaps (pages, sprites, the data file's pictures) are 8-bit like the screen:
    // the library makes and loads bitmaps at the depth last set.
    set_color_depth(8);
    if (set_gfx_mode(card, g.w, g.h, 0, 0) != 0)
        return false;
    watch_focus();
    own_copy = can_copy_own_way(g);
    image_shows.valid = false;
    if (g.scale == 0)
        prepare_smoothed_page(smoothed, g.shown_w, g.shown_h);
    name_windows();
    measure_refresh();
    return true;
}

bool system_copy_page(BITMAP* page, const DisplayGeometry& g, const ScreenColours& colours) {
    if (!own_copy)
        return false;
    XImage* image = _xwin.ximage;
    const std::size_t pitch = static_cast<std::size_t>(image->bytes_per_line);
    unsigned char* top_left = reinterpret_cast<unsigned char*>(image->data) + image->xoffset +
                              static_cast<std::size_t>(g.y) * pitch +
                              static_cast<std::size_t>(g.x) * 4;
    // No wait for the X server to have read the last update from the memory it shares with us (a
    // round trip a copy): what is written now is sent again just after, so a server that lags
    // behind shows at worst a newer picture a little early, as the library's own updates of the
    // image do.
    // Rectangles of the page, scaled by s; of the screen when smoothed.
    std::int32_t s = 1;
    if (g.scale == 0) {
        update_smoothed_page_into(page, colours, smoothed, top_left, pitch, image_shows,
                                  changed_rects);
    } else {
        update_page_into(page, colours, g.scale, top_left, pitch, image_shows, changed_rects);
        s = g.scale;
    }
    if (changed_rects.empty())
        return true;
    XLOCK();
    for (const PageRect& r : changed_rects)
        (*_xwin_window_redrawer)(g.x + r.x * s, g.y + r.y * s, r.w * s, r.h * s);
    XFlush(_xwin.display);
    XUNLOCK();
    return true;
}

void system_check_window() {
    XWindowAttributes attributes;
    XLOCK();
    XGetWindowAttributes(_xwin.display, _xwin.window, &attributes);
    XUNLOCK();
}

// The X server's refresh rate, or 60 a second when it does not say.
std::int64_t copy_period_ns() {
    return refresh_period_ns;
}
