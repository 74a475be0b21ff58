// The title screen's eight lines: text, phase offset into the shared sway, row and colour. Each
// line's x is title_centre_x + cos_table[sway_phase + phase_offset] / title_sway_divisor.
#pragma once

#include <array>
#include <cstdint>

struct TitleLine {
    const char* text;
    std::int32_t phase_offset;
    std::int32_t y;
    std::int32_t colour;
};

// clang-format off
inline constexpr std::array<TitleLine, 8> title_lines{{
    {"WELCOME to the SNOFF'S WORLD",          0,  100, 54},
    {"<- -> SPACE , MOUSE, JOYSTICK to move", 10, 120, 27},
    {"F1  PANIC",                             20, 140, 26},
    {"F4  NEW GAME",                          30, 160, 24},
    {"F7/F8  MUSIC OFF/ON",                   40, 200, 23},
    {"ESC to quit",                           60, 260, 23},
    {"GOOD LUCK !!!",                         70, 280, 24},
    {"PRESS SPACE TO START !!!",              80, 300, 26},
}};
// clang-format on

inline constexpr std::int32_t title_centre_x = 200;
inline constexpr std::int32_t title_sway_divisor = 5;
