// Enemy fire: the lowest enemy in play without a bullet fires at random moments; bullets fall
// straight down, and the warp after a wave change sweeps them away.
#include "assets/assets.h"
#include "backgrounds/backgrounds.h"
#include "shell/pass.h"
#include "waves/wave_table.h"
#include "waves/waves_local.h"

std::int32_t enemy_bullet_slots = 8;

namespace {

constexpr int bullet_sprite = 45;

// Bullets make the firing sample only while few are in the air.
constexpr std::int32_t loud_bullet_limit = 5;

void try_to_fire() {
    const int last = first_bullet + enemy_bullet_slots;
    std::int32_t live = 0;
    for (int b = first_bullet; b < last; ++b)
        live += objects[b].active == 1;
    if (live >= enemy_bullet_slots)
        return;
    for (int b = first_bullet; b < last; ++b) {
        GameObject& bullet = objects[b];
        if (bullet.active != 0)
            continue;
        for (int e = 0; e < enemy_slots; ++e) {
            GameObject& shooter = objects[e];
            if (shooter.active != 1 || shooter.bullet_in_flight != 0)
                continue;
            shooter.bullet_in_flight = 1;
            bullet.x = shooter.x;
            bullet.y = shooter.y;
            bullet.active = 1;
            bullet.aux = e;
            // Big enemies fire from their bottom middle.
            bullet.x += wave_row().bullet_dx;
            bullet.y += wave_row().bullet_dy;
            if (live < loud_bullet_limit)
                start_sample(enemy_fire_sample);
            return;
        }
        return; // the first free slot has no shooter: nothing fires
    }
}

} // namespace

void update_enemy_bullets() {
    // Nothing fires in these waves; bullets still in the air stay frozen there, undrawn.
    if (!wave_row().fires)
        return;
    if (warp != 0) {
        for (int b = first_bullet; b < first_bullet + bullet_slot_limit; ++b)
            if (objects[b].active == 1)
                remove_bullet(b);
        return;
    }
    const std::int32_t r = random_draw();
    if (r % 1000 > enemy_fire_threshold)
        try_to_fire();
    for (int b = first_bullet; b < first_bullet + enemy_bullet_slots; ++b) {
        GameObject& bullet = objects[b];
        if (bullet.active != 1)
            continue;
        if (bullet.y >= 475) {
            remove_bullet(b);
        } else {
            bullet.y += 2;
            draw_sprite(page_being_drawn(), sprites[bullet_sprite], bullet.x, bullet.y);
        }
    }
}
