// The platform layer: the calls that differ between the systems the game runs on. One interface,
// one folder for each implementation:
//   platform/x11/       the game on Linux: an X11 window, ALSA sound, POSIX signals
//   platform/windows/   the game on Windows: the library's DirectX window, a console's events
//   platform/web/       the game in a browser: the page's canvas, events and WebAudio
//   platform/headless/  the replay tool and the tests: no display, no devices, no clock
// platform/desktop/ holds what the X11 and Windows games share; platform/posix/ the data file's
// trial on a system with fork (the X11 game and the Linux headless programs). Everything the game
// itself does is above this layer and the same everywhere.
#pragma once

#include <allegro.h>
#include <cstdint>
#include <optional>
#include <string>

enum class DisplayMode { window, fullscreen };

// How a finished page reaches the screen. What the command line leaves unset comes from the
// player's remembered choice, then from the desktop.
struct DisplayOptions {
    // The window's scale in hundredths: 200 shows each page pixel as a 2x2 block, 150 as 1.5
    // screen pixels each way, smoothed. 0 picks the largest that fits the desktop.
    std::int32_t scale_hundredths = 0;
    std::optional<DisplayMode> mode;
};

// ---- Start-up
// ----------------------------------------------------------------------------------------

// The game's first call: on Linux SIGINT, SIGTERM, SIGHUP and SIGQUIT wait until the library has
// started (see platform_install_system), and a closed pipe is only a write that fails.
void platform_hold_quit_signals();

// Brings up the library (with its display system, or none when headless). False when there is
// no display to run on; the caller leaves with a message. In the real game it also takes over
// the system's requests to end (signals, a console's events) and the window's close button, which
// from then on only ask the game to end (see platform_quit_requested), and a lost display
// connection or a window destroyed by another program, which end the program at once with one
// line on stderr and status 1.
bool platform_install_system();

// Keyboard, mouse, timer and joystick; their results are not examined.
void platform_install_devices();

// How the page is to reach the screen, from the command line; called once, before start-up.
// A headless run has no screen and takes no notice.
void platform_choose_display(const DisplayOptions& display);

// The screen mode for the 640x480 256-colour page (a window, or fullscreen; the page scaled by a
// whole number, or in a window on a small desktop by a smoothed fraction). False when it cannot
// be set.
bool platform_set_graphics_mode();

// Sound and MIDI; returns the library's result (0 on success).
int platform_install_sound();
// Shows a message the player must see (a box in the real game, which a request to end closes;
// standard output headless).
void platform_message(const std::string& text);

// Makes the two 640x480 drawing pages, memory bitmaps shown by copying them to the screen.
void platform_create_pages(BITMAP* made[2]);

// ---- The data file's trial
// The library's loader is not safe on damaged files: before the game hands its data file to it,
// `attempt` does with the file what start-up will, apart from the game where the system allows (a
// throw-away process), so that a file that crashes the loader is refused instead.

// Readies the trial; first thing in start-up, while the program is one thread. In the trial's own
// process (Windows starts a second copy of the game) it runs `attempt` and ends there.
void platform_begin_data_trial(bool (*attempt)());
// Tells the trial to go and waits for its verdict: true when the file came through, or when no
// trial could be run (the plain load follows).
bool platform_data_trial_passes();
// Ends a trial that was never told to go (start-up stopped before the data file).
void platform_end_data_trial();

// ---- Time
// --------------------------------------------------------------------------------------------

// Starts counting the seconds of play (the real game's clock, less the time it spent paused);
// the game applies the ticks between passes (the headless run's driver ticks by itself instead).
void platform_start_timer();
// The ticks counted since the last call.
int platform_take_due_ticks();

// Ends a pass in real time: the real game holds each pass to its slot on the pass clock
// (platform/pass_clock.h), so that fast machines run at the speed the game is made for; a
// headless run does not wait.
void platform_end_pass();

// ---- The screen
// --------------------------------------------------------------------------------------

// Whether a page drawn in the pass now starting can reach the screen. The real game runs the
// passes due back to back and copies only the last page: false when the next pass is already
// due as well. Always true headless, where every page is shown.
bool platform_page_may_show();

// Shows a finished page. The real game copies only the newest finished page to the screen, at
// the screen's refresh rate; the page must stay as it is until the next page is shown.
void platform_show_page(BITMAP* page);

// What the screen says beside the game's page, as the shell sees the game: drawn over the picture
// the screen shows, never into the game's pages (so traces and the replay tool's pages stay as
// they are).
enum class ScreenHint {
    none,
    // After the last life: which key starts a new game and which quits.
    game_over,
};
void platform_show_hint(ScreenHint hint);

// ---- Input
// The shell reads the devices once at the start of each pass through the library's own state,
// which every platform keeps current: `key[]` (the game's keys), `mouse_b` (bit 0 the left
// button), `joy[0]` after `poll_joystick()` (the first stick's digital left and right, its first
// button), and the pointer's x through platform_pointer_x. The library's drivers write them in
// the X11 and Windows games, the page's events in the browser, the driver of the run headless.
// -----------------------------------------------------------------------------------------------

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

// ---- Focus and the pause
// The platform reports the focus; the shell decides when the game pauses (shell/pause.cpp).
// -----------------------------------------------------------------------------------------------

// Whether the game's window has the keyboard's focus. A window that was never told either way
// counts as focused: without a window manager the focus may never come.
bool platform_has_focus();
// The game pauses: the screen shows the last page dimmed with PAUSED over it, the sound stands
// still and the seconds of play stop.
void platform_pause();
// While paused: a short wait, in which the window is watched (a window closed by another program
// still ends the game).
void platform_wait_while_paused();
// Play goes on as if there had been no pause: the sound where it was, the clocks from now.
void platform_resume();

// ---- Ending
// ------------------------------------------------------------------------------------------

// True once a signal, a console's event or the window's close button has asked the game to end;
// the main loop then ends after its pass, through the normal shutdown. Never true in a headless
// run.
bool platform_quit_requested();
// The exit status that request calls for: 128 + the signal's number (the shell's convention), 0
// for the close button (as Esc), and 0 when there was no request.
int platform_quit_status();

// ---- Sound and music
// ---------------------------------------------------------------------------------

void platform_play_sample(SAMPLE* sample, int volume);
void platform_play_music(MIDI* tune);
void platform_pause_music();
void platform_resume_music();
