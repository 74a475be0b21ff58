// The game on Linux: the library's X11 window, its devices and ALSA sound, POSIX signals, and the
// pass clock on the system's monotonic clock. The screen's own part is screen_x11.cpp; what the X11
// and Windows games share is in platform/desktop/.
#include <allegro.h>

#include <X11/Xlib.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "platform/desktop/desktop.h"
#include "platform/pass_clock.h"
#include "platform/platform.h"
#include "platform/x11/x11_local.h"

namespace {

// ---- Ending from outside

// When the first request to end came, on the monotonic clock (0: none yet).
std::atomic<std::int64_t> first_request_ns{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

// A second signal this soon after the first is the same wish (two Ctrl-C, a double kill) and is
// absorbed; later, the game has not ended on the first and goes at once.
constexpr std::int64_t second_signal_grace_ns = 1000000000;

std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now); // async-signal-safe
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The library's own handlers for these shut it down inside the handler, in the middle of a pass,
// and the pass then draws on a screen that is gone (or abort, inside its start-up). Ours only
// ask; the loop ends after its pass and the game shuts down as after Esc. A game that has not
// ended a while after the first request ends at the next signal, without a core.
void on_quit_signal(int number) {
    const std::int64_t first = first_request_ns.load();
    if (first != 0 && monotonic_ns() - first > second_signal_grace_ns)
        _exit(128 + number);
    if (request_quit(number))
        first_request_ns.store(monotonic_ns());
}

constexpr int quit_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void take_over_quit_signals() {
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : quit_signals)
        sigaction(number, &action, nullptr);
}

void block_quit_signals(int how) {
    sigset_t set;
    sigemptyset(&set);
    for (int number : quit_signals)
        sigaddset(&set, number);
    pthread_sigmask(how, &set, nullptr);
}

// ---- Focus

// Whether the window has the keyboard's focus, from the library's input thread.
std::atomic<bool> window_focused{true};

void on_focus_in() {
    window_focused.store(true);
}

void on_focus_out() {
    window_focused.store(false);
}

// ---- Time

using Clock = std::chrono::steady_clock;

std::int64_t clock_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Behind by more than this (a panic screen, a stall), the game does not race to catch up.
PassClock pass_clock{50000000};
// The game wakes once for each picture the screen shows, not once a pass: the passes due by then
// run back to back, each reading the devices as they are at its start, and the newest page goes
// to the screen.
std::int64_t next_copy_due_ns = 0;

// The game's once-a-second ticks are the seconds of play: the clock less the time spent paused.
// (The library's timer would tick on through a pause, and a second cut by a pause would count
// its passes twice over.)
bool timer_started = false;
Clock::time_point play_clock_origin{};
std::int64_t seconds_counted = 0;
Clock::time_point paused_at{};
int waits_paused = 0;

} // namespace

// The library's start-up puts its own handlers in, and they abort while it talks to the display:
// from the first instruction until it is done, the quit signals wait. Ours are in first, so that
// the library, which puts back what it found when it shuts down, puts back ours. A closed pipe is
// a write that fails, never the end of the game.
void platform_hold_quit_signals() {
    std::signal(SIGPIPE, SIG_IGN);
    take_over_quit_signals();
    block_quit_signals(SIG_BLOCK);
}

bool platform_install_system() {
    name_the_window();
    use_own_job_thread();
    const bool installed = install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit) == 0;
    // Ours again over the library's, then a signal that came during its start-up is taken.
    take_over_quit_signals();
    block_quit_signals(SIG_UNBLOCK);
    if (!installed)
        return false;
    watch_x_errors();
    watch_close_button();
    watch_focus();
    return true;
}

void watch_focus() {
    remove_display_switch_callback(on_focus_in);
    remove_display_switch_callback(on_focus_out);
    set_display_switch_callback(SWITCH_IN, on_focus_in);
    set_display_switch_callback(SWITCH_OUT, on_focus_out);
}

bool platform_has_focus() {
    return window_focused.load();
}

void platform_start_timer() {
    play_clock_origin = Clock::now();
    seconds_counted = 0;
    timer_started = true;
}

int platform_take_due_ticks() {
    if (!timer_started)
        return 0;
    const std::int64_t played =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - play_clock_origin).count();
    const std::int64_t due = played - seconds_counted;
    seconds_counted = played;
    return static_cast<int>(due);
}

bool platform_page_may_show() {
    return page_will_show(pass_clock, clock_ns());
}

void platform_end_pass() {
    check_fullscreen_key();
    if (platform_quit_requested())
        return;
    const std::int64_t now = clock_ns();
    // Passes that are due run back to back; otherwise the newest page goes out when a copy is
    // due, and the game sleeps until the next pass and the next copy are both due.
    if (!pass_due(pass_clock, now)) {
        const std::int64_t period = copy_period_ns();
        if (now >= next_copy_due_ns) {
            present_newest_page();
            next_copy_due_ns += period;
            if (next_copy_due_ns <= now)
                next_copy_due_ns = now + period;
        }
        std::this_thread::sleep_until(Clock::time_point(
            std::chrono::nanoseconds(std::max(pass_clock.next_due_ns, next_copy_due_ns))));
    }
    take_pass(pass_clock);
}

void platform_pause() {
    present_newest_page();
    paused_at = Clock::now();
    hold_sound();
    present_paused_screen();
    waits_paused = 0;
}

// Nothing goes to the X server while paused: now and then a question, so that a window closed by
// another program still ends the game.
void platform_wait_while_paused() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (++waits_paused % 10 == 0)
        system_check_window();
}

// Play goes on as if the pause had not been: its time is neither counted as play nor caught up.
void platform_resume() {
    release_sound();
    const Clock::time_point now = Clock::now();
    play_clock_origin += now - paused_at;
    restart_pass_clock(pass_clock, clock_ns());
    next_copy_due_ns = clock_ns();
}
