// What the rest of the game's platform layer asks of its screen.
#pragma once

#include <chrono>

// The window's icons, drawn by the build (packaging/make_icon.cpp): _NET_WM_ICON's sizes, each
// its width, height and 0xAARRGGBB pixels, and the old-style icon as XPM.
extern const unsigned long window_icon_argb[];
extern const int window_icon_argb_length;
extern const char* window_icon_xpm[];
// The library's old-style icon for its window, an XPM (its own header for it is not installed);
// ours replaces the library's own.
extern "C" {
extern void* allegro_icon;
}

// Before the library starts: its background jobs (X11 input, sound mixing) run on a thread of
// ours that wakes once for each 10 ms they are due (background_allegro.cpp).
void use_own_background_thread();

// Before the library starts: the window's class and instance name, and its old-style icon.
void name_the_window();

// Once a pass: F11 switches between window and fullscreen.
void check_fullscreen_key();
// The newest finished page goes to the screen, if one is waiting.
void present_newest_page();
// The newest finished page goes to the screen now, due or not: before the game waits.
void present_waiting_page();
// How often the screen shows a new picture: the X server's refresh rate, or 60 a second when it
// does not say.
std::chrono::steady_clock::duration copy_period();
// While the game is paused: the last page shown, dimmed, with "PAUSED" over it. Drawn into a
// page of the display's own; the game's pages stay as they are.
void present_paused_screen();
// A round trip that names the window: a window closed by another program ends the game through
// the server's error even while nothing is shown.
void check_window_still_there();

// On Windows (display_windows.cpp), once a pass at the end of its slot: F11 switches between
// window and fullscreen, and the newest finished page goes to the screen if a copy is due.
void present_when_due();

// Sets the close button to ask the game to end and the window's focus to be watched; again
// after every change of screen mode.
void watch_close_button();
// A recording is played back: the pointer stays where the player has it.
bool is_playing_back();

// While the game waits for a key, the shown page goes to the screen again now and then, so that a
// window another program destroyed is noticed (its copy fails) instead of waited on for ever.
void present_again_when_due();

// An X error ends the game with one line of ours: "the window was closed by another program".
void watch_for_x_errors();
// Checks the patch set beside the program (a regular file of bounded size, opened without
// blocking) and points the library's synthesiser at exactly that file; false, after one line on
// stderr, when there is none the library may read: the tune is then silent.
bool use_checked_patch_set();
