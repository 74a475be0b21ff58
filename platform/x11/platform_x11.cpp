// The game on Linux: the library's X11 window, its devices and ALSA sound, POSIX signals and the
// window's focus. The screen's own part is screen_x11.cpp; what the X11 and Windows games share
// (the screen's rules, the devices, the pass clock and the pause) is in platform/desktop/.
#include <allegro.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/desktop/desktop.h"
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

namespace {

// ALSA prints its own lines on stderr through a handler a program may replace: on a machine without
// a sound card a dozen of them, before the game's own one line. Whether the sound starts, and
// why not, the library tells the game.
void alsa_says_nothing(const char*, int, const char*, int, const char*, ...) {}

// The library's sound drivers are modules that bring ALSA's library with them when it starts:
// that same library, already loaded, is asked to take our handler.
void quiet_alsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa)
        return;
    if (auto set_handler =
            reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set_handler(alsa_says_nothing);
    dlclose(alsa);
}

} // namespace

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
    quiet_alsa();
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
