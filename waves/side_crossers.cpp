// Side crossers (wave 24): slots 0-16 cross from the left, the others from the right, each at its
// own height about which all of them bob together, with a four-frame animation.
#include "assets/assets.h"
#include "shell/pass.h"
#include "waves/waves_local.h"

namespace {

constexpr int last_left_entrant = 16;

void bob_and_draw(GameObject& o) {
    o.y = o.anchor + cos_table[sway_phase] / 2;
    draw_sprite(page_being_drawn(), sprites[o.sprite_index], o.x, o.y);
}

} // namespace

void update_side_crossers() {
    for (int e = 0; e < enemy_slots; ++e) {
        GameObject& o = objects[e];
        // Every slot animates, retired or not, so an entering enemy shows the wave's frame.
        if (tick10 == 0) {
            ++o.sprite_index;
            if (o.sprite_index > 248)
                o.sprite_index = 245;
        }
        if (o.retired != 0)
            continue;
        if (o.active == 1) {
            if (e <= last_left_entrant) {
                o.x += o.speed_x;
                if (o.x < 608)
                    bob_and_draw(o);
                else
                    o.active = 0;
            } else {
                o.x -= o.speed_x;
                if (o.x > 0)
                    bob_and_draw(o);
                else
                    o.active = 0;
            }
        } else {
            o.active = kill_scaled_roll();
            if (o.active == 1) {
                o.x = e <= last_left_entrant ? 0 : 640;
                const std::int32_t ry = random_draw();
                o.y = ry % 350 + 50;
                o.anchor = o.y;
                const std::int32_t rs = random_draw();
                o.speed_x = rs % 3 + 1;
            }
        }
    }
}
