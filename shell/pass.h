// The state of the pass that every folder reads: the drawing pages and the page being drawn, the
// pass counters, the pacing figures and the input of the pass. The shell owns and writes all of
// it; other folders read it, and draw only through page_being_drawn() and clip_pages().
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

// The back page: everything a pass draws goes here.
inline BITMAP* page_being_drawn() {
    return pages[draw_page];
}

// Clips both pages, page 0 first, to rows top..479 of the whole width: 0 for the whole page, the
// first row of the play area to keep the HUD band clean.
void clip_pages(int top);

// ---- Pass counters (written only by the shell: the pass, and the two sway steps the title calls)
// -----------------------------------------------

extern std::int32_t tick3;       // 0, 1, 2
extern std::int32_t tick2;       // 0, 1
extern std::int32_t tick10;      // 0-9
extern std::int32_t sway_phase;  // 0-629, a phase into cos_table; the title also advances it
extern std::int32_t spin_angle;  // 0-256, +2 per pass, a sprite angle
extern std::int32_t swing_index; // 0-34, into swing_angles, +1 every 10 passes
extern std::int32_t anim_frame;  // 0-14, +1 every 10 passes

// The title sways faster than the pass advances the phase: it adds its own step, with the same
// wrap above 629.
void advance_sway_phase(std::int32_t step);
// The title starts the game's sway from phase 0.
void restart_sway_phase();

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

// True on a drawn pass, from the frame-skip step on: the frame is drawn and the pages flip.
inline bool drawn_pass() {
    return skip_counter == 0;
}

// ---- Input of the pass
// -----------------------------------------------------------------------------

// Every input the game reads, taken once at the start of each pass: the devices change under the
// game from the library's own thread, so every step of a pass reads this snapshot instead. It is
// also what a recording holds and what a playback supplies.
struct PassInput {
    std::int32_t mouse_x = 320; // the pointer's x, page pixels
    std::int32_t mouse_b = 0;   // button bits; bit 0 is the left button
    std::uint32_t keys = 0;     // the game's keys held, input_key_* bits
    std::uint32_t joy = 0;      // the first stick pushed left or right, its first button
};

// The keys the game reads.
enum InputKey : std::uint32_t {
    input_key_space = 1u << 0,
    input_key_left = 1u << 1,
    input_key_right = 1u << 2,
    input_key_esc = 1u << 3,
    input_key_f1 = 1u << 4,
    input_key_f2 = 1u << 5,
    input_key_f4 = 1u << 6,
    input_key_f7 = 1u << 7,
    input_key_f8 = 1u << 8,
};
// The first joystick's stick and first button.
enum InputJoy : std::uint32_t {
    input_joy_left = 1u << 0,
    input_joy_right = 1u << 1,
    input_joy_fire = 1u << 2,
};

// The snapshot of this pass.
extern PassInput pass_input;

inline bool key_held(InputKey k) {
    return (pass_input.keys & k) != 0;
}
inline bool joy_held(InputJoy j) {
    return (pass_input.joy & j) != 0;
}
