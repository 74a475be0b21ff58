// Formation enemies (wave 6): a block of 8 columns and 5 rows swaying as a whole. Places fill at
// random and a killed enemy's place fills again; retired is not looked at.
#include "assets/assets.h"
#include "shell/pass.h"
#include "waves/waves_local.h"

void update_formation_enemies() {
    // Every place is set, whatever the slot's state, so a kill's new position never shows.
    for (int c = 0; c < 8; ++c) {
        for (int w = 0; w < 5; ++w) {
            GameObject& o = objects[c + 8 * w];
            o.x = 32 * c + cos_table[sway_phase] / 5 + 160;
            o.y = 32 * w + 100;
        }
    }
    for (int e = 0; e < enemy_slots; ++e) {
        GameObject& o = objects[e];
        if (o.active == 1) {
            draw_sprite(page_being_drawn(), sprites[o.sprite_index], o.x, o.y);
        } else {
            const std::int32_t r = random_draw();
            o.active = r % 3000;
        }
    }
}
