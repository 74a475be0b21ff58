// The state of the pass that every folder reads: the drawing pages and the page being drawn, the
// pass counters and the pacing figures. The shell owns and writes all of it; other folders read
// it, and draw only through page_being_drawn() and clip_pages().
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

// ---- Pass counters (written only by the main loop)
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
