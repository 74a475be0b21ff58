// What the Windows game's files share among themselves.
#pragma once

// The focus reported by the library's switches, set again after every change of screen mode
// (platform_windows.cpp).
void watch_focus();
// The next copy sends the whole page: the screen no longer shows what it was sent
// (screen_windows.cpp). Safe from the library's window thread.
void forget_shown_picture();
// Around every change of screen mode: the window thread must not wait for the library's
// graphics lock meanwhile (platform_windows.cpp).
void begin_screen_change();
void end_screen_change();
