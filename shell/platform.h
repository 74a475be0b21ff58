// The few calls that differ between the real game and a headless run (replay, tests). The game
// links platform_allegro.cpp; the replay tool and the tests link platform_headless.cpp.
#pragma once

#include <allegro.h>
#include <string>

#include "shell/options.h"

// The real game's first call: SIGINT, SIGTERM, SIGHUP and SIGQUIT wait until the library has
// started (see platform_install_system), and a closed pipe is only a write that fails.
void platform_hold_quit_signals();

// Brings up the library (with its display system, or none when headless). False when there is
// no display to run on; the caller leaves with a message. In the real game it also takes over
// SIGINT, SIGTERM, SIGHUP and SIGQUIT (one held since platform_hold_quit_signals is taken now,
// also when the library failed) and the window's close button, which from then on only ask the
// game to end (see platform_quit_requested), and a lost display connection or a window destroyed
// by another program, which end the program at once with one line on stderr and status 1.
bool platform_install_system();

// Keyboard, mouse, timer and joystick; their results are not examined.
void platform_install_devices();

// How the page is to reach the screen, from the command line; called once, before start-up.
// A headless run has no screen and takes no notice.
void platform_choose_display(const DisplayOptions& display);

// The screen mode for the 640x480 256-colour page (a window, or fullscreen; the page scaled by a
// whole number). False when it cannot be set.
bool platform_set_graphics_mode();

// Sound and MIDI; returns the library's result (0 on success).
int platform_install_sound();
// Shows a message the player must see (a box in the real game, which a request to end closes;
// standard output headless).
void platform_message(const std::string& text);

// Starts counting the seconds of play (the real game's clock, less the time it spent paused);
// the game applies the ticks between passes (the headless run's driver ticks by itself instead).
void platform_start_timer();
// The ticks counted since the last call.
int platform_take_due_ticks();

// Makes the two 640x480 drawing pages, memory bitmaps shown by copying them to the screen.
void platform_create_pages(BITMAP* pages[2]);

// Ends a pass in real time: the real game holds each pass to its time slot so that fast
// machines run at the speed the game is made for, waking once for each picture the screen shows
// and running the passes due by then back to back; a headless run does not wait. In play, while
// the game's window is without the focus, the real game waits here, paused.
void platform_end_pass();

// Whether a page drawn in the pass now starting can reach the screen. The real game runs the
// passes due back to back and copies only the last page: false when the next pass is already
// due as well. Always true headless, where every page is shown.
bool platform_page_may_show();

// Shows a finished page. The real game copies only the newest finished page to the screen, at
// the screen's refresh rate; the page must stay as it is until the next page is shown.
void platform_show_page(BITMAP* page);

// The pointer's x in page pixels, as the game reads it.
int platform_pointer_x();
// Puts the pointer at page pixel (x, y), unclamped as the X11 mouse driver does: the pointer
// itself stops at the page's edge in the real game, but platform_pointer_x reads back the pixel
// asked for until the player moves it.
void platform_position_mouse(int x, int y);

// Waits for a key and discards it; the page shown last is on the screen while it waits. Also
// ends when the game is asked to end.
void platform_wait_key();

// A recording played back: the game's input comes from it, so the devices only end the run. The
// pointer is left where the player has it and a wait for a key ends at once.
void platform_play_back();
// Esc on the keyboard, whatever the game reads (it ends a playback).
bool platform_escape_held();
// True once a signal or the window's close button has asked the game to end; the main loop then
// ends after its pass, through the normal shutdown. Never true in a headless run.
bool platform_quit_requested();
// The exit status that request calls for: 128 + the signal's number (the shell's convention), 0
// for the close button (as Esc), and 0 when there was no request.
int platform_quit_status();

// Sound and music.
void platform_play_sample(SAMPLE* sample, int volume);
void platform_play_music(MIDI* tune);
void platform_pause_music();
void platform_resume_music();
