// The player's shots: up to five, launched every tenth pass while fire is held, flying 3 pixels a
// pass, and exploding in place for 118 passes after a hit.
#include "assets/assets.h"
#include "player/explosion_frames.h"
#include "player/player.h"
#include "shell/pass.h"

std::array<std::int32_t, shot_slots> shot_active{};
std::array<std::int32_t, shot_slots> shot_hit_timer{};
std::array<std::int32_t, shot_slots> shot_x{};
std::array<std::int32_t, shot_slots> shot_y{450, 450, 450, 450, 450};

namespace {

constexpr int shot_sprite = 26;

void launch_shot() {
    for (int s = 0; s < shot_slots; ++s) {
        if (shot_active[s] != 0)
            continue;
        shot_active[s] = 1;
        shot_x[s] = player_x;
        shot_y[s] = 480;
        start_sample(shot_sample);
        return;
    }
}

} // namespace

void update_shots() {
    // A dying ship has no shots, not even exploding ones.
    if (death_timer > 0) {
        for (int s = 0; s < shot_slots; ++s) {
            shot_active[s] = 0;
            shot_hit_timer[s] = 0;
        }
        return;
    }
    if (fire_held == 1 && tick10 == 0)
        launch_shot();
    for (int s = 0; s < shot_slots; ++s) {
        if (shot_active[s] != 1 || shot_hit_timer[s] != 0)
            continue;
        shot_y[s] -= 3;
        if (shot_y[s] < 50) {
            shot_y[s] = 450;
            shot_active[s] = 0;
        }
    }
    for (int s = 0; s < shot_slots; ++s) {
        if (shot_active[s] != 1)
            continue;
        if (shot_hit_timer[s] == 0) {
            draw_sprite(page_being_drawn(), sprites[shot_sprite], shot_x[s], shot_y[s]);
            continue;
        }
        ++shot_hit_timer[s];
        const int frame = frame_at(shot_explosion, shot_hit_timer[s]);
        if (frame != 0) {
            draw_sprite(page_being_drawn(), sprites[frame], shot_x[s], shot_y[s]);
        } else {
            shot_active[s] = 0;
            shot_hit_timer[s] = 0;
        }
    }
}
