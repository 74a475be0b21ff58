// The browser's platform layer: the library with no system driver of its own, its hooks filled
// with drivers of ours. Everything runs on the page's one thread: the page's animation frames run
// the passes (shell/main_web.cpp), its audio callback mixes the sound, its events set the devices'
// state. So the locks are empty, the timer has no thread (each pass advances it by one slot) and
// the digital driver only mixes into a buffer that the page plays through WebAudio. The picture is
// screen_web.cpp's.
#include <algorithm>
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/web/web.h"

namespace {

// ---- Locks: one thread

int lock_token = 0;
void* create_lock() {
    return &lock_token;
}
void destroy_lock(void*) {}
void take_lock(void*) {}
void drop_lock(void*) {}

// ---- The timer: no thread; the pass clock advances it

int start_timer_driver() {
    return 0;
}
void stop_timer_driver() {}

TIMER_DRIVER pass_clock_timer = {
    AL_ID('P', 'A', 'S', 'S'),
    empty_string,
    empty_string,
    "Pass clock",
    start_timer_driver,
    stop_timer_driver,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

_DRIVER_INFO timer_list[] = {{AL_ID('P', 'A', 'S', 'S'), &pass_clock_timer, TRUE}, {0, nullptr, 0}};
_DRIVER_INFO* timer_drivers() {
    return timer_list;
}

// The game's pass slot, as the real game's (1/260 s), in the library's timer units.
constexpr std::int64_t pass_slots_per_second = 260;
std::int64_t slots_advanced = 0;

// ---- Sound: the library's mixer into a buffer the page plays

constexpr int mix_block_frames = 1024;
int sound_rate = 44100;
std::vector<std::int16_t> mix_block(mix_block_frames * 2);
bool mixer_ready = false;

int detect_web_audio(int) {
    return TRUE;
}

// Filled in when the library starts (make_web_audio); its init sets its voice count.
DIGI_DRIVER web_audio;

int start_web_audio(int, int voices) {
    web_audio.voices = voices;
    if (_mixer_init(mix_block_frames * 2, sound_rate, TRUE, TRUE, &web_audio.voices) != 0)
        return -1;
    mixer_ready = true;
    return 0;
}

void stop_web_audio(int) {
    mixer_ready = false;
    _mixer_exit();
}

int no_mixer_volume(int) {
    return 0;
}
int mixer_volume() {
    return 255;
}
int block_size() {
    return mix_block_frames;
}

DIGI_DRIVER make_web_audio() {
    DIGI_DRIVER d{};
    d.id = AL_ID('W', 'E', 'B', 'A');
    d.name = d.desc = empty_string;
    d.ascii_name = "WebAudio";
    // The counts of the library's ALSA driver: the tune's synthesiser takes its voices from here
    // as on Linux.
    d.max_voices = MIXER_MAX_SFX;
    d.def_voices = MIXER_DEF_SFX;
    d.detect = detect_web_audio;
    d.init = start_web_audio;
    d.exit = stop_web_audio;
    d.set_mixer_volume = no_mixer_volume;
    d.get_mixer_volume = mixer_volume;
    d.buffer_size = block_size;
    d.init_voice = _mixer_init_voice;
    d.release_voice = _mixer_release_voice;
    d.start_voice = _mixer_start_voice;
    d.stop_voice = _mixer_stop_voice;
    d.loop_voice = _mixer_loop_voice;
    d.get_position = _mixer_get_position;
    d.set_position = _mixer_set_position;
    d.get_volume = _mixer_get_volume;
    d.set_volume = _mixer_set_volume;
    d.ramp_volume = _mixer_ramp_volume;
    d.stop_volume_ramp = _mixer_stop_volume_ramp;
    d.get_frequency = _mixer_get_frequency;
    d.set_frequency = _mixer_set_frequency;
    d.sweep_frequency = _mixer_sweep_frequency;
    d.stop_frequency_sweep = _mixer_stop_frequency_sweep;
    d.get_pan = _mixer_get_pan;
    d.set_pan = _mixer_set_pan;
    d.sweep_pan = _mixer_sweep_pan;
    d.stop_pan_sweep = _mixer_stop_pan_sweep;
    d.set_echo = _mixer_set_echo;
    d.set_tremolo = _mixer_set_tremolo;
    d.set_vibrato = _mixer_set_vibrato;
    return d;
}

_DRIVER_INFO digi_list[] = {{AL_ID('W', 'E', 'B', 'A'), &web_audio, TRUE}, {0, nullptr, 0}};
_DRIVER_INFO* digi_drivers() {
    return digi_list;
}
// The tune through the library's software synthesiser and the patch set beside the page.
_DRIVER_INFO midi_list[] = {{MIDI_DIGMID, &midi_digmid, TRUE}, {0, nullptr, 0}};
_DRIVER_INFO* midi_drivers() {
    return midi_list;
}

// ---- Devices: the page's events set them

bool waiting_for_key = false;
bool playing_back = false;
// The pointer in page pixels, with what is left of relative moves below one page pixel (in page
// pixels).
int pointer_x = 320;
int pointer_y = 240;
double pointer_rest_x = 0;
double pointer_rest_y = 0;
bool page_has_focus = true;

// A page pixel from a CSS offset, rounded down as screen_to_page rounds.
int css_to_page(double css, double scale) {
    return static_cast<int>(std::floor(css / scale));
}

constexpr int game_scancodes[] = {KEY_SPACE, KEY_LEFT, KEY_RIGHT, KEY_ESC, KEY_F1,
                                  KEY_F2,    KEY_F4,   KEY_F7,    KEY_F8};

} // namespace

// A page has no signals.
void platform_hold_quit_signals() {}

bool platform_install_system() {
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        return false;
    system_driver->create_mutex = create_lock;
    system_driver->destroy_mutex = destroy_lock;
    system_driver->lock_mutex = take_lock;
    system_driver->unlock_mutex = drop_lock;
    system_driver->timer_drivers = timer_drivers;
    system_driver->digi_drivers = digi_drivers;
    system_driver->midi_drivers = midi_drivers;
    web_audio = make_web_audio();
    // The patch set is served beside the page, which the page puts at the top of its files.
    set_config_string("sound", "patches", "/patches.dat");
    return true;
}

// Only the timer is a driver; the page's events set the keys, the pointer and the stick.
void platform_install_devices() {
    install_timer();
}

void platform_choose_display(const DisplayOptions&) {}

// On the page, under the game's other messages (the page shows what goes to standard error).
void platform_message(const std::string& text) {
    std::fputs(text.c_str(), stderr);
}

bool platform_set_graphics_mode() {
    return true;
}

int platform_install_sound() {
    return install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr);
}

