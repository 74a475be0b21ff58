// The object table: every enemy, the bonus capsule and the enemy bullets, with their start-up
// values, and what a hit does to an object. Nothing is allocated during play.
#include "waves/waves_local.h"

std::array<GameObject, object_count> objects{};

void init_objects() {
    for (GameObject& o : objects) {
        const std::int32_t r1 = random_draw();
        o.x = r1 % 639;
        o.y = 50;
        o.active = 0;
        const std::int32_t r2 = random_draw();
        o.speed_x = r2 % 2 + 1;
        const std::int32_t r3 = random_draw();
        o.speed_y = r3 % 2 + 1;
        o.anchor = 320;
        o.bullet_in_flight = 0;
        o.path_step = 0;
        o.aux = 75;
        o.retired = 1;
    }
}

void retire_shot_enemy(int e) {
    GameObject& o = objects[e];
    const std::int32_t r = random_draw();
    o.x = r % 600;
    o.y = 50;
    o.active = 0;
    o.speed_y = 1;
    kills_to_next_wave -= 1;
    if (kills_to_next_wave < 0)
        kills_to_next_wave = 0;
    o.retired = 1;
}

void remove_bullet(int b) {
    GameObject& bullet = objects[b];
    bullet.active = 0;
    objects[bullet.aux].bullet_in_flight = 0;
}
