// Every hit of the game but the capsule: the ship against enemies and bullets, the empty energy
// gauge, and the shots against enemies with the score and energy a kill brings; the score's wrap.
#include "assets/assets.h"
#include "common/common.h"
#include "player/player.h"
#include "waves/waves.h"

std::int32_t score = 0;

namespace {

// Above this the score starts again from 0.
constexpr std::int32_t score_limit = 9000000;

void fatal_hit() {
    player_dying = 1;
    start_sample(explosion_sample);
    charge = 0;
    charge_timer = 0;
    charged = 0;
    energy = 0;
}

// Every touching enemy and bullet repeats the hit and its sound; the ramming enemy lives on.
void check_ship_hits() {
    for (int e = 0; e < enemy_slots; ++e) {
        const GameObject& o = objects[e];
        if (o.active == 1 && touches(o.x, o.y, player_x, player_y))
            fatal_hit();
    }
    for (int b = first_bullet; b < first_bullet + enemy_bullet_slots; ++b) {
        const GameObject& bullet = objects[b];
        if (bullet.active == 1 && touches(bullet.x, bullet.y, player_x, player_y)) {
            fatal_hit();
            remove_bullet(b);
        }
    }
    // An empty energy gauge is as fatal as a hit.
    if (energy == 0)
        fatal_hit();
}

void kill_enemy(int s, int e) {
    const GameObject& o = objects[e];
    score += o.y / 8 + 1;
    energy += 2;
    if (energy > full_energy)
        energy = full_energy;
    // The explosion of a big or small enemy is drawn higher up.
    if (o.sprite_index > 43)
        shot_y[s] -= 16;
    shot_hit_timer[s] = 1;
    retire_shot_enemy(e);
    start_sample(explosion_sample);
}

} // namespace

void check_collisions() {
    if (player_dying == 0)
        check_ship_hits();
    // One shot keeps its position for the whole enemy loop, so it can take several enemies.
    for (int s = 0; s < shot_slots; ++s) {
        if (shot_active[s] != 1 || shot_hit_timer[s] != 0)
            continue;
        const std::int32_t sx = shot_x[s];
        const std::int32_t sy = shot_y[s];
        for (int e = 0; e < enemy_slots; ++e) {
            const GameObject& o = objects[e];
            if (o.active == 1 && touches(o.x, o.y, sx, sy))
                kill_enemy(s, e);
        }
    }
}

void wrap_score() {
    if (score > score_limit)
        score = 0;
}
