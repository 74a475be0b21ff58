// The display around the game: where the page goes on the screen (scaled by a whole number, in
// a window or centred on a fullscreen desktop, or smoothed to a fraction in a window on a small
// desktop), the pointer mapped between screen and page, the page's colours for a true-colour
// screen, and the player's remembered choice of window or fullscreen. Plain arithmetic and files,
// used by the game's platform layer and by the tests.
#pragma once

#include <allegro.h>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

// ---- Where the page goes
// -------------------------------------------------------------------------

inline constexpr std::int32_t page_w = 640;
inline constexpr std::int32_t page_h = 480;
// A window leaves this much of the desktop free for a title bar and a panel.
inline constexpr std::int32_t window_room_w = 40;
inline constexpr std::int32_t window_room_h = 80;

// A screen mode of w x h pixels showing the page with its top-left corner at (x, y), each page
// pixel a scale x scale block; or, at a scale that is not whole (`scale` 0), the page smoothed to
// shown_w x shown_h.
struct DisplayGeometry {
    std::int32_t w = page_w;
    std::int32_t h = page_h;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t scale = 1;
    std::int32_t shown_w = page_w;
    std::int32_t shown_h = page_h;
};

// Scales in hundredths: 150 shows each page pixel 1.5 screen pixels across.
inline constexpr std::int32_t whole_scale = 100;

// The largest whole scale whose window fits a desktop of desk_w x desk_h with room to spare; 1
// when not even that fits.
std::int32_t largest_window_scale(std::int32_t desk_w, std::int32_t desk_h);
// The scale, in hundredths, of the largest window that fits with room to spare: a whole one from
// 2 up; below that, where the screen's copy can smooth the page (`smooth`), the largest fraction
// above 1 that fits; else 1.
std::int32_t largest_window_hundredths(std::int32_t desk_w, std::int32_t desk_h, bool smooth);
// A window that the page fills at `scale`.
DisplayGeometry window_geometry(std::int32_t scale);
// The same at a scale in hundredths, whole or not.
DisplayGeometry window_geometry_hundredths(std::int32_t hundredths);
// "2", "1.5", "1.43": a scale in hundredths as the command line takes it.
std::string scale_text(std::int32_t hundredths);
// The whole desktop, with the page at the largest whole scale that fits it, centred.
DisplayGeometry fullscreen_geometry(std::int32_t desk_w, std::int32_t desk_h);

// The page pixel under a screen coordinate, along one axis. Rounds down, so a point left of or
// above the page gives a negative pixel, as a pointer off a 1x page would.
std::int32_t screen_to_page(std::int32_t screen, std::int32_t origin, std::int32_t scale);
// The screen coordinate at the centre of a page pixel's block; screen_to_page gives the pixel
// back, off the page too.
std::int32_t page_to_screen(std::int32_t page, std::int32_t origin, std::int32_t scale);
// The same where the page's `length` pixels take `shown` screen pixels along the axis, a whole
// multiple or not. A screen pixel lies over the page pixel under its centre; a page pixel's centre
// lies in the screen pixel whose centre is nearest it, which shows the page pixel's own colour.
std::int32_t screen_to_page(std::int32_t screen, std::int32_t origin, std::int32_t shown,
                            std::int32_t length);
std::int32_t page_to_screen(std::int32_t page, std::int32_t origin, std::int32_t shown,
                            std::int32_t length);

// ---- The page's colours on a true-colour screen
// -------------------------------------------------------------

// Each palette index as a 32-bit screen pixel. The 6-bit palette values are widened to 8 bits the
// way the library's X11 driver shows an 8-bit screen (v << 2 | v >> 4), so that the game shows the
// same colours at every scale; or the way the library widens them for its own pictures (its
// rounding table, as in the replay tool's PNG pages), which the browser's page shows.
enum class ColourWidening { x11_screen, library_pictures };
// 0x00RRGGBB (the layout of a 24-bit true-colour X visual and of the library's 32-bit bitmaps),
// or the bytes R, G, B, A in memory (a canvas's ImageData), alpha opaque.
enum class PixelLayout { xrgb, rgba_bytes };
using ScreenColours = std::array<std::uint32_t, 256>;
void palette_to_screen_colours(const RGB* palette, ScreenColours& colours,
                               ColourWidening widening = ColourWidening::x11_screen,
                               PixelLayout layout = PixelLayout::xrgb);

// Draws the 8-bit page at `scale` into 32-bit pixels starting at `top_left`, rows `pitch` bytes
// apart, each page pixel a scale x scale block; the rows must hold page_w * scale pixels and
// there must be page_h * scale of them. Nothing outside that rectangle is touched.
void scale_page_into(BITMAP* page, const ScreenColours& colours, std::int32_t scale,
                     unsigned char* top_left, std::size_t pitch);
// The same into the 32-bit bitmap `out`, from its top-left corner.
void scale_page(BITMAP* page, const ScreenColours& colours, std::int32_t scale, BITMAP* out);

// What a 32-bit picture of the page shows now, kept so that a new page costs only what changed
// (in play a page differs from the one before in about a tenth of its pixels). Not `valid`: the
// picture is not known (a new screen), and the next update draws it whole.
struct ShownPage {
    std::vector<unsigned char> pixels = std::vector<unsigned char>(page_w * page_h);
    ScreenColours colours{};
    bool valid = false;
};

// A rectangle of page pixels.
struct PageRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
};

