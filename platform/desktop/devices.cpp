// What the two desktop games do alike around the library: the requests to end, the devices, the
// wait for a key and a recording played back. Their sound is platform/sound.cpp's.
#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <atomic>

#include "platform/desktop/desktop.h"
#include "platform/platform.h"

namespace {

// What asked the game to end (see request_quit). Written from signal handlers and the library's
// threads, so a lock-free atomic (async-signal-safe).
std::atomic<int> quit_request{0};
static_assert(std::atomic<int>::is_always_lock_free);

void on_close_button() {
    request_quit(close_button_request);
}

// A recording is played back: the devices only end the run.
bool playing_back = false;

} // namespace

bool request_quit(int what) {
    int none = 0;
    return quit_request.compare_exchange_strong(none, what);
}

bool platform_quit_requested() {
    return quit_request.load() != 0;
}

int platform_quit_status() {
    const int request = quit_request.load();
    return request > 0 ? 128 + request : 0;
}

void watch_close_button() {
    set_close_button_callback(on_close_button);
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

bool is_playing_back() {
    return playing_back;
}

bool platform_escape_held() {
    return key[KEY_ESC] != 0;
}
