// The game's 256-colour palette: shading ramps for the art plus the fixed colours the game code
// names by index (text colours, flat-star colours, the 3D star brightness ramp).
#pragma once

#include <allegro.h>
#include <cstdint>

// Material ramps, each running from its darkest shade (level 0) to its brightest.
enum Hue : std::int32_t {
    grey,
    steel,
    blue,
    sky,
    teal,
    green,
    lime,
    gold,
    orange,
    red,
    pink,
    purple,
    copper,
    sand,
    indigo,
    hue_count
};

// Fixed colours the game draws with by number.
inline constexpr std::int32_t colour_score = 23;
inline constexpr std::int32_t colour_text_green = 24;
inline constexpr std::int32_t colour_text_orange = 26;
inline constexpr std::int32_t colour_text_sky = 27;
inline constexpr std::int32_t colour_headline = 54;
inline constexpr std::int32_t colour_white = 255;
// The 3D star field draws with 240..254, dimmest first.
inline constexpr std::int32_t star_ramp_first = 240;
inline constexpr std::int32_t star_ramp_last = 254;

// Fills `pal` (6-bit library values).
void build_palette(PALETTE pal);

// Number of levels of a ramp.
std::int32_t levels(Hue hue);

// Palette index of a ramp level; the level is clamped to the ramp.
std::int32_t shade(Hue hue, std::int32_t level);

// Ramp level of a fraction 0..1 of the ramp's range, rounded.
std::int32_t shade_at(Hue hue, float fraction);

// 8-bit RGB of a palette index, as built.
void index_rgb(std::int32_t index, std::int32_t& r, std::int32_t& g, std::int32_t& b);
