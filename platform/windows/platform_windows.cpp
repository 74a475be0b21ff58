// The game on Windows: the library's DirectDraw window, DirectInput devices and DirectSound, a
// console's events, fine sleeps and the window's focus. The screen's own part is
// screen_windows.cpp, the messages messages.cpp; what the X11 and Windows games share (the
// screen's rules, the devices, the pass clock and the pause) is in platform/desktop/.
#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/desktop/desktop.h"
#include "platform/platform.h"
#include "platform/windows/windows_local.h"

#include <winalleg.h>

namespace {

// ---- Ending from outside

// A console's events in the shell's convention of signals: a closing console or the end of the
// session as SIGHUP (status 129), Ctrl+C or Ctrl+Break as SIGINT (status 130).
constexpr int hang_up_request = 1;
constexpr int interrupt_request = 2;

// Set once the game has shut down (its files closed): a handler that must return only then waits.
HANDLE game_ended = nullptr;
// How long a log-off or a closing console waits for the game's own shutdown.
constexpr DWORD ending_wait_ms = 5000;

// Set with game_ended; read on the library's window thread.
std::atomic<bool> ending{false};

void mark_game_ended() {
    ending.store(true);
    if (game_ended)
        SetEvent(game_ended);
}

// Windows ends the process as soon as this returns from a closing console, a log-off or a
// shutdown: it waits for the game's shutdown first (the recording written to its last line).
BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        request_quit(interrupt_request);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        request_quit(hang_up_request);
        if (game_ended)
            WaitForSingleObject(game_ended, ending_wait_ms);
        return TRUE;
    default:
        return FALSE;
    }
}

// Set while the game changes the screen mode (set_gfx_mode) on the main thread.
std::atomic<bool> screen_changing{false};
// A change of focus came meanwhile and was held back until the change is done.
std::atomic<bool> focus_change_held{false};

// The library's window procedure switches the game out and in (WM_ACTIVATE, and in fullscreen a
// timer after it) and repaints the window (WM_PAINT) under its graphics lock. The library's
// change of screen mode and its exit hold that lock while they restore and restyle the window,
// which waits for this thread to take the window's messages: should the window lose or gain the
// focus, or need painting, meanwhile (under wine it does on every F11 and often at the end), this
// thread would wait for the lock and neither thread would go on (F11 left a window of 110x2
// pixels off the screen, deaf to Esc). So while the main thread changes or ends the screen,
// those messages are answered here without the lock: a change of focus is passed on once the
// mode is set (a game that has ended has nothing to pause), the new screen is drawn whole
// anyway, and the library's switch timer comes again.
bool holds_graphics_lock_for(UINT message) {
    return message == WM_ACTIVATE || message == WM_TIMER || message == WM_PAINT;
}

// A program with a window hears of a log-off through the window: the game ends as for a closing
// console. From the library's window thread, which the game's shutdown does not wait for. The
// library takes a 0 from here as "handled, answer *result", anything else as "go on".
int on_window_message(HWND window, UINT message, WPARAM wparam, LPARAM, int* result) {
    if ((ending.load() || screen_changing.load()) && holds_graphics_lock_for(message)) {
        if (message == WM_ACTIVATE)
            focus_change_held.store(true);
        if (message == WM_PAINT)
            ValidateRect(window, nullptr);
        *result = 0;
        return 0;
    }
    if (message == WM_QUERYENDSESSION) {
        *result = TRUE;
        return 0;
    }
    if (message == WM_ENDSESSION && wparam) {
        request_quit(hang_up_request);
        if (game_ended)
            WaitForSingleObject(game_ended, ending_wait_ms);
        *result = 0;
        return 0;
    }
    return 1;
}

// ---- Focus

// Whether the window has the focus, from the library's window thread.
std::atomic<bool> window_focused{true};

void on_focus_in() {
    window_focused.store(true);
    // A fullscreen picture is gone once another program had the screen.
    forget_shown_picture();
}

void on_focus_out() {
    window_focused.store(false);
}

void end_fine_timer() {
    timeEndPeriod(1);
}

} // namespace

// Windows has no signals to hold: Ctrl+C and the console's events come to on_console_event, set
// with the library.
void platform_hold_quit_signals() {}

bool platform_install_system() {
    if (install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit) != 0)
        return false;
    game_ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // After the library's own exit handler, so this runs first, once the game has shut down.
    std::atexit(mark_game_ended);
    SetConsoleCtrlHandler(on_console_event, TRUE);
    win_set_msg_pre_proc(on_window_message);
    // Windows' sleeps are 15.6 ms long unless asked for finer ones; the pass slot is 3.8 ms.
    if (timeBeginPeriod(1) == TIMERR_NOERROR)
        std::atexit(end_fine_timer);
    watch_close_button();
    return true;
}

// The library would stop the game itself while its window is without the focus (and, in
// fullscreen, keep it stopped until it has it back): it runs on, and reports the focus, and the
// shell pauses play as on Linux while the title runs on. A fullscreen picture it cannot keep is
// copied whole again when the focus is back. After every change of screen mode, which puts the
// library's rule back.
void watch_focus() {
    if (set_display_switch_mode(SWITCH_BACKGROUND) != 0)
        set_display_switch_mode(SWITCH_BACKAMNESIA);
    remove_display_switch_callback(on_focus_in);
    remove_display_switch_callback(on_focus_out);
    set_display_switch_callback(SWITCH_IN, on_focus_in);
    set_display_switch_callback(SWITCH_OUT, on_focus_out);
}

bool platform_has_focus() {
    return window_focused.load();
}

void begin_screen_change() {
    focus_change_held.store(false);
    screen_changing.store(true);
}

// A change of focus held back goes to the library now, as the window stands.
void end_screen_change() {
    screen_changing.store(false);
    const HWND window = win_get_window();
    if (focus_change_held.exchange(false) && window)
        PostMessageW(window, WM_ACTIVATE, GetForegroundWindow() == window ? WA_ACTIVE : WA_INACTIVE,
                     0);
}
