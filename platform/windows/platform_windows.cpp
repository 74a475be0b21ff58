// The game on Windows: the library's DirectDraw window, DirectInput devices and DirectSound, a
// console's events, and the pass clock. The screen's own part is screen_windows.cpp, the messages
// without a console messages.cpp; what the X11 and Windows games share is in platform/desktop/.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/desktop/desktop.h"
#include "platform/pass_clock.h"
#include "platform/platform.h"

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

// A program with a window hears of a log-off through the window: the game ends as for a closing
// console. From the library's window thread, which the game's shutdown does not wait for. The
// library takes a 0 from here as "handled, answer *result", anything else as "go on".
int on_window_message(HWND, UINT message, WPARAM wparam, LPARAM, int* result) {
    // The library's exit restores the window's style and place while it holds its graphics lock,
    // and waits for this thread to take those changes in. Should the window lose or gain the
    // focus meanwhile (under wine it does), the library's switch out or in would wait here for
    // that lock, and neither thread would go on. A game that has ended has nothing to pause.
    if (ending.load() && (message == WM_ACTIVATE || message == WM_TIMER)) {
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

// ---- Time

using Clock = std::chrono::steady_clock;

std::int64_t clock_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Behind by more than this (a panic screen, a stall), the game does not race to catch up.
PassClock pass_clock{50000000};

// The copies are spaced: never closer than 1/75 s, which on the pass slot's grid of 1/260 s is
// every fourth pass, 65 a second.
constexpr std::chrono::microseconds present_gap{1000000 / 75};

void end_fine_timer() {
    timeEndPeriod(1);
}

std::atomic<int> due_ticks{0};

void count_tick() {
    due_ticks.fetch_add(1, std::memory_order_relaxed);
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

void platform_start_timer() {
    install_int(count_tick, 1000);
}

int platform_take_due_ticks() {
    return due_ticks.exchange(0, std::memory_order_relaxed);
}

bool platform_page_may_show() {
    return true;
}

void platform_end_pass() {
    check_fullscreen_key();
    present_newest_page_after(present_gap);
    if (platform_quit_requested())
        return;
    const std::int64_t now = clock_ns();
    if (!pass_due(pass_clock, now))
        std::this_thread::sleep_until(
            Clock::time_point(std::chrono::nanoseconds(pass_clock.next_due_ns)));
    take_pass(pass_clock);
}

// The library itself stops the game while its window is without the focus.
bool platform_has_focus() {
    return true;
}

void platform_pause() {}

void platform_wait_while_paused() {}

void platform_resume() {}
