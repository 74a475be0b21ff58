// The Windows game's part of the screen: the modes through the library's DirectDraw drivers, the
// page's copy to them (only the rows that changed), the window's icons, the screen's refresh
// rate, and the remembered choice's place under %APPDATA%. The window and fullscreen rules
// shared with X11 are in platform/desktop/screen.cpp.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/echo.h"
#include "platform/desktop/desktop.h"
#include "platform/windows/windows_local.h"

// Windows' header as the library allows it: after its own.
#include <winalleg.h>

namespace {

// Scaled, the library's stretch of an 8-bit screen costs twice what converting the page here
// does; at 1x its plain copy is the cheaper. So a scaled page on a 32-bit desktop goes through a
// 32-bit screen, converted and scaled by us into scaled_page; everything else through an 8-bit
// screen that the library converts.
bool own_copy = false;
BITMAP* scaled_page = nullptr;

// What the screen shows, so that a copy sends only the rows that changed: the library sends to
// the window only the lines of its screen that were drawn. Through our own copy, the picture in
// scaled_page; else the 8-bit page last copied.
ShownPage scaled_shows;
std::vector<PageRect> changed_rects;
std::vector<unsigned char> screen_shows(static_cast<std::size_t>(page_w* page_h));
bool screen_shows_valid = false;
// Set from the library's window thread: the screen lost its picture.
std::atomic<bool> picture_lost{false};

// When Windows does not say how often its screen refreshes ("the hardware's default").
constexpr std::int64_t default_refresh_hz = 60;
std::int64_t refresh_period_ns = 1000000000 / default_refresh_hz;

void measure_refresh() {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    std::int64_t hz = default_refresh_hz;
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) &&
        mode.dmDisplayFrequency >= 20 && mode.dmDisplayFrequency <= 1000)
        hz = mode.dmDisplayFrequency;
    refresh_period_ns = 1000000000 / hz;
}

// The program's icon (drawn by the art generator at every size Windows shows) on the window, big
// and small, each at the size Windows shows it. The library gives its window's class only the
// big one.
void give_window_its_icons() {
    const HWND window = win_get_window();
    const HINSTANCE program = GetModuleHandleW(nullptr);
    if (!window)
        return;
    const struct {
        WPARAM which;
        int size_x;
        int size_y;
    } icons[] = {{ICON_BIG, SM_CXICON, SM_CYICON}, {ICON_SMALL, SM_CXSMICON, SM_CYSMICON}};
    for (const auto& icon : icons) {
        const HANDLE image =
            LoadImageW(program, L"ALLEGRO_ICON", IMAGE_ICON, GetSystemMetrics(icon.size_x),
                       GetSystemMetrics(icon.size_y), LR_SHARED);
        // Posted, not sent: the window's thread may be waiting for the library's lock.
        if (image)
            PostMessageW(window, WM_SETICON, icon.which, reinterpret_cast<LPARAM>(image));
    }
}

// The rows of the 8-bit `page` from the first that differs from what the screen shows to the
// last, copied to it in one band. Each band the library sends to the window is one conversion
// and one copy of Windows' own, whose fixed cost outweighs its rows: under wine a copy of every
// run of changed rows cost four times the passes of the whole page's.
void copy_changed_rows(BITMAP* page, const DisplayGeometry& g) {
    int first = -1;
    int last = -1;
    for (int y = 0; y < page_h; ++y) {
        unsigned char* shown = &screen_shows[static_cast<std::size_t>(y * page_w)];
        if (screen_shows_valid && std::memcmp(shown, page->line[y], page_w) == 0)
            continue;
        std::memcpy(shown, page->line[y], page_w);
        if (first < 0)
            first = y;
        last = y;
    }
    screen_shows_valid = true;
    if (first < 0)
        return;
    const int rows = last - first + 1;
    const std::int32_t s = g.scale;
    if (s == 1)
        blit(page, screen, 0, first, g.x, g.y + first, page_w, rows);
    else
        stretch_blit(page, screen, 0, first, page_w, rows, g.x, g.y + first * s, page_w * s,
                     rows * s);
}

} // namespace

void forget_shown_picture() {
    picture_lost.store(true);
}

std::int64_t copy_period_ns() {
    return refresh_period_ns;
}

// %APPDATA%\snoff\display.cfg: where a Windows program keeps its user's settings. Without a
// full path there the choice is not remembered, and the player is told why once.
std::string system_display_setting_path() {
    const char* appdata = std::getenv("APPDATA");
    const std::string path = display_setting_path(appdata, nullptr);
    if (path.empty() && (!appdata || !*appdata))
        std::fprintf(stderr, "snoff: %%APPDATA%% is not set; F11's choice is not remembered\n");
    else if (path.empty())
        std::fprintf(stderr,
                     "snoff: %%APPDATA%% is not a full path (%s); F11's choice is not remembered\n",
                     echo_path(appdata).c_str());
    return path;
}

// The copy here scales by whole numbers only.
bool system_can_smooth() {
    return false;
}

bool system_set_mode(const DisplayGeometry& g, DisplayMode mode) {
    const int card =
        mode == DisplayMode::fullscreen ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED;
    BITMAP* scaled = nullptr;
    if (g.scale > 1 && desktop_color_depth() == 32)
        scaled = create_bitmap_ex(32, page_w * g.scale, page_h * g.scale);
    set_color_depth(scaled ? 32 : 8);
    begin_screen_change();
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
    if (result != 0) {
        end_screen_change();
        return false;
    }
    if (scaled_page)
        destroy_bitmap(scaled_page);
    scaled_page = scaled;
    own_copy = scaled != nullptr;
    scaled_shows.valid = false;
    screen_shows_valid = false;
    watch_focus();
    end_screen_change();
    give_window_its_icons();
    measure_refresh();
    return true;
}

bool system_copy_page(BITMAP* page, const DisplayGeometry& g, const ScreenColours& colours) {
    if (picture_lost.exchange(false)) {
        scaled_shows.valid = false;
        screen_shows_valid = false;
    }
    if (!own_copy) {
        copy_changed_rows(page, g);
        return true;
    }
    const std::int32_t s = g.scale;
    const std::size_t pitch = static_cast<std::size_t>(scaled_page->line[1] - scaled_page->line[0]);
    update_page_into(page, colours, s, scaled_page->line[0], pitch, scaled_shows, changed_rects);
    if (changed_rects.empty())
        return true;
    // One band around every changed rectangle, as at 1x.
    std::int32_t left = page_w;
    std::int32_t right = 0;
    for (const PageRect& r : changed_rects) {
        left = std::min(left, r.x);
        right = std::max(right, r.x + r.w);
    }
    const std::int32_t top = changed_rects.front().y;
    const std::int32_t bottom = changed_rects.back().y + changed_rects.back().h;
    blit(scaled_page, screen, left * s, top * s, g.x + left * s, g.y + top * s, (right - left) * s,
         (bottom - top) * s);
    return true;
}

// Windows tells of a destroyed window through the library's own window procedure. While the game
// waits (paused, or for a key), the window is painted again now and then from the library's
// picture of it: a copy made just as the window lost the focus can be lost on the way (under
// wine the paused screen was, one time in a few), and nothing else would send it again.
void system_check_window() {
    if (const HWND window = win_get_window())
        InvalidateRect(window, nullptr, FALSE);
}
