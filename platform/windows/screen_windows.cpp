// The Windows game's part of the screen: the modes through the library's DirectDraw drivers, the
// page's copy to them, and the remembered choice's place under %APPDATA%. The window and
// fullscreen rules shared with X11 are in platform/desktop/screen.cpp.
#include <cstdlib>
#include <string>

#include "platform/desktop/desktop.h"

namespace {

// Scaled, the library's stretch of an 8-bit screen costs twice what converting the page here
// does; at 1x its plain copy is the cheaper. So a scaled page on a 32-bit desktop goes through a
// 32-bit screen, converted and scaled by us into scaled_page; everything else through an 8-bit
// screen that the library converts.
bool own_copy = false;
BITMAP* scaled_page = nullptr;

} // namespace

// %APPDATA%\snoff\display.cfg: where a Windows program keeps its user's settings.
std::string system_display_setting_path() {
    return display_setting_path(std::getenv("APPDATA"), nullptr);
}

bool system_set_mode(const DisplayGeometry& g, DisplayMode mode) {
    const int card =
        mode == DisplayMode::fullscreen ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED;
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
    if (scaled_page)
        destroy_bitmap(scaled_page);
    scaled_page = scaled;
    own_copy = scaled != nullptr;
    return true;
}

bool system_copy_page(BITMAP* page, const DisplayGeometry& g, const ScreenColours& colours) {
    if (!own_copy)
        return false;
    scale_page(page, colours, g.scale, scaled_page);
    blit(scaled_page, screen, 0, 0, g.x, g.y, page_w * g.scale, page_h * g.scale);
    return true;
}

// Windows tells of a destroyed window through the library's own window procedure.
void system_check_window() {}
