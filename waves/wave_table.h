// What each of the 26 waves sets up and which behaviour runs it.
#pragma once

#include <array>
#include <cstdint>

#include "waves/waves_local.h"

inline constexpr int wave_count = 26;

// The sprite every enemy slot gets at the wave's set-up. Wave 9 gives each group of ten slots its
// own sprite (see wave9_group_sprites).
// clang-format off
inline constexpr std::array<std::int32_t, wave_count> wave_sprites{{
    4, 5, 6, 8, 3, 16, 2, 7, 8, 0,        // 0-9
    10, 11, 12, 13, 14, 15, 16, 17, 18, 19, // 10-19: the path waves
    27, 21, 22, 23, 245, 25,               // 20-25
}};
// clang-format on

// Wave 9: slots 0-9, 10-19, 20-29, 30-39.
inline constexpr std::array<std::int32_t, 4> wave9_group_sprites{{49, 48, 53, 52}};

using WaveBehaviour = void (*)();

// clang-format off
inline constexpr std::array<WaveBehaviour, wave_count> wave_behaviours{{
    update_falling_enemies,        // 0
    update_crossing_enemies,       // 1
    update_falling_enemies,        // 2
    update_crossing_enemies,       // 3
    update_falling_enemies,        // 4
    update_orbiting_enemies,       // 5
    update_formation_enemies,      // 6
    update_loop_path_enemies,      // 7
    update_diagonal_spinners,      // 8
    update_mirrored_path_enemies,  // 9
    update_path_enemies,           // 10
    update_path_enemies,           // 11
    update_path_enemies,           // 12
    update_path_enemies,           // 13
    update_path_enemies,           // 14
    update_path_enemies,           // 15
    update_path_enemies,           // 16
    update_path_enemies,           // 17
    update_path_enemies,           // 18
    update_path_enemies,           // 19
    update_falling_enemies,        // 20
    update_falling_enemies,        // 21
    update_falling_enemies,        // 22
    update_falling_enemies,        // 23
    update_side_crossers,          // 24
    update_falling_enemies,        // 25
}};
// clang-format on
