// Mirrored path enemies (wave 9): the looping path in two groups of small enemies, the first
// mirrored left to right and spread 32 pixels apart, the second as drawn and spread 20 apart.
#include "assets/assets.h"
#include "shell/pass.h"
#include "waves/loop_path.h"
#include "waves/waves_local.h"

void update_mirrored_path_enemies() {
    for (int e = 0; e < enemy_slots; ++e) {
        GameObject& o = objects[e];
        if (o.active == 1) {
            // One path point every other pass.
            if (tick2 == 0)
                ++o.path_step;
            const LoopPoint& p = loop_path[o.path_step];
            if (is_loop_path_end(p)) {
                o.path_step = 0;
                o.active = 0;
                continue;
            }
            o.y = 2 * p.half_y;
            if (e < 20) {
                o.x = 200 - p.x + 32 * e;
                rotate_sprite(page_being_drawn(), sprites[o.sprite_index], o.x, o.y,
                              itofix(256 - p.angle));
            } else {
                o.x = p.x + 20 * (e - 20);
                rotate_sprite(page_being_drawn(), sprites[o.sprite_index], o.x, o.y,
                              itofix(p.angle));
            }
        } else {
            const std::int32_t r = random_draw();
            o.active = r % 2000;
            o.path_step = 0;
        }
    }
}
