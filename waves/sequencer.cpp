// The wave sequencer: notices the end of a wave, makes the change to the next one and decides
// what moves on each pass of a game.
#include "assets/assets.h"
#include "backgrounds/backgrounds.h"
#include "screens/screens.h"
#include "waves/wave_table.h"
#include "waves/waves_local.h"

std::int32_t wave = 0;
std::int32_t last_wave = 0;
std::int32_t kills_to_next_wave = 0;

namespace {

// Kills the HUD's wave gauge shows on the title screen, before the first wave's set-up.
constexpr std::int32_t title_kills = 40;

// The per-slot set-up of the new wave, slot by slot, with its draws in slot order.
void set_up_enemies() {
    const WaveRow& row = wave_row();
    for (int e = 0; e < enemy_slots; ++e) {
        GameObject& o = objects[e];
        switch (row.set_up) {
        case SetUp::sprite_only:
            break;
        case SetUp::speed_y_1:
            o.speed_y = 1;
            break;
        case SetUp::speed_y_draw_3: {
            const std::int32_t r = random_draw();
            o.speed_y = r % 3 + 1;
            break;
        }
        case SetUp::speed_y_draw_2: {
            const std::int32_t r = random_draw();
            o.speed_y = r % 2 + 1;
            break;
        }
        case SetUp::speeds_draw_3: {
            const std::int32_t r1 = random_draw();
            o.speed_y = r1 % 3 + 1;
            const std::int32_t r2 = random_draw();
            o.speed_x = r2 % 3 + 1;
            break;
        }
        case SetUp::group_sprites:
            o.sprite_index = group_sprites[e / 10];
            continue;
        }
        o.sprite_index = row.sprite;
    }
}

} // namespace

void update_wave() {
    if (kills_to_next_wave == 0)
        ++wave;
    if (wave >= wave_count)
        wave = 0;
    if (wave != last_wave)
        start_wave();
}

void start_wave() {
    last_wave = wave;
    start_warp();
    start_sample(wave_sample);
    change_background();
    start_banner();

    set_up_enemies();
    for (int e = 0; e < enemy_slots; ++e) {
        objects[e].path_step = 0;
        objects[e].active = 0;
    }
    for (int e = 0; e < wave_enemy_slots; ++e)
        objects[e].retired = 0;
    kills_to_next_wave = kills_per_wave;
}

void dispatch_wave() {
    if (banner_phase >= 1) {
        draw_banner();
        return;
    }
    update_bonus_capsule();
    wave_row().behaviour();
}

void start_title() {
    kills_to_next_wave = title_kills;
    last_wave = no_wave;
    wave = title_wave;
}

void begin_play() {
    wave = 0;
}

void restart_waves() {
    last_wave = no_wave;
    wave = 0;
    kills_to_next_wave = kills_per_wave;
}