namespace {

int due_ticks = 0;
void count_tick() {
    ++due_ticks;
}

} // namespace

void platform_start_timer() {
    install_int(count_tick, 1000);
}

int platform_take_due_ticks() {
    const int ticks = due_ticks;
    due_ticks = 0;
    return ticks;
}

// The library's timer advanced by one pass slot: the tune, the sound's sweeps and the
// once-a-second tick all run on the pass clock.
void platform_end_pass() {
    // Whole timer units from the start, so that no rounding piles up.
    const std::int64_t before = slots_advanced * TIMERS_PER_SECOND / pass_slots_per_second;
    ++slots_advanced;
    const std::int64_t after = slots_advanced * TIMERS_PER_SECOND / pass_slots_per_second;
    _handle_timer_tick(static_cast<int>(after - before));
}

int platform_pointer_x() {
    return pointer_x;
}

// The browser cannot move the pointer: the game's place for it holds until the player moves it.
void platform_position_mouse(int x, int y) {
    if (playing_back)
        return;
    pointer_x = x;
    pointer_y = y;
    pointer_rest_x = pointer_rest_y = 0;
}

void platform_wait_key() {
    if (!playing_back)
        waiting_for_key = true;
}

bool web_waiting_for_key() {
    return waiting_for_key;
}

