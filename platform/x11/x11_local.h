// What the X11 game's files share: the window's name and icons, the library's job thread, X
// errors, the focus and the screen's refresh.
#pragma once

#include <cstdint>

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

// Before the library starts: the window's class and instance name, and its old-style icon.
void name_the_window();
// Before the library starts: its background jobs (X11 input, sound mixing) run on a thread of
// ours that wakes once for each 10 ms they are due (job_thread.cpp).
void use_own_job_thread();
// Once the library has started: an X error or a lost connection to the display ends the game
// with one line of ours (x_errors.cpp).
void watch_x_errors();
// The window's focus is watched; again after every change of screen mode.
void watch_focus();
