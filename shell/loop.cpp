// One pass of the main loop, the pass counters, the pacing regulators and the timer callback.
// A pass is the game's unit of time: every speed and timer counts passes.
#include "backgrounds/backgrounds.h"
#include "common/common.h"
#include "player/player.h"
#include "screens/screens.h"
#include "shell/platform.h"
#include "shell/shell.h"
#include "waves/waves.h"

std::int32_t draw_page = 1;

std::int32_t tick3 = 1;
std::int32_t tick2 = 1;
std::int32_t tick10 = 1;
std::int32_t sway_phase = 0;
std::int32_t spin_angle = 1;
std::int32_t swing_index = 0;
std::int32_t anim_frame = 0;

std::int32_t frame_skip = 15;
std::int32_t skip_counter = 1;
std::atomic<std::int32_t> loop_count{0};
std::atomic<std::int32_t> loops_per_second{0};
std::int32_t slowdown = 0;
std::int32_t show_stats = 0;

namespace {

// Passes a second the pacing aims at.
constexpr std::int32_t target_passes_per_second = 250;
constexpr std::int32_t slowdown_limit = 100;

// Frame skip: one pass in frame_skip + 1 is drawn.
void step_frame_skip() {
    if (frame_skip > 0) {
        ++skip_counter;
        if (skip_counter > frame_skip)
            skip_counter = 0;
    } else {
        skip_counter = 0;
    }
}

void advance_counters() {
    if (++tick3 == 3)
        tick3 = 0;
    if (++tick2 == 2)
        tick2 = 0;
    if (++tick10 == 10)
        tick10 = 0;
    if (++sway_phase > 629)
        sway_phase = 0;
    spin_angle += 2;
    if (tick10 == 0)
        ++swing_index;
    if (swing_angles[swing_index] == swing_end_mark)
        swing_index = 0;
    if (tick10 == 0)
        ++anim_frame;
    if (anim_frame > 14)
        anim_frame = 0;
}

// F4 after the last life: only the game's own values are reset, not the objects, the ship's
// position, the shots or the counters.
void start_new_game() {
    last_wave = no_wave;
    lives_lost = 0;
    charge = 0;
    score = 0;
    wave = 0;
    kills_to_next_wave = kills_per_wave;
    background = -1;
    energy = full_energy;
}

void handle_game_keys() {
    if (key[KEY_F1])
        panic_screen();
    if (key[KEY_F2])
        show_stats = 1;
    if (key[KEY_F4] && lives_lost == lives_per_game)
        start_new_game();
    if (key[KEY_F7])
        platform_pause_music();
    if (key[KEY_F8])
        platform_resume_music();
}

// The game block: everything of a pass that the title screen skips.
void run_game_block(bool drawn) {
    update_wave();
    dispatch_wave();
    if (lives_lost < lives_per_game) {
        check_collisions();
        update_shots();
        update_enemy_bullets();
        update_player();
    } else if (drawn) {
        draw_game_over();
    }
    handle_game_keys();
}

// The two one-way regulators: fewer skipped frames while the machine is fast, then busy work.
void step_pacing() {
    loop_count.fetch_add(1, std::memory_order_relaxed);
    if (loop_count.load(std::memory_order_relaxed) > target_passes_per_second && frame_skip > 0) {
        loop_count.store(0, std::memory_order_relaxed);
        --frame_skip;
    }
    if (loop_count.load(std::memory_order_relaxed) > target_passes_per_second && frame_skip == 0) {
        if (++slowdown > slowdown_limit)
            slowdown = slowdown_limit;
    }
}

} // namespace

bool run_pass() {
    step_frame_skip();
    const bool drawn = skip_counter == 0;
    advance_counters();
    if (spin_angle > 256) {
        spin_angle = 0;
        drain_gauges();
    }
    build_charge();
    if (slowdown > 0 && wave != title_wave)
        for (std::int32_t i = 0; i < slowdown; ++i)
            clear_bitmap(pages[draw_page]);
    if (drawn)
        draw_frame();
    if (wave != title_wave)
        run_game_block(drawn);
    if (warp > 0)
        step_warp();
    if (drawn) {
        platform_show_page(pages[draw_page]);
        draw_page = 1 - draw_page;
    }
    step_pacing();
    platform_end_pass();
    return !key[KEY_ESC];
}

void timer_tick() {
    loops_per_second.store(loop_count.exchange(0, std::memory_order_relaxed),
                           std::memory_order_relaxed);
}
