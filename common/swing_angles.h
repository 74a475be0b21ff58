// The swing of the swaying enemies: angles on the library's 256-step circle, one entry per
// 10 passes. The return side is uneven on purpose (250, then 243); 255 marks the end.
#pragma once

#include <array>
#include <cstdint>

// clang-format off
inline constexpr std::array<std::int32_t, 36> swing_angles{{
    0, 4, 8, 12, 16, 20, 24, 28, 32, 32, 28, 24, 20, 16, 12, 8, 4, 0,              // out and back
    0, 250, 248, 243, 240, 236, 232, 228, 224, 224, 228, 232, 236, 240, 244, 248,  // other side
    0,                                                                             // upright
    255,                                                                           // end mark
}};
// clang-format on

// Marks the end of the swing; never used as an angle.
inline constexpr std::int32_t swing_end_mark = 255;

static_assert(swing_angles[19] == 250 && swing_angles[21] == 243 && swing_angles[35] == 255);
