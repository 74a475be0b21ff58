// One pass of the main loop: the game's unit of time, every speed and timer counts passes. The
// pass is a list of steps in a fixed order; the shell's own steps are in pass.cpp.
#include "backgrounds/backgrounds.h"
#include "platform/platform.h"
#include "player/player.h"
#include "screens/screens.h"
#include "shell/shell_local.h"
#include "waves/waves.h"

namespace {

// F4 after the last life: only the game's own values are reset, not the objects, the ship's
// position, the shots or the counters.
void start_new_game() {
    restart_waves();
    reset_player_for_new_game();
    clear_background();
}

void handle_game_keys() {
    if (key_held(input_key_f1))
        panic_screen();
    if (key_held(input_key_f2))
        show_statistics();
    if (key_held(input_key_f4) && lives_lost == lives_per_game)
        start_new_game();
    if (key_held(input_key_f7))
        platform_pause_music();
    if (key_held(input_key_f8))
        platform_resume_music();
}

// The game block: everything of a pass that the title screen skips.
void run_game_block() {
    update_wave();
    dispatch_wave();
    if (lives_lost < lives_per_game) {
        check_collisions();
        update_shots();
        update_enemy_bullets();
        update_player();
        follow_ship_with_pointer();
    } else if (drawn_pass()) {
        draw_game_over();
    }
    handle_game_keys();
}

} // namespace

bool run_pass() {
    take_pass_input();
    step_frame_skip();
    if (drawn_pass())
        choose_whether_seen();
    advance_counters();
    if (wrap_spin_angle())
        drain_gauges();
    build_charge();
    if (slowdown > 0 && wave != title_wave)
        clear_for_slowdown();
    if (drawn_pass())
        draw_frame();
    if (wave != title_wave)
        run_game_block();
    if (warp > 0)
        step_warp();
    // After the last life the screen says how to go on, beside the game's own page.
    platform_show_hint(wave != title_wave && lives_lost == lives_per_game ? ScreenHint::game_over
                                                                          : ScreenHint::none);
    if (drawn_pass())
        show_drawn_page();
    step_pacing();
    // The real game holds each pass to its time slot; a headless run goes straight on.
    platform_end_pass();
    // Esc is tested only here, after a whole pass.
    return !key_held(input_key_esc);
}