void platform_play_back() {
    playing_back = true;
}

bool platform_escape_held() {
    return key[KEY_ESC] != 0;
}

// The page reports its focus (snoff_focus).
bool platform_has_focus() {
    return page_has_focus;
}

void platform_pause() {
    hold_sound();
    web_show_pause();
}

// The browser's loop does not wait: each animation frame asks whether the pause is over.
void platform_wait_while_paused() {}

// The browser's loop starts its clock again: the pause is neither played nor caught up.
void platform_resume() {
    release_sound();
    web_end_pause();
}

// A page is closed, not asked to end.
bool platform_quit_requested() {
    return false;
}

int platform_quit_status() {
    return 0;
}

// ---- Called by the page

void snoff_set_sound_rate(int rate) {
    if (rate >= 8000 && rate <= 192000)
        sound_rate = rate;
}

void snoff_key(int which, int down) {
    // Any key ends a wait for a key, as on Linux.
    if (down)
        waiting_for_key = false;
    if (which < 0 || which >= static_cast<int>(sizeof game_scancodes / sizeof game_scancodes[0]))
        return;
    key[game_scancodes[which]] = down ? 1 : 0;
}

void snoff_focus(int has) {
    page_has_focus = has != 0;
}

// The page's own scale is whole or not (below 1 on a phone); anything else is no scale.
bool usable_scale(double scale) {
    return std::isfinite(scale) && scale >= 0.01 && scale <= 1000;
}

void snoff_pointer_at(double x, double y, double scale) {
    if (!usable_scale(scale) || !std::isfinite(x) || !std::isfinite(y))
        return;
    pointer_x = css_to_page(std::clamp(x, -1e6, 1e6), scale);
    pointer_y = css_to_page(std::clamp(y, -1e6, 1e6), scale);
    pointer_rest_x = pointer_rest_y = 0;
}

void snoff_pointer_by(double dx, double dy, double scale) {
    if (!usable_scale(scale) || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    pointer_rest_x += std::clamp(dx, -1e6, 1e6) / scale;
    pointer_rest_y += std::clamp(dy, -1e6, 1e6) / scale;
    const double whole_x = std::trunc(pointer_rest_x);
    const double whole_y = std::trunc(pointer_rest_y);
    // Far past the page is as good as anywhere past it, and keeps the sums in range.
    pointer_x = std::clamp(pointer_x + static_cast<int>(whole_x), -1000000, 1000000);
    pointer_y = std::clamp(pointer_y + static_cast<int>(whole_y), -1000000, 1000000);
    pointer_rest_x -= whole_x;
    pointer_rest_y -= whole_y;
}

double snoff_pointer_css_x(double scale) {
    if (!usable_scale(scale))
        return 0;
    return (pointer_x + 0.5) * scale;
}

void snoff_buttons(int bits) {
    mouse_b = bits & 7;
    if (bits)
        waiting_for_key = false;
}

void snoff_gamepad(int present, int left, int right, int fire) {
    num_joysticks = present ? 1 : 0;
    joy[0].stick[0].axis[0].d1 = present && left;
    joy[0].stick[0].axis[0].d2 = present && right;
    joy[0].button[0].b = present && fire;
}

std::int16_t* snoff_mix() {
    if (!mixer_ready) {
        std::fill(mix_block.begin(), mix_block.end(), 0);
        return mix_block.data();
    }
    // Signed 16-bit frames, as WebAudio's float samples are signed.
    _mix_some_samples(reinterpret_cast<uintptr_t>(mix_block.data()), 0, TRUE);
    return mix_block.data();
}

int snoff_mix_frames() {
    return mix_block_frames;
}

int snoff_tune_position() {
    return midi_pos;
}
