// Looping path enemies (wave 7): every enemy flies the one looping path, shifted 10 pixels right
// per slot, so the wave fans out across the screen. This wave raises enemy fire for good.
#include "assets/assets.h"
#include "shell/pass.h"
#include "waves/loop_path.h"
#include "waves/waves_local.h"

void update_loop_path_enemies() {
    enemy_bullet_slots = 13;

    for (int e = 0; e < enemy_slots; ++e) {
        GameObject& o = objects[e];
        if (o.active != 1)
            continue;
        // Two path points in every three passes.
        if (tick3 == 0 || tick3 == 2)
            ++o.path_step;
        const LoopPoint& p = loop_path[o.path_step];
        if (is_loop_path_end(p)) {
            o.path_step = 0;
            o.active = 0;
        } else {
            o.x = p.x + 10 * e;
            o.y = 2 * p.half_y;
            o.sprite_index = 14;
        }
    }
    // An enemy that has just finished rolls again in this same pass.
    for (int e = 0; e < enemy_slots; ++e) {
        GameObject& o = objects[e];
        if (o.active == 1) {
            rotate_sprite(page_being_drawn(), sprites[o.sprite_index], o.x, o.y,
                          itofix(loop_path[o.path_step].angle));
        } else {
            const std::int32_t r = random_draw();
            o.active = r % 2000;
            o.path_step = 0;
        }
    }
}
