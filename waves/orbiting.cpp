// Orbiting enemies (wave 5): loops of their own sizes about (320, 200), all at the one shared
// phase. The two speeds hold the loop's radii in percent of the cosine amplitude.
#include "assets/assets.h"
#include "shell/pass.h"
#include "waves/waves_local.h"

void update_orbiting_enemies() {
    for (int e = 0; e < enemy_slots; ++e) {
        GameObject& o = objects[e];
        if (o.retired != 0)
            continue;
        if (o.active == 1) {
            o.y = cos_table[sway_phase] * o.speed_y / 100 + 200;
            o.x = cos_table[sway_phase + 180] * o.speed_x / 100 + 320;
            // A loop that leaves the screen area ends the run; no upper bound on purpose.
            if (o.y < 480 && o.x > 0 && o.x < 608)
                rotate_sprite(page_being_drawn(), sprites[o.sprite_index], o.x, o.y,
                              itofix(spin_angle));
            else
                o.active = 0;
        } else {
            o.active = kill_scaled_roll();
            if (o.active == 1) {
                o.x = 320;
                o.y = 50;
                const std::int32_t rx = random_draw();
                o.speed_x = rx % 100 + 10;
                const std::int32_t ry = random_draw();
                o.speed_y = ry % 80 + 10;
            }
        }
    }
}
