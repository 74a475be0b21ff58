// The platform layer of a headless run: no display, no devices, no clock. Time advances only when
// the driver calls the timer callback; the pointer is emulated as the X11 driver behaves.
#include <cerrno>
#include <cstdlib>

#include "platform/headless/platform_headless.h"
#include "platform/platform.h"

HeadlessRecord headless_record;
void (*headless_on_show)(BITMAP* page) = nullptr;
bool headless_pages_unseen = false;

void platform_hold_quit_signals() {}

bool platform_install_system() {
    return install_allegro(SYSTEM_NONE, &errno, std::atexit) == 0;
}

// No keyboard, mouse or joystick driver: their state arrays stay plain globals that the driver of
// the run sets before each pass.
void platform_install_devices() {}

void platform_choose_display(const DisplayOptions&) {}

bool platform_set_graphics_mode() {
    return true;
}

int platform_install_sound() {
    return install_sound(DIGI_NONE, MIDI_NONE, nullptr);
}

void platform_message(const std::string& text) {
    allegro_message("%s", text.c_str());
}

void platform_start_timer() {}

// Time passes only when the driver of the run says so.
int platform_take_due_ticks() {
    return 0;
}

void platform_create_pages(BITMAP* made[2]) {
    made[0] = create_bitmap(640, 480);
    made[1] = create_bitmap(640, 480);
}

void platform_end_pass() {}

bool platform_page_may_show() {
    return !headless_pages_unseen;
}

void platform_show_page(BITMAP* page) {
    headless_record.last_shown_page = page;
    ++headless_record.pages_shown;
    if (headless_on_show)
        headless_on_show(page);
}

void platform_show_hint(ScreenHint hint) {
    headless_record.hint = hint;
}

// The pointer is the library's own mouse_x, which the driver of the run sets.
int platform_pointer_x() {
    return mouse_x;
}

// The X11 mouse driver puts the pointer exactly where asked, without clamping.
void platform_position_mouse(int x, int y) {
    mouse_x = x;
    mouse_y = y;
}

// Nobody can press a key: the wait ends at once.
void platform_wait_key() {
    ++headless_record.key_waits;
}

// A headless run's input always comes from its driver.
void platform_play_back() {}

bool platform_escape_held() {
    return false;
}

// Nobody is elsewhere: a headless run never pauses.
bool platform_has_focus() {
    return true;
}

void platform_pause() {}

void platform_wait_while_paused() {}

void platform_resume() {}

bool platform_quit_requested() {
    return false;
}

int platform_quit_status() {
    return 0;
}

void platform_play_sample(SAMPLE*, int) {}

void platform_play_music(MIDI*) {}

void platform_pause_music() {
    ++headless_record.music_pauses;
}

void platform_resume_music() {
    ++headless_record.music_resumes;
}
