// The platform layer of the real game: an X11 window, real devices, sound through the library.
// The screen itself (modes, showing pages, the pointer) is in display_allegro.cpp.
#include <X11/Xlib.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "shell/display_local.h"
#include "shell/platform.h"

namespace {

// ---- Ending from outside

// What asked the game to end: 0 nothing, close_button_request the window's close button, else
// the number of the signal. The first request stands. Written from a signal handler and from the
// library's input thread, so a lock-free atomic (async-signal-safe).
constexpr int close_button_request = -1;
std::atomic<int> quit_request{0};
static_assert(std::atomic<int>::is_always_lock_free);

// When the first request came, on the monotonic clock (0: none yet).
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

void request_quit(int what) {
    int none = 0;
    if (quit_request.compare_exchange_strong(none, what))
        first_request_ns.store(monotonic_ns());
}

// The library's own handlers for these shut it down inside the handler, in the middle of a pass,
// and the pass then draws on a screen that is gone (or abort, inside its start-up). Ours only
// ask; the loop ends after its pass and the game shuts down as after Esc. A game that has not
// ended a while after the first request ends at the next signal, without a core.
void on_quit_signal(int number) {
    const std::int64_t first = first_request_ns.load();
    if (first != 0 && monotonic_ns() - first > second_signal_grace_ns)
        _exit(128 + number);
    request_quit(number);
}

void on_close_button() {
    request_quit(close_button_request);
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

// Xlib calls this when the connection to the display is gone (the server ended, the session
// logged out). Nothing may touch the dead connection again, and the library's exit handler would:
// so one line and _exit, from whichever thread noticed.
int on_lost_display(Display*) {
    static const char message[] = "snoff: lost the connection to the display\n";
    const ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    _exit(1);
}

// A recording is played back: the devices only end the run.
bool playing_back = false;

// The game's speed is counted in passes and made for about 250 a second; its own regulators
// (frame skip, then extra page clears) braked only a machine a few times faster than that, and
// today's machines run thousands of passes a second. So each pass gets a time slot. The slot is
// a little shorter than 1/250 s because the regulators lower the frame skip only in seconds of
// more than 250 passes: this way every pass is drawn after a quarter of a minute.
constexpr std::chrono::microseconds pass_slot{1000000 / 260};
// Behind by more than this (a panic screen, a stall), the game does not race to catch up.
constexpr std::chrono::milliseconds catch_up_limit{50};
std::chrono::steady_clock::time_point next_pass_due{};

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
    const bool installed = install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit) == 0;
    // Ours again over the library's, then a signal that came during its start-up is taken.
    take_over_quit_signals();
    block_quit_signals(SIG_UNBLOCK);
    if (!installed)
        return false;
    // The library sets no handler of Xlib's.
    XSetIOErrorHandler(on_lost_display);
    watch_for_x_errors();
    watch_close_button();
    return true;
}

void watch_close_button() {
    set_close_button_callback(on_close_button);
}

bool is_playing_back() {
    return playing_back;
}

void platform_install_devices() {
    install_keyboard();
    install_mouse();
    install_timer();
    install_joystick(JOY_TYPE_AUTODETECT);
}

int platform_install_sound() {
    return install_sound(DIGI_AUTODETECT, use_checked_patch_set() ? MIDI_AUTODETECT : MIDI_NONE,
                         nullptr);
}

namespace {

// Seconds counted by the library's timer thread and not yet applied by the game.
std::atomic<int> due_ticks{0};

void count_tick() {
    due_ticks.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

void platform_start_timer() {
    install_int(count_tick, 1000);
}

int platform_take_due_ticks() {
    return due_ticks.exchange(0, std::memory_order_relaxed);
}

void platform_end_pass() {
    present_when_due();
    if (platform_quit_requested())
        return;
    const auto now = std::chrono::steady_clock::now();
    next_pass_due += pass_slot;
    if (now - next_pass_due > catch_up_limit)
        next_pass_due = now;
    std::this_thread::sleep_until(next_pass_due);
}

// readkey() would wait through a request to end; the library's own wait polls the same way.
void platform_wait_key() {
    present_waiting_page();
    if (playing_back)
        return;
    while (!keypressed()) {
        if (platform_quit_requested())
            return;
        present_again_when_due();
        rest(1);
    }
    readkey();
}

void platform_play_back() {
    playing_back = true;
}

bool platform_escape_held() {
    return key[KEY_ESC] != 0;
}

bool platform_quit_requested() {
    return quit_request.load() != 0;
}

int platform_quit_status() {
    const int request = quit_request.load();
    return request > 0 ? 128 + request : 0;
}

void platform_play_sample(SAMPLE* sample, int volume) {
    play_sample(sample, volume, 127, 1000, 0);
}

void platform_play_music(MIDI* tune) {
    play_midi(tune, -1);
}

void platform_pause_music() {
    midi_pause();
}

void platform_resume_music() {
    midi_resume();
}
