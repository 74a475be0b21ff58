// Crossing enemies (waves 1 and 3): they enter at the left edge and spin across to the right;
// in wave 3 all of them ride one bobbing line.
#include "assets/assets.h"
#include "shell/pass.h"
#include "waves/wave_table.h"
#include "waves/waves_local.h"

void update_crossing_enemies() {
    const bool rides_line = wave_row().rides_line;
    for (int e = 0; e < enemy_slots; ++e) {
        GameObject& o = objects[e];
        if (o.retired != 0)
            continue;
        if (o.active == 1) {
            o.x += o.speed_x;
            if (o.x >= 608) {
                o.active = 0;
                continue;
            }
            if (rides_line)
                o.y = cos_table[sway_phase] / 2 + 250;
            rotate_sprite(page_being_drawn(), sprites[o.sprite_index], o.x, o.y,
                          itofix(spin_angle));
        } else {
            o.active = kill_scaled_roll();
            if (o.active == 1) {
                o.x = 0;
                const std::int32_t ry = random_draw();
                o.y = ry % 350 + 50;
                const std::int32_t rs = random_draw();
                o.speed_x = rs % 3 + 1;
            }
        }
    }
}
