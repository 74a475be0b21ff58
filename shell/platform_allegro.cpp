// The platform layer of the real game: an X11 window, real devices, sound through the library.
// The screen itself (modes, showing pages, the pointer) is in display_allegro.cpp.
#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <X11/Xlib.h>
#include <algorithm>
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
#include <vector>

#include "shell/display_local.h"
#include "shell/platform.h"
#include "waves/waves.h"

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

// Whether the window has the keyboard's focus, from the library's input thread. A window that was
// never told either way counts as focused: without a window manager the focus may never come.
std::atomic<bool> window_focused{true};

void on_focus_in() {
    window_focused.store(true);
}

void on_focus_out() {
    window_focused.store(false);
}

using Clock = std::chrono::steady_clock;

// The game's speed is counted in passes and made for about 250 a second; its own regulators
// (frame skip, then extra page clears) braked only a machine a few times faster than that, and
// today's machines run thousands of passes a second. So each pass gets a time slot. The slot is
// a little shorter than 1/250 s because the regulators lower the frame skip only in seconds of
// more than 250 passes: this way every pass is drawn after a quarter of a minute.
constexpr std::chrono::microseconds pass_slot{1000000 / 260};
// Behind by more than this (a panic screen, a stall), the game does not race to catch up.
constexpr std::chrono::milliseconds catch_up_limit{50};
Clock::time_point next_pass_due{};
// The game wakes once for each picture the screen shows, not once a pass: the passes due by then
// run back to back, each reading the devices as they are at its start, and the newest page goes
// to the screen.
Clock::time_point next_copy_due{};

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
    use_own_background_thread();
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
    remove_display_switch_callback(on_focus_in);
    remove_display_switch_callback(on_focus_out);
    set_display_switch_callback(SWITCH_IN, on_focus_in);
    set_display_switch_callback(SWITCH_OUT, on_focus_out);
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

// The game's once-a-second ticks are the seconds of play: the clock less the time spent paused.
// (The library's timer would tick on through a pause, and a second cut by a pause would count
// its passes twice over.)
bool timer_started = false;
Clock::time_point play_clock_origin{};
std::int64_t seconds_counted = 0;

// The tune and the sounds stopped for a pause, to go on where they were after it.
bool music_held_by_game = false;
std::vector<int> voices_held;

void hold_sound() {
    if (!music_held_by_game)
        midi_pause();
    voices_held.clear();
    for (int voice = 0; voice < VIRTUAL_VOICES; ++voice) {
        if (voice_check(voice) && voice_get_position(voice) >= 0) {
            voice_stop(voice);
            voices_held.push_back(voice);
        }
    }
}

void release_sound() {
    for (int voice : voices_held)
        if (voice_check(voice))
            voice_start(voice);
    voices_held.clear();
    if (!music_held_by_game)
        midi_resume();
}

// In play, a window without the focus pauses the game: the player is elsewhere. The title runs on
// as an attract screen does, and a panic screen waits for its key as it always has. Play has a
// clock: a program that only shows pages (the benchmark's floor) never pauses.
bool away_from_play() {
    return timer_started && !window_focused.load() && wave != title_wave &&
           !platform_quit_requested();
}

// Until the focus comes back (or the game is asked to end): no pass runs, the sound stands still
// and the screen shows the last page, paused. Play then goes on as if the pause had not been:
// its time is neither counted as play nor caught up.
void pause_while_away() {
    const Clock::time_point paused_at = Clock::now();
    hold_sound();
    present_paused_screen();
    // Nothing goes to the X server meanwhile: now and then a question, so that a window closed
    // by another program still ends the game.
    for (int wait = 1; !window_focused.load() && !platform_quit_requested(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (wait % 10 == 0)
            check_window_still_there();
    }
    release_sound();
    const Clock::time_point now = Clock::now();
    play_clock_origin += now - paused_at;
    next_pass_due = now;
    next_copy_due = now;
}

} // namespace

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
    // Before the first pass nothing is due.
    if (next_pass_due == Clock::time_point{})
        return true;
    return Clock::now() < next_pass_due + pass_slot;
}

void platform_end_pass() {
    check_fullscreen_key();
    if (platform_quit_requested())
        return;
    if (away_from_play()) {
        present_newest_page();
        pause_while_away();
        return;
    }
    const Clock::time_point now = Clock::now();
    next_pass_due += pass_slot;
    if (now - next_pass_due > catch_up_limit)
        next_pass_due = now;
    // Passes that are due run back to back.
    if (next_pass_due <= now)
        return;
    if (now >= next_copy_due) {
        present_newest_page();
        next_copy_due += copy_period();
        if (next_copy_due <= now)
            next_copy_due = now + copy_period();
    }
    std::this_thread::sleep_until(std::max(next_pass_due, next_copy_due));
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
    music_held_by_game = true;
    midi_pause();
}

void platform_resume_music() {
    music_held_by_game = false;
    midi_resume();
}
