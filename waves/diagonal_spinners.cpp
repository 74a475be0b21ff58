// Diagonal spinners (wave 8): a shower of spinning enemies drifting down to the right (slots
// 0-19) and to the left (20-39). One that leaves the screen gets a new start near the top.
#include "assets/assets.h"
#include "shell/pass.h"
#include "waves/waves_local.h"

namespace {

void give_new_start(GameObject& o) {
    const std::int32_t rx = random_draw();
    o.x = rx % 600;
    o.y = 50;
    o.active = 0;
    o.sprite_index = 20;
    const std::int32_t rsx = random_draw();
    o.speed_x = rsx % 2 + 1;
    const std::int32_t rsy = random_draw();
    o.speed_y = rsy % 4 + 1;
}

} // namespace

void update_diagonal_spinners() {
    // Earlier waves may have left speeds too fast for this one.
    for (int e = 0; e < enemy_slots; ++e) {
        GameObject& o = objects[e];
        o.sprite_index = 20;
        if (o.speed_x > 3) {
            const std::int32_t r = random_draw();
            o.speed_x = r % 2 + 1;
        }
        if (o.speed_y > 5) {
            const std::int32_t r = random_draw();
            o.speed_y = r % 4 + 1;
        }
    }
    for (int e = 0; e < 20; ++e) {
        GameObject& o = objects[e];
        if (o.active != 1)
            continue;
        o.x += o.speed_x;
        o.y += o.speed_y;
        if (o.x > 639 || o.y > 479)
            give_new_start(o);
    }
    for (int e = 20; e < enemy_slots; ++e) {
        GameObject& o = objects[e];
        if (o.active != 1)
            continue;
        o.x -= o.speed_x;
        o.y += o.speed_y;
        if (o.x < 1 || o.y > 479)
            give_new_start(o);
    }
    for (int e = 0; e < enemy_slots; ++e) {
        GameObject& o = objects[e];
        if (o.active == 1) {
            rotate_sprite(page_being_drawn(), sprites[o.sprite_index], o.x, o.y,
                          itofix(spin_angle));
        } else {
            const std::int32_t r = random_draw();
            o.active = r % 2000;
        }
    }
}
