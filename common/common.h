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

// 32-bit two's complement addition and subtraction, wrapping around on overflow, as the game's
// integer arithmetic is defined. The unclamped wreck can be steered to either end of the range,
// where a plain signed add would be undefined behaviour.
inline std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The touch test used for every hit: top-left corners less than 16 pixels apart on both axes.
inline bool touches(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Wrapped: a wreck steered to the end of the range is still where the ship respawns.
    const std::int32_t dx = wrap_sub(x1, x2);
    const std::int32_t dy = wrap_sub(y1, y2);
    return dx > -16 && dx < 16 && dy > -16 && dy < 16;
}
