// snoff-audiocheck DATAFILE OBJECT SECONDS [TUNE]: plays one sample or tune of a data file the
// way the game does, then waits, so a captured sound device output can be measured. With TUNE,
// the tune plays first and the sample joins it, as in the game. OBJECT PLAY with TUNE: the tune
// with the effects of busy play over it (the player firing all the time, enemies shooting and
// bursting, now and then a full charge, a capsule, a new wave) for SECONDS.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The game starts every sample at this volume, centred, at its own pitch.
constexpr int sound_volume = 180;

// One effect of the play pattern: its sample, first start and period, in tenths of a second.
struct Cue {
    const char* sample;
    int first;
    int period;
};
constexpr Cue play_cues[] = {
    {"SHOT_WAV", 0, 3},          {"ENEMY_FIRE_WAV", 5, 12}, {"EXPLOSION_WAV", 10, 20},
    {"CHARGE_FULL_WAV", 25, 60}, {"BONUS_WAV", 45, 150},    {"WAVE_WAV", 75, 300},
    {"RESPAWN_WAV", 115, 300},
};

DATAFILE* find_object(DATAFILE* data, const char* name) {
    for (DATAFILE* object = data; object->type != DAT_END; ++object) {
        if (std::strcmp(get_datafile_property(object, DAT_NAME), name) == 0)
            return object;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: snoff-audiocheck DATAFILE OBJECT SECONDS [TUNE]\n");
        return 2;
    }
    const double seconds = std::atof(argv[3]);
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
        std::fprintf(stderr, "snoff-audiocheck: no system driver (is DISPLAY set?)\n");
        return 1;
    }
    install_timer();
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0) {
        std::fprintf(stderr, "snoff-audiocheck: no sound: %s\n", allegro_error);
        return 1;
    }
    // The description names the sample format the capture is in.
    std::printf("%s\n", digi_driver->desc);
    std::printf("digi %s, midi %s, mixer %d Hz %d bit %d channels, %d voices, %d for midi\n",
                digi_driver->name, midi_driver->name, get_mixer_frequency(), get_mixer_bits(),
                get_mixer_channels(), get_mixer_voices(), midi_driver->voices);

    DATAFILE* data = load_datafile(argv[1]);
    if (data == nullptr) {
        std::fprintf(stderr, "snoff-audiocheck: cannot read %s\n", argv[1]);
        return 1;
    }
    if (std::strcmp(argv[2], "PLAY") == 0 && argc == 5) {
        DATAFILE* tune = find_object(data, argv[4]);
        if (tune == nullptr || tune->type != DAT_MIDI) {
            std::fprintf(stderr, "snoff-audiocheck: no tune %s\n", argv[4]);
            return 1;
        }
        play_midi(static_cast<MIDI*>(tune->dat), 1);
        for (int tenth = 0; tenth < static_cast<int>(seconds * 10.0); ++tenth) {
            for (const Cue& cue : play_cues) {
                DATAFILE* effect = find_object(data, cue.sample);
                if (effect && tenth >= cue.first && (tenth - cue.first) % cue.period == 0)
                    play_sample(static_cast<SAMPLE*>(effect->dat), sound_volume, 127, 1000, 0);
            }
            rest(100);
        }
        unload_datafile(data);
        return 0;
    }
    DATAFILE* object = find_object(data, argv[2]);
    if (object == nullptr) {
        std::fprintf(stderr, "snoff-audiocheck: no object %s\n", argv[2]);
        return 1;
    }
    if (argc == 5) {
        DATAFILE* tune = find_object(data, argv[4]);
        if (tune == nullptr || tune->type != DAT_MIDI) {
            std::fprintf(stderr, "snoff-audiocheck: no tune %s\n", argv[4]);
            return 1;
        }
        play_midi(static_cast<MIDI*>(tune->dat), 1);
        rest(1000);
    }
    if (object->type == DAT_MIDI) {
        play_midi(static_cast<MIDI*>(object->dat), 1);
    } else if (object->type == DAT_SAMPLE) {
        SAMPLE* sample = static_cast<SAMPLE*>(object->dat);
        std::printf("sample %d bit, %d Hz, %lu frames\n", sample->bits, sample->freq,
                    static_cast<unsigned long>(sample->len));
        // A voice of -1 would mean the tune left no voice for the effect.
        std::printf("voice %d\n", play_sample(sample, sound_volume, 127, 1000, 0));
    } else {
        std::fprintf(stderr, "snoff-audiocheck: %s is neither a sample nor a tune\n", argv[2]);
        return 1;
    }
    rest(static_cast<unsigned int>(seconds * 1000.0));
    unload_datafile(data);
    return 0;
}
END_OF_MAIN()
