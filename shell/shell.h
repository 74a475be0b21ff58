// The game shell: start-up and shutdown, one pass of the main loop with its pacing, the pass
// counters every other folder reads, the drawing pages, input and the panic screen.
#pragma once

#include <allegro.h>
#include <atomic>
#include <cstdint>

// ---- Pages
// ---------------------------------------------------------------------------------------

// The two 640x480 drawing pages.
extern BITMAP* pages[2];
// Index of the back page, the one being drawn; 1 at program load.
extern std::int32_t draw_page;

// ---- Pass counters (written only by the main loop)
// -----------------------------------------------

extern std::int32_t tick3;       // 0, 1, 2
extern std::int32_t tick2;       // 0, 1
extern std::int32_t tick10;      // 0-9
extern std::int32_t sway_phase;  // 0-629, a phase into cos_table; the title also advances it
extern std::int32_t spin_angle;  // 0-256, +2 per pass, a sprite angle
extern std::int32_t swing_index; // 0-34, into swing_angles, +1 every 10 passes
extern std::int32_t anim_frame;  // 0-14, +1 every 10 passes

// ---- Pacing
// --------------------------------------------------------------------------------------

// Passes skipped between two drawn passes; only ever falls.
extern std::int32_t frame_skip;
// Counts 0..frame_skip; a pass that leaves it at 0 is drawn.
extern std::int32_t skip_counter;
// Passes since the last timer tick or the last lowering of frame_skip; shared with the timer.
extern std::atomic<std::int32_t> loop_count;
// loop_count as latched by the last timer tick; shown by the statistics.
extern std::atomic<std::int32_t> loops_per_second;
// Extra page clears per pass, 0-100; only ever rises.
extern std::int32_t slowdown;
// 1 after F2: the statistics lines show; never cleared.
extern std::int32_t show_stats;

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
