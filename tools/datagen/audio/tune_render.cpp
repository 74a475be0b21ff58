// snoff-tunerender PATCHES TUNE SECONDS RATE OUT: plays a MIDI file through the library's software
// synthesiser (DIGMID) with the patch set PATCHES, headless and faster than real time, and writes
// the first SECONDS of the mix to OUT as raw signed 16-bit stereo frames at RATE. Nothing runs on
// a clock or a thread: each block of the mix advances the library's timer by exactly its own
// length, so the same files always give the same bytes, and two patch sets can be compared
// sample for sample. The voices are those of the game's sound drivers (the library's ALSA
// driver's counts), so the synthesiser gets as many voices as in the game.
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// ---- Locks: one thread

int lock_token = 0;
void* create_lock() {
    return &lock_token;
}
void destroy_lock(void*) {}
void take_lock(void*) {}
void drop_lock(void*) {}

// ---- The timer: no thread; each block of the mix advances it

int start_timer_driver() {
    return 0;
}
void stop_timer_driver() {}

TIMER_DRIVER block_clock = {
    AL_ID('B', 'L', 'K', 'C'),
    empty_string,
    empty_string,
    "Block clock",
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

_DRIVER_INFO timer_list[] = {{AL_ID('B', 'L', 'K', 'C'), &block_clock, TRUE}, {0, nullptr, 0}};
_DRIVER_INFO* timer_drivers() {
    return timer_list;
}

// ---- Sound: the library's mixer into a buffer

// Blocks of 10 ms: the steps in which the game's own sound thread mixes.
int mix_rate = 44100;
int block_frames = 441;

int detect_buffer(int) {
    return TRUE;
}

DIGI_DRIVER buffer_driver;

int start_buffer(int, int voices) {
    buffer_driver.voices = voices;
    return _mixer_init(block_frames * 2, mix_rate, TRUE, TRUE, &buffer_driver.voices);
}

void stop_buffer(int) {
    _mixer_exit();
}

int no_mixer_volume(int) {
    return 0;
}
int mixer_volume() {
    return 255;
}
int block_size() {
    return block_frames;
}

DIGI_DRIVER make_buffer_driver() {
    DIGI_DRIVER d{};
    d.id = AL_ID('B', 'U', 'F', 'F');
    d.name = d.desc = empty_string;
    d.ascii_name = "Buffer";
    d.max_voices = MIXER_MAX_SFX;
    d.def_voices = MIXER_DEF_SFX;
    d.detect = detect_buffer;
    d.init = start_buffer;
    d.exit = stop_buffer;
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

_DRIVER_INFO digi_list[] = {{AL_ID('B', 'U', 'F', 'F'), &buffer_driver, TRUE}, {0, nullptr, 0}};
_DRIVER_INFO* digi_drivers() {
    return digi_list;
}
_DRIVER_INFO midi_list[] = {{MIDI_DIGMID, &midi_digmid, TRUE}, {0, nullptr, 0}};
_DRIVER_INFO* midi_drivers() {
    return midi_list;
}

// The timer's units from the start to the end of block `block`, so no rounding piles up.
std::int64_t timer_units_at(std::int64_t block) {
    return block * block_frames * TIMERS_PER_SECOND / mix_rate;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: snoff-tunerender PATCHES TUNE SECONDS RATE OUT\n");
        return 2;
    }
    const double seconds = std::atof(argv[3]);
    mix_rate = std::atoi(argv[4]);
    block_frames = mix_rate / 100;
    if (seconds <= 0.0 || mix_rate < 8000 || mix_rate > 192000) {
        std::fprintf(stderr, "snoff-tunerender: bad length or rate\n");
        return 2;
    }
    // The library takes a patch set it cannot open for an empty one, and plays silence.
    std::error_code error;
    const std::string patches = std::filesystem::absolute(argv[1], error).string();
    if (std::FILE* file = std::fopen(patches.c_str(), "rb")) {
        std::fclose(file);
    } else {
        std::fprintf(stderr, "snoff-tunerender: cannot read %s\n", argv[1]);
        return 1;
    }
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
        std::fprintf(stderr, "snoff-tunerender: the library did not start\n");
        return 1;
    }
    system_driver->create_mutex = create_lock;
    system_driver->destroy_mutex = destroy_lock;
    system_driver->lock_mutex = take_lock;
    system_driver->unlock_mutex = drop_lock;
    system_driver->timer_drivers = timer_drivers;
    system_driver->digi_drivers = digi_drivers;
    system_driver->midi_drivers = midi_drivers;
    buffer_driver = make_buffer_driver();
    // No allegro.cfg of the machine's: the library's defaults, as the game has them, and this
    // patch set only.
    set_config_data("", 0);
    const std::string setting = "[sound]\npatches = " + patches + "\n";
    override_config_data(setting.c_str(), static_cast<int>(setting.size()));

    install_timer();
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0 ||
        midi_driver->id != MIDI_DIGMID) {
        std::fprintf(stderr, "snoff-tunerender: no synthesiser: %s\n", allegro_error);
        return 1;
    }
    MIDI* tune = load_midi(argv[2]);
    if (tune == nullptr) {
        std::fprintf(stderr, "snoff-tunerender: cannot read %s\n", argv[2]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[5], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "snoff-tunerender: cannot write %s\n", argv[5]);
        return 1;
    }
    // As the game plays it: looping.
    if (play_midi(tune, TRUE) != 0) {
        std::fprintf(stderr, "snoff-tunerender: the synthesiser cannot play %s\n", argv[2]);
        return 1;
    }
    std::vector<std::int16_t> block(block_frames * 2);
    const std::int64_t blocks = static_cast<std::int64_t>(seconds * 100.0 + 0.5);
    for (std::int64_t b = 0; b < blocks; ++b) {
        _handle_timer_tick(static_cast<int>(timer_units_at(b + 1) - timer_units_at(b)));
        _mix_some_samples(reinterpret_cast<uintptr_t>(block.data()), 0, TRUE);
        if (std::fwrite(block.data(), sizeof block[0], block.size(), out) != block.size()) {
            std::fprintf(stderr, "snoff-tunerender: cannot write %s\n", argv[5]);
            return 1;
        }
    }
    stop_midi();
    destroy_midi(tune);
    return std::fclose(out) == 0 ? 0 : 1;
}
END_OF_MAIN()
