// What the two desktop games (X11 and Windows) share, and what each system gives the shared part.
// Shared (platform/desktop/): the window and fullscreen rules and the page's way to the screen
// (screen.cpp), the requests to end, the devices, the waits and the sound (devices.cpp), the pass
// clock, the seconds of play and the pause (pacing.cpp), and the patch set's check
// (patch_set.cpp).
#pragma once

#include <chrono>
#include <string>

#include "platform/display.h"

// ---- The screen (screen.cpp)
// ---------------------------------------------------------------------

// Once a pass: F11 switches between window and fullscreen.
void check_fullscreen_key();
// The newest finished page goes to the screen, if one is waiting.
void present_newest_page();
// The newest finished page goes to the screen now, due or not: before the game waits.
void present_waiting_page();
// While the game waits for a key, the shown page goes to the screen again now and then, so that a
// window another program destroyed is noticed instead of waited on for ever.
void present_again_when_due();
// While the game is paused: the last page shown, dimmed, with "PAUSED" over it. Drawn into a page
// of the screen's own; the game's pages stay as they are.
void present_paused_screen();

// ---- Ending, devices, waits and sound (devices.cpp)
// ---------------------------------------------

// What asks the game to end: 0 nothing, close_button_request the window's close button, else a
// signal's number (Windows maps its console's events to SIGINT's and SIGHUP's). True when it is
// the first request (the first stands). Lock-free: called from signal handlers and from the
// library's threads.
inline constexpr int close_button_request = -1;
bool request_quit(int what);
// Sets the close button to ask the game to end (again after every change of screen mode).
void watch_close_button();
// A recording is played back: the pointer stays where the player has it.
bool is_playing_back();

// ---- The patch set (patch_set.cpp)
// ------------------------------------------------------------------

// Checks the patch set beside the program (a regular file of bounded size, opened without
// blocking) and points the library's synthesiser at exactly that file; false, after one line on
// stderr, when there is none the library may read: the tune is then silent.
bool use_checked_patch_set();

// ---- What each system gives the shared screen (screen_x11.cpp, screen_windows.cpp)
// -------------

// How often the screen shows a new picture, in nanoseconds: the copies of the newest page are
// spaced so (pacing.cpp).
std::int64_t copy_period_ns();
// Where the remembered choice of window or fullscreen is kept; empty when the environment names
// no place for it.
std::string system_display_setting_path();
// Sets the screen mode for `g` (a window, or the whole desktop when `mode` is fullscreen), with
// whatever the system's copy needs beside it. False, with the previous screen gone, when it
// cannot.
bool system_set_mode(const DisplayGeometry& g, DisplayMode mode);
// True when the system's copy can smooth the page to a scale that is not whole.
bool system_can_smooth();
// Copies the 8-bit page to the screen at `g` the system's own way, through `colours` (the palette
// in use as 32-bit screen pixels). False when the screen has no way of the system's own (the
// library then converts and copies the page itself).
bool system_copy_page(BITMAP* page, const DisplayGeometry& g, const ScreenColours& colours);
// A question to the display about the game's window, while nothing else goes to it: one closed by
// another program then ends the game (on X11; elsewhere nothing).
void system_check_window();
