// Shared inside waves/ only: the wave change, the enemy behaviours and the appearance roll.
#pragma once

#include "common/common.h"
#include "waves/waves.h"

// The wave change: sound, background, warp, banner and the set-up of the enemy slots.
void start_wave();

// One behaviour per family of waves; each moves, draws and revives slots 0-39 once per pass.
void update_falling_enemies();
void update_crossing_enemies();
void update_orbiting_enemies();
void update_formation_enemies();
void update_path_enemies();
void update_loop_path_enemies();
void update_diagonal_spinners();
void update_mirrored_path_enemies();
void update_side_crossers();

// The bonus capsule in slot 79: waiting draws, release, fall and pick-up.
void update_bonus_capsule();

// Appearance roll with the kill-scaled modulus: enemies enter more often as the wave nears its
// end. The value is stored in `active`; only 1 means the enemy enters play.
inline std::int32_t kill_scaled_roll() {
    return random_draw() % ((kills_to_next_wave + 1) * 100);
}

// Sway offset of the swaying enemies: -53..53 about their column.
std::int32_t sway_offset();