// Brings the picture at `top_left` (laid out as for scale_page_into) from `shown` to `page` in
// `colours`, drawing only the groups of 8 pixels (from x = 0) that changed; `shown` then holds
// `page`. `changed` gets one rectangle for each run of changed rows, top to bottom, from the
// first changed group of any of its rows to the end of the last: what must be sent again.
// Nothing changed: `changed` is empty.
void update_page_into(BITMAP* page, const ScreenColours& colours, std::int32_t scale,
                      unsigned char* top_left, std::size_t pitch, ShownPage& shown,
                      std::vector<PageRect>& changed);

// ---- The page smoothed to a size that is not a whole multiple
// Each screen pixel mixes the page pixels under it by how much of it each covers (a box filter),
// so that every page pixel looks about as wide as the next (never two whole columns beside one);
// but the screen pixel nearest each page pixel's centre shows that pixel alone, in its own colour.
// -----------------------------------------------------------------------------------------------

inline constexpr std::int32_t group_words = 2;

// The weights of a page smoothed to w x h, worked out once for the size, and each page row as it
// is now, mixed across to the screen's width.
struct SmoothedPage {
    std::int32_t w = 0;
    std::int32_t h = 0;
    // Screen column j shows page column col_from[j], mixed with the next one by col_mix[j]/256
    // (0: not at all); the same for rows.
    std::vector<std::int32_t> col_from;
    std::vector<std::uint32_t> col_mix;
    // The page column mixed in: the next one where col_mix is not 0, else col_from's own.
    std::vector<std::int32_t> col_next;
    std::vector<std::int32_t> row_from;
    std::vector<std::uint32_t> row_mix;
    // The screen columns [col_first[x], col_end[x]) that page column x reaches.
    std::vector<std::int32_t> col_first;
    std::vector<std::int32_t> col_end;
    // page_h rows of w screen pixels.
    std::vector<std::uint32_t> across;
    // The span of screen columns of each page row changed by the update under way, and which of
    // its groups of 8 page pixels changed (a bit each, group_words words a row).
    std::vector<std::int32_t> span_first;
    std::vector<std::int32_t> span_end;
    std::vector<std::uint64_t> changed_groups;
};
// The weights for the page shown at w x h (at least the page's own size).
void prepare_smoothed_page(SmoothedPage& smoothed, std::int32_t w, std::int32_t h);

// As update_page_into, the page smoothed to the prepared size: only what changed is worked out
// again (the rows across once per changed page row, each screen row mixed once), and `changed`
// holds, in screen pixels from `top_left`, one rectangle for each run of changed screen rows.
void update_smoothed_page_into(BITMAP* page, const ScreenColours& colours, SmoothedPage& smoothed,
                               unsigned char* top_left, std::size_t pitch, ShownPage& shown,
                               std::vector<PageRect>& changed);

// ---- What the screen says beside the game
// Drawn over a copy of the shown page, never into the game's pages: traces and the replay tool's
// pages stay as they are. Text in the library's font, magnified so that it reads at every scale.
// -----------------------------------------------------------------------------------------------

// Draws into `out` the page `shown` with each colour at half its brightness (the nearest colour of
// the palette in use), "PAUSED" large over it and a line saying how to go on.
void draw_paused_screen(BITMAP* shown, BITMAP* out);
// Draws into `out` the page `shown` with a line under the end-of-game title saying which key
// starts a new game and which quits.
void draw_game_over_hint(BITMAP* shown, BITMAP* out);

// ---- The remembered choice
// -----------------------------------------------------------------------

// $XDG_CONFIG_HOME/snoff/display.cfg, else $HOME/.config/snoff/display.cfg; a variable that is
// unset, empty or not an absolute path is passed over. Empty when neither gives a place.
std::string display_setting_path(const char* config_home, const char* home);

// Reads the remembered mode. A missing file is no choice (true, mode left empty); a file that is
// not exactly what the game writes is false, with a one-line reason, and no choice.
bool read_display_setting(const std::string& path, std::optional<DisplayMode>& mode,
                          std::string& error);

// Writes the mode, making the folders that are missing. The file is replaced whole or not at
// all: a game stopped while writing never leaves half a file. False with a one-line reason.
bool write_display_setting(const std::string& path, DisplayMode mode, std::string& error);

// ---- Choosing and switching the mode: the same rules for every system's screen
// ------------------

// The mode a run starts in: the command line's, else the remembered one (a file that cannot be
// read is noted on stderr and passed over), else a window.
DisplayMode starting_display_mode(const DisplayOptions& asked, const std::string& setting_path);
// The window's scale in hundredths: the one asked for (0: none) when it fits the desktop and the
// screen can show it (a fraction only where its copy can smooth the page, `smooth`), else the
// largest that does (noted on stderr when one was asked for).
std::int32_t chosen_window_scale(std::int32_t asked, std::int32_t desk_w, std::int32_t desk_h,
                                 bool smooth);
// Opens the first screen through the system's `open`; a desktop without a fullscreen mode still
// gets the game, in a window. False when there is no screen.
bool open_first_mode(DisplayMode wanted, bool (*open)(DisplayMode));
// F11: from `from` to the other mode through `open`, the choice remembered in `setting_path`
// (when it names a place). When the other mode cannot be had, back to `from`; when even that
// fails, the program ends with a message, as it has no screen left.
void switch_display_mode(DisplayMode from, bool (*open)(DisplayMode),
                         const std::string& setting_path);
