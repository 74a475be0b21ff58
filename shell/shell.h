// The game shell's steps: start-up and shutdown, one pass of the main loop, the timer callback,
// input and the panic screen. The state every folder reads is in shell/pass.h.
#pragma once

#include <cstdint>

#include "shell/pass.h"

// ---- Input
// ---------------------------------------------------------------------------------------

// The pointer's x where the game last found it or put it: where it stays unless the player moves
// it. A recording notes the pointer only when a pass finds it elsewhere.
extern std::int32_t game_pointer_x;

// Supplies the input of a pass in place of the devices (a recording played back); null for the
// devices.
using InputFeed = void (*)(PassInput& input);
void set_input_feed(InputFeed feed);

// ---- Steps
// ---------------------------------------------------------------------------------------

// Start-up up to the main loop. Returns 0, or the exit status of a failed start-up.
int startup();
// Frees what start-up made.
void shutdown();
// One pass of the main loop. False once Esc has ended the run.
bool run_pass();
// The once-a-second pacing step. Its ticks are counted by the timer and applied between passes,
// in the order they came, so that a recording holds them exactly.
void timer_tick();
// Takes the snapshot of this pass's input, from the devices or the input feed.
void take_pass_input();
// Play goes on after a pause: the input of the focus's return is not taken as play.
void ignore_the_return();
// The pointer goes where the ship's input step asked for it, if it did.
void follow_ship_with_pointer();
// Shows the panic picture and waits for a key.
void panic_screen();
// Whether play is to pause now: in play (not on the title), the window without the focus.
bool pause_wanted();
// Pauses until the window has the focus again (or the game is asked to end).
void pause_play();
// The pause in steps, for a loop that cannot wait: it begins (the platform shows it), it is over
// once the focus is back (or the game is asked to end), and it ends (the return held back).
void begin_pause();
bool pause_over();
void end_pause();
