// Declarations shared by every folder: the random generator and the constant tables.
#pragma once

#include <cstdint>

#include "common/cos_table.h"
#include "common/swing_angles.h"

// One draw of the game's generator: a value from 0 to 32767. Take one draw per statement, in the
// game's own order: every later draw depends on it, and two draws in one expression have no fixed
// order in C++.
std::int32_t random_draw();

// The generator's 32-bit state, for traces and tests.
std::uint32_t random_state();

// The touch test used for every hit: top-left corners less than 16 pixels apart on both axes.
inline bool touches(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const std::int32_t dx = x1 - x2;
    const std::int32_t dy = y1 - y2;
    return dx > -16 && dx < 16 && dy > -16 && dy < 16;
}
