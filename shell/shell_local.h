// The shell's own steps of a pass, shared by its files.
#pragma once

#include "shell/shell.h"

// Step 1: one pass in frame_skip + 1 is drawn.
void step_frame_skip();
// A drawn pass whose page would never reach the screen sets no pixel (see pass.cpp).
void choose_whether_seen();
// Step 2: tick3, tick2, tick10, the sway phase, the spin angle, the swing and the animation.
void advance_counters();
// Past a whole turn the spin angle starts again from 0; true on the pass it does.
bool wrap_spin_angle();
// The busy work of a fast machine: the back page cleared, standing for one clear per unit of
// slowdown.
void clear_for_slowdown();
// Shows the finished back page and makes the other page the back page.
void show_drawn_page();
// Counts the pass and lowers frame_skip, then raises slowdown, while the machine is fast.
void step_pacing();
// F2: the statistics lines show from now on.
void show_statistics();
