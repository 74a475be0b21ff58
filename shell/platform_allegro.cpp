// The platform layer of the real game: an X11 window, real devices, sound through the library.
// The screen itself (modes, showing pages, the pointer) is in display_allegro.cpp.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "shell/display_local.h"
#include "shell/platform.h"

namespace {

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

bool platform_install_system() {
    return install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit) == 0;
}

void platform_install_devices() {
    install_keyboard();
    install_mouse();
    install_timer();
    install_joystick(JOY_TYPE_AUTODETECT);
}

int platform_install_sound() {
    return install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr);
}

void platform_start_timer(void (*tick)()) {
    install_int(tick, 1000);
}

void platform_end_pass() {
    present_when_due();
    const auto now = std::chrono::steady_clock::now();
    next_pass_due += pass_slot;
    if (now - next_pass_due > catch_up_limit)
        next_pass_due = now;
    std::this_thread::sleep_until(next_pass_due);
}

void platform_wait_key() {
    present_waiting_page();
    readkey();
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
