// Where the page goes on the screen and the pointer's way between the two; the page's colours
// and its scaled copy for a true-colour screen.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/display.h"

// Turns desktop sizes into a whole-number scale and page position, and decides which display mode
// to try, remember or fall back to. The platform layer settles the mode and window scale first,
// then hands its own open function to open_first_mode at start-up and to switch_display_mode
// afterwards. The resulting geometry's origin and scale feed both pointer conversions, which must
// use the same pair to agree. No state is kept here. The scale never drops below 1, so divisions
// by it are sound even on a tiny desktop.
std::int32_t largest_window_scale(std::int32_t desk_w, std::int32_t desk_h) {
    const std::int32_t by_width = (desk_w - window_room_w) / page_w;
    const std::int32_t by_height = (desk_h - window_room_h) / page_h;
    return std::max<std::int32_t>(1, std::min(by_width, by_height));
}

DisplayGeometry window_geometry(std::int32_t scale) {
    return {page_w * scale, page_h * scale, 0, 0, scale};
}

// The tighter side sets the scale and the rest becomes an even border. A 640x480 page on a
// 1920x1080 desktop gets min(3, 2) = 2, so it covers 1280x960 with its corner at (320, 60).
DisplayGeometry fullscreen_geometry(std::int32_t desk_w, std::int32_t desk_h) {
    const std::int32_t scale =
        std::max<std::int32_t>(1, std::min(desk_w / page_w, desk_h / page_h));
    // A desktop smaller than the page still gets the whole page.
    const std::int32_t w = std::max(desk_w, page_w * scale);
    const std::int32_t h = std::max(desk_h, page_h * scale);
    return {w, h, (w - page_w * scale) / 2, (h - page_h * scale) / 2, scale};
}

std::int32_t screen_to_page(std::int32_t screen, std::int32_t origin, std::int32_t scale) {
    const std::int32_t offset = screen - origin;
    // Rounds towards minus infinity, where plain division would fold the pixels just left of the
    // page into page pixel 0. At scale 2, offsets -1 and -2 both give -1, and -3 gives -2.
    return offset >= 0 ? offset / scale : -((scale - 1 - offset) / scale);
}

std::int32_t page_to_screen(std::int32_t page, std::int32_t origin, std::int32_t scale) {
    // Aims at the middle of the scaled block, so screen_to_page returns the same pixel: at scale
    // 3, page 5 lands at offset 16, and 16 / 3 is 5.
    return origin + page * scale + scale / 2;
}

void palette_to_screen_colours(const RGB* palette, ScreenColours& colours) {
    const auto widen = [](unsigned char v) {
        // Palette components run 0 to 63. Repeating the top bits at the bottom makes 63 reach 252
        // | 3 = 255, where a shift alone would stop at 252.
        return static_cast<std::uint32_t>((v << 2) | (v >> 4));
    };
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const RGB& c = palette[i];
        colours[i] = (widen(c.r) << 16) | (widen(c.g) << 8) | widen(c.b);
    }
}

void scale_page_into(BITMAP* page, const ScreenColours& colours, std::int32_t scale,
                     unsigned char* top_left, std::size_t pitch) {
    const std::size_t row_bytes = sizeof(std::uint32_t) * page_w * static_cast<std::size_t>(scale);
    for (std::int32_t y = 0; y < page_h; ++y) {
        const unsigned char* from = page->line[y];
        // The pitch counts bytes and may exceed row_bytes, so each row is found from it rather
        // than by running on from the last.
        unsigned char* first_row = top_left + static_cast<std::size_t>(y * scale) * pitch;
        std::uint32_t* to = reinterpret_cast<std::uint32_t*>(first_row);
        if (scale == 1) {
            for (std::int32_t x = 0; x < page_w; ++x)
                to[x] = colours[from[x]];
            continue;
        }
        for (std::int32_t x = 0; x < page_w; ++x) {
            const std::uint32_t colour = colours[from[x]];
            for (std::int32_t k = 0; k < scale; ++k)
                *to++ = colour;
        }
        // The other rows of the block repeat the first.
        for (std::int32_t k = 1; k < scale; ++k)
            std::memcpy(first_row + static_cast<std::size_t>(k) * pitch, first_row, row_bytes);
    }
}

void scale_page(BITMAP* page, const ScreenColours& colours, std::int32_t scale, BITMAP* out) {
    // Taken from the distance between two rows, so the target needs at least two, with 32-bit
    // pixels.
    const std::size_t pitch = static_cast<std::size_t>(out->line[1] - out->line[0]);
    scale_page_into(page, colours, scale, out->line[0], pitch);
}

namespace {

const char* mode_name(DisplayMode m) {
    return m == DisplayMode::fullscreen ? "fullscreen" : "window";
}

} // namespace

// The command line wins over the remembered choice, which is then not even read; a window is the
// last resort.
DisplayMode starting_display_mode(const DisplayOptions& asked, const std::string& setting_path) {
    if (asked.mode)
        return *asked.mode;
    if (setting_path.empty())
        return DisplayMode::window;
    std::optional<DisplayMode> remembered;
    std::string error;
    // A damaged file costs the player only the remembered choice, never the game.
    if (!read_display_setting(setting_path, remembered, error))
        std::fprintf(stderr, "snoff: ignoring the display choice: %s\n", error.c_str());
    return remembered.value_or(DisplayMode::window);
}

std::int32_t chosen_window_scale(std::int32_t asked, std::int32_t desk_w, std::int32_t desk_h) {
    const std::int32_t fits = largest_window_scale(desk_w, desk_h);
    // Zero or less means no particular scale was asked for.
    if (asked <= 0)
        return fits;
    if (asked <= fits)
        return asked;
    std::fprintf(stderr, "snoff: --scale %d does not fit the %dx%d desktop; using %d\n",
                 static_cast<int>(asked), static_cast<int>(desk_w), static_cast<int>(desk_h),
                 static_cast<int>(fits));
    return fits;
}

bool open_first_mode(DisplayMode wanted, bool (*open)(DisplayMode)) {
    if (open(wanted))
        return true;
    // Only fullscreen has a fallback; a window that fails to open would just fail again.
    if (wanted != DisplayMode::fullscreen)
        return false;
    std::fprintf(stderr, "snoff: cannot fill the desktop (%s); playing in a window\n",
                 allegro_error);
    return open(DisplayMode::window);
}

void switch_display_mode(DisplayMode from, bool (*open)(DisplayMode),
                         const std::string& setting_path) {
    const DisplayMode to =
        from == DisplayMode::window ? DisplayMode::fullscreen : DisplayMode::window;
    if (open(to)) {
        // A choice that cannot be kept costs the next run only the choice.
        std::string error;
        // Written only once the new mode has opened, so a mode that fails is never remembered.
        if (!setting_path.empty() && !write_display_setting(setting_path, to, error))
            std::fprintf(stderr, "snoff: cannot remember the display choice: %s\n", error.c_str());
        return;
    }
    // Copied before the next open, which can overwrite the library's error text with its own.
    const std::string reason = allegro_error;
    // The mode the game was in opened before: back to it, or there is no screen left.
    if (!open(from)) {
        allegro_exit();
        std::fprintf(stderr, "snoff: no screen left after failing to switch to %s: %s\n",
                     mode_name(to), reason.c_str());
        std::exit(1);
    }
    std::fprintf(stderr, "snoff: cannot switch to %s: %s\n", mode_name(to), reason.c_str());
}
