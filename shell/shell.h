// The game shell's steps: start-up and shutdown, one pass of the main loop, the timer callback,
// input and the panic screen. The state every folder reads is in shell/pass.h.
#pragma once

#include <cstdint>

#include "shell/pass.h"

// ---- Input
// ---------------------------------------------------------------------------------------

// The pointer's x at the last read at which it had moved.
extern std::int32_t last_mouse_x;

// ---- Steps
// ---------------------------------------------------------------------------------------

// Start-up up to the main loop. Returns 0, or the exit status of a failed start-up.
int startup();
// Frees what start-up made.
void shutdown();
// One pass of the main loop. False once Esc has ended the run.
bool run_pass();
// The once-a-second pacing callback.
void timer_tick();
// Reads mouse, keys and joystick into the ship's x and the fire flag.
void read_input();
// Shows the panic picture and waits for a key.
void panic_screen();
