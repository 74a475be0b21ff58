// Reading the game's state off a screenshot: the title lines and their sway, the HUD gauges, a
// wave's banner in the big font, the player's shots and the panic picture.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game_pictures.h"

inline constexpr Area hud_band{0, 0, 640, 61};
inline constexpr Area play_area{0, 62, 640, 480};

// The pictures a reading compares against, made once from the data file.
struct ScreenKnowledge {
    std::vector<std::uint32_t> hud_frame;   // 640x61, the frame with every gauge full
    std::vector<std::uint32_t> gauge_cover; // 65x12, what hides the empty part of a gauge
    std::array<Picture, 8> title_lines;
    std::vector<Picture> glyphs; // the 44 big-font glyphs
    Picture shot;                // the player's shot, sprite 26
    Picture ship;                // the player's ship, sprite 12, upright
    Picture panic;
};
ScreenKnowledge learn_screens(const GameData& data);

// Fraction of the HUD band that shows the frame picture (the gauges, the score and the centre
// picture cover the rest).
double hud_frame_match(const Screenshot& shot, const ScreenKnowledge& k);

// x of each title line at its row, or -1 where the line is not drawn.
std::array<std::int32_t, 8> title_line_x(const Screenshot& shot, const ScreenKnowledge& k);
bool title_shows(const Screenshot& shot, const ScreenKnowledge& k);
// Lit pixels of the play area outside the title lines: nothing else (no enemy, no ship) may be
// drawn while the title shows.
std::int32_t lit_outside_title(const Screenshot& shot, const ScreenKnowledge& k);
// The sway phase (0-629) that puts every line where it is, or -1 when none does: the lines
// must sway as one travelling wave.
std::int32_t title_sway_phase(const std::array<std::int32_t, 8>& x);

// Units of the energy gauge (0-64) as the HUD shows them, or -1 when it cannot be read.
std::int32_t energy_shown(const Screenshot& shot, const ScreenKnowledge& k);
// Lives lost (0-6) as the HUD shows them, or -1 when it cannot be read.
std::int32_t lives_lost_shown(const Screenshot& shot, const ScreenKnowledge& k);

// A wave's title as the banner draws it: each glyph where the pen puts it, at its own bobbing row.
struct BannerReading {
    // Glyphs of the title (spaces left out) found at their columns, and how many there are.
    std::int32_t glyphs_in_place = 0;
    std::int32_t glyphs_in_title = 0;
    // The one base row of the text that, with some sway phase, explains the row of every glyph
    // found; -1 when none does or when more than one could.
    std::int32_t base_row = -1;
};
BannerReading read_banner(const Screenshot& shot, const ScreenKnowledge& k, std::int32_t wave);

// Lit pixels of the play area above the ship's row, outside the glyphs of a banner reading: the
// background's stars.
std::int32_t lit_outside_glyphs(const Screenshot& shot, const ScreenKnowledge& k,
                                std::int32_t wave);

// The player's shots in the play area.
std::vector<Place> shots_shown(const Screenshot& shot, const ScreenKnowledge& k);

// Where the upright ship shows on its row (y 448), one place for each.
std::vector<Place> ships_shown(const Screenshot& shot, const ScreenKnowledge& k);

// Fraction of the screen that shows the panic picture.
double panic_match(const Screenshot& shot, const ScreenKnowledge& k);
