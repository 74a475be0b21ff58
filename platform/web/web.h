// The browser build: what its page (platform/web/page/front.js) calls in the game (the browser's
// loop in shell/main_web.cpp, and its platform layer here), and what that loop asks of the layer.
#pragma once

#include <cstdint>

// ---- Called by the page
// ------------------------------------------------------------------------

extern "C" {
// The browser's loop (shell/main_web.cpp).

// Where the page writes the name of the recording to play back (at most 127 bytes and a zero):
// the file itself is that name in the folder "/recordings".
char* snoff_playback_name();
// Start-up, then the first pass waits for snoff_frame. `playback`: play the recording named above
// back; `trace`: a trace line after every pass on standard output (the console); `pass_limit`:
// the run ends after this pass (0: no limit); `record`: the game recorded into "/game.rec", as
// --record records it, complete once the run has ended. Returns 0, or start-up's exit status
// after its message.
int snoff_start(int playback, int trace, int pass_limit, int record);
// One animation frame at `now_ms` of the page's clock: runs the passes due (`fast`: as many as fit
// in a frame's time, whatever the clock) and makes the newest shown page the screen picture.
// Returns 0 while the game runs, 1 once it has ended.
int snoff_frame(double now_ms, int fast);
// The tab was hidden: the next frame starts the clock again, without the passes of the gap.
void snoff_restart_clock();
// 1 in play (not on the title, the run not ended); 1 while play is paused.
int snoff_in_play();
int snoff_paused();
// The pass last run; passes lost to stalls.
double snoff_pass();
double snoff_passes_lost();

// The platform layer.

// The mixing rate of the page's audio; before snoff_start.
void snoff_set_sound_rate(int rate);
// What the page is to say beside the picture: 0 nothing, 1 the game is over (which key or touch
// starts a new game and which quits).
int snoff_hint();
// The picture: 640x480 RGBA bytes at an address that stays, and how many rectangles of it
// changed since it was last taken (0: nothing to put); snoff_screen_rects() holds their x, y, w
// and h, one after the other.
std::uint8_t* snoff_screen();
int snoff_screen_fresh();
const std::int32_t* snoff_screen_rects();
// The next frame's picture is the whole page (the canvas lost what it showed).
void snoff_redraw_whole();
// The page shown last converted whole, apart from the picture: what the picture must equal (the
// page's test of its drawing).
std::uint8_t* snoff_screen_whole();
// Sets one colour of the palette (6-bit values), as the library's set_color does; the picture is
// drawn whole again (the page's test of its drawing).
void snoff_set_colour(int index, int r, int g, int b);
// A game key (0 Space, 1 Left, 2 Right, 3 Esc, 4 F1, 5 F2, 6 F4, 7 F7, 8 F8) pressed or released;
// -1 for any other key (it ends a wait for a key).
void snoff_key(int which, int down);
// Whether the page has the focus: play pauses without it, as the desktop games' does.
void snoff_focus(int has);
// The pointer at (x, y) CSS pixels from the canvas's top-left corner, the page drawn at `scale`
// CSS pixels a page pixel (any scale above 0, whole or not); or moved by (dx, dy) CSS pixels
// (under pointer lock, or a finger's drag).
void snoff_pointer_at(double x, double y, double scale);
void snoff_pointer_by(double dx, double dy, double scale);
// Where the game put the pointer, in CSS pixels from the canvas's corner (pointer lock draws it).
double snoff_pointer_css_x(double scale);
void snoff_buttons(int bits);
// The first gamepad: present, stick left, stick right, first button.
void snoff_gamepad(int present, int left, int right, int fire);
// Mixes the next block of sound: returns the block's interleaved stereo 16-bit frames; their count
// is snoff_mix_frames().
std::int16_t* snoff_mix();
int snoff_mix_frames();
// The tune's position in beats (advances while it plays).
int snoff_tune_position();
}

// ---- Asked by the browser's loop
// ---------------------------------------------------------------

// Whether the page of the pass about to run can reach the picture: false when more passes are due
// in the same animation frame, whose last page replaces it unseen.
void web_set_page_may_show(bool may);
// The page shown last since the last call, if any, becomes the picture the page puts on its
// canvas.
void web_update_picture();
// A wait for a key is on (the panic screen): no passes run until a key is pressed.
bool web_waiting_for_key();
// The pause shown (the last page dimmed, in place of the game's pictures), and taken away.
void web_show_pause();
void web_end_pause();
