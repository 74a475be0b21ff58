// The game's tune: 40 bars of A minor at 150 beats a minute (64 seconds), written to loop.
// Intro, theme, theme again with arpeggios, a driving middle, a half-time lift and an outro
// whose last bar turns back to the intro. Drums never stop, so the loop has no silent gap.
#include "tune.h"

#include <array>

#include "midi_file.h"

namespace {

constexpr std::int32_t ticks_per_beat = 96;
constexpr std::int32_t sixteenth = ticks_per_beat / 4;
constexpr std::int32_t bar_ticks = 16 * sixteenth;
constexpr std::int32_t bar_count = 40;
// 150 beats a minute: quick enough for a shooter, slow enough for the melody to read.
constexpr std::int32_t microseconds_per_beat = 400000;

// Notes come one tick after the channel set-up at tick 0: the library plays a note of tick 0
// before the volume given beside it, which made the first beat of every pass blare.
constexpr std::int32_t first_note_tick = 1;

constexpr std::int32_t bar_start(std::int32_t bar) {
    return first_note_tick + bar * bar_ticks;
}

// Channels and their General MIDI programs; all of them are in Debian's freepats.
constexpr std::int32_t lead_channel = 0;
constexpr std::int32_t bass_channel = 1;
constexpr std::int32_t harmony_channel = 2;
constexpr std::int32_t arpeggio_channel = 3;
constexpr std::int32_t drum_channel = 9;
constexpr std::int32_t lead_program = 80;    // square lead
constexpr std::int32_t bass_program = 38;    // synth bass 1
constexpr std::int32_t harmony_program = 48; // string ensemble
constexpr std::int32_t arpeggio_program = 5; // electric piano 2

// Percussion keys, all mapped in freepats' drum kit.
constexpr std::int32_t kick = 36;
constexpr std::int32_t snare = 38;
constexpr std::int32_t clap = 39;
constexpr std::int32_t closed_hat = 42;
constexpr std::int32_t open_hat = 46;
constexpr std::int32_t crash = 49;
constexpr std::int32_t ride = 51;
constexpr std::int32_t tom_high = 50;
constexpr std::int32_t tom_mid = 48;
constexpr std::int32_t tom_low = 45;
constexpr std::int32_t tom_floor = 41;

enum class Section { intro, theme, theme_again, drive, lift, outro };

struct Chord {
    std::int32_t bass;     // root in the bass register
    std::int32_t notes[3]; // close voicing around middle C
};

constexpr Chord a_minor{45, {57, 60, 64}};
constexpr Chord f_major{41, {57, 60, 65}};
constexpr Chord c_major{48, {55, 60, 64}};
constexpr Chord g_major{43, {55, 59, 62}};
constexpr Chord e_major{40, {56, 59, 64}};
constexpr Chord d_minor{38, {57, 62, 65}};
constexpr Chord e_minor{40, {55, 59, 64}};

// clang-format off
constexpr std::array<Chord, bar_count> chords{{
    a_minor, a_minor, f_major, g_major,                                // intro
    a_minor, f_major, c_major, g_major, a_minor, f_major, g_major, e_major, // theme
    a_minor, f_major, c_major, g_major, a_minor, f_major, g_major, e_major, // theme again
    d_minor, a_minor, d_minor, e_major, f_major, g_major, a_minor, e_major, // drive
    f_major, g_major, e_minor, a_minor, f_major, g_major, e_major, e_major, // lift
    a_minor, f_major, g_major, e_major,                                // outro
}};
// clang-format on

constexpr Section section_of(std::int32_t bar) {
    if (bar < 4)
        return Section::intro;
    if (bar < 12)
        return Section::theme;
    if (bar < 20)
        return Section::theme_again;
    if (bar < 28)
        return Section::drive;
    if (bar < 36)
        return Section::lift;
    return Section::outro;
}

// Last bar of a section: the drums fill into the next one.
constexpr bool is_fill_bar(std::int32_t bar) {
    return bar == 3 || bar == 11 || bar == 19 || bar == 27 || bar == 35 || bar == 39;
}

// A melody step: a note (0 for a rest) held for a number of sixteenths.
struct Step {
    std::int32_t note;
    std::int32_t sixteenths;
};

// The lead from bar 4 to the end; every bar adds up to 16 sixteenths.
// clang-format off
constexpr Step melody[] = {
    // theme
    {69, 2}, {76, 2}, {81, 4}, {79, 2}, {76, 2}, {72, 2}, {74, 2},         // bar 4, Am
    {72, 4}, {69, 2}, {72, 2}, {77, 4}, {76, 2}, {72, 2},                  // bar 5, F
    {76, 2}, {79, 2}, {84, 4}, {83, 2}, {79, 2}, {76, 2}, {79, 2},         // bar 6, C
    {74, 6}, {71, 2}, {67, 4}, {71, 2}, {74, 2},                           // bar 7, G
    {69, 2}, {72, 2}, {76, 2}, {81, 2}, {79, 2}, {81, 2}, {76, 4},         // bar 8, Am
    {77, 2}, {76, 2}, {72, 2}, {69, 2}, {72, 4}, {77, 4},                  // bar 9, F
    {79, 4}, {77, 2}, {76, 2}, {74, 4}, {71, 4},                           // bar 10, G
    {68, 2}, {71, 2}, {76, 2}, {80, 2}, {83, 8},                           // bar 11, E
    // theme again, answered higher
    {69, 2}, {76, 2}, {81, 4}, {79, 2}, {76, 2}, {72, 2}, {74, 2},         // bar 12, Am
    {72, 4}, {69, 2}, {72, 2}, {77, 4}, {76, 2}, {72, 2},                  // bar 13, F
    {76, 2}, {79, 2}, {84, 4}, {83, 2}, {79, 2}, {76, 2}, {79, 2},         // bar 14, C
    {74, 6}, {71, 2}, {67, 4}, {71, 2}, {74, 2},                           // bar 15, G
    {76, 2}, {81, 2}, {84, 4}, {83, 2}, {81, 2}, {79, 2}, {76, 2},         // bar 16, Am
    {77, 4}, {81, 4}, {84, 4}, {81, 4},                                    // bar 17, F
    {83, 2}, {81, 2}, {79, 2}, {77, 2}, {74, 4}, {79, 4},                  // bar 18, G
    {76, 8}, {80, 4}, {83, 4},                                             // bar 19, E
    // drive: running sixteenths
    {74, 2}, {77, 2}, {81, 2}, {86, 2}, {84, 2}, {81, 2}, {77, 2}, {81, 2}, // bar 20, Dm
    {76, 2}, {81, 2}, {84, 2}, {88, 2}, {86, 2}, {84, 2}, {81, 4},         // bar 21, Am
    {77, 2}, {81, 2}, {86, 4}, {84, 2}, {81, 2}, {77, 2}, {74, 2},         // bar 22, Dm
    {76, 4}, {80, 4}, {83, 4}, {86, 4},                                    // bar 23, E
    {84, 4}, {81, 2}, {77, 2}, {84, 4}, {86, 2}, {84, 2},                  // bar 24, F
    {83, 4}, {79, 2}, {74, 2}, {83, 4}, {84, 2}, {83, 2},                  // bar 25, G
    {81, 2}, {76, 2}, {72, 2}, {76, 2}, {81, 2}, {83, 2}, {84, 4},         // bar 26, Am
    {83, 2}, {80, 2}, {76, 2}, {71, 2}, {76, 8},                           // bar 27, E
    // lift: long notes over the arpeggios
    {81, 8}, {84, 8},                                                      // bar 28, F
    {83, 8}, {86, 8},                                                      // bar 29, G
    {79, 8}, {83, 4}, {88, 4},                                             // bar 30, Em
    {84, 12}, {83, 2}, {81, 2},                                            // bar 31, Am
    {81, 4}, {84, 4}, {89, 8},                                             // bar 32, F
    {88, 4}, {86, 4}, {83, 8},                                             // bar 33, G
    {80, 8}, {83, 8},                                                      // bar 34, E
    {88, 8}, {86, 4}, {83, 4},                                             // bar 35, E
    // outro, the theme's head once more
    {81, 4}, {76, 4}, {84, 4}, {81, 4},                                    // bar 36, Am
    {77, 4}, {81, 4}, {84, 8},                                             // bar 37, F
    {86, 4}, {83, 4}, {79, 4}, {83, 4},                                    // bar 38, G
    {80, 4}, {83, 4}, {76, 6}, {0, 2},                                     // bar 39, E
};
// clang-format on
constexpr std::int32_t melody_start_bar = 4;

constexpr std::int32_t melody_sixteenths() {
    std::int32_t total = 0;
    for (const Step& step : melody)
        total += step.sixteenths;
    return total;
}
static_assert(melody_sixteenths() == (bar_count - melody_start_bar) * 16,
              "the melody must fill the bars from its start to the loop point exactly");

void write_lead(MidiTrack& track) {
    std::int32_t tick = bar_start(melody_start_bar);
    for (const Step& step : melody) {
        const std::int32_t length = step.sixteenths * sixteenth;
        if (step.note != 0) {
            // Slightly detached notes keep the square lead crisp.
            const std::int32_t gate = length - (length > 2 * sixteenth ? 10 : 4);
            const std::int32_t accent = ((tick - first_note_tick) % (4 * sixteenth)) == 0 ? 8 : 0;
            add_note(track, lead_channel, tick, gate, step.note, 96 + accent);
        }
        tick += length;
    }
}

void write_bass(MidiTrack& track, std::int32_t bar) {
    const std::int32_t start = bar_start(bar);
    const std::int32_t root = chords[bar].bass;
    const Section section = section_of(bar);
    if (section == Section::lift) {
        // Syncopated: the bass pushes across the half-time drums.
        constexpr std::int32_t lengths[] = {3, 3, 2, 2, 2, 2, 2};
        constexpr std::int32_t offsets[] = {0, 0, 0, 12, 0, 7, 12};
        std::int32_t tick = start;
        for (std::int32_t i = 0; i < 7; ++i) {
            add_note(track, bass_channel, tick, lengths[i] * sixteenth - 6, root + offsets[i], 104);
            tick += lengths[i] * sixteenth;
        }
        return;
    }
    // Driving eighths; the drive section bounces between octaves.
    constexpr std::int32_t theme_offsets[] = {0, 0, 12, 0, 0, 12, 0, 7};
    constexpr std::int32_t drive_offsets[] = {0, 12, 0, 12, 0, 12, 0, 12};
    for (std::int32_t i = 0; i < 8; ++i) {
        const std::int32_t offset = section == Section::drive ? drive_offsets[i] : theme_offsets[i];
        const std::int32_t velocity = i % 2 == 0 ? 110 : 96;
        add_note(track, bass_channel, start + i * 2 * sixteenth, 2 * sixteenth - 8, root + offset,
                 velocity);
    }
}

void write_harmony(MidiTrack& track, std::int32_t bar) {
    const std::int32_t start = bar_start(bar);
    const Section section = section_of(bar);
    if (section == Section::intro && bar < 2)
        return;
    const bool stabs = section == Section::theme || section == Section::drive;
    for (std::int32_t note : chords[bar].notes) {
        if (stabs) {
            // Dotted-quarter, dotted-quarter, quarter: the push of the theme.
            add_note(track, harmony_channel, start, 5 * sixteenth, note, 84);
            add_note(track, harmony_channel, start + 6 * sixteenth, 5 * sixteenth, note, 80);
            add_note(track, harmony_channel, start + 12 * sixteenth, 3 * sixteenth, note, 80);
        } else {
            add_note(track, harmony_channel, start, bar_ticks - 8, note, 72);
        }
    }
}

void write_arpeggio(MidiTrack& track, std::int32_t bar) {
    const Section section = section_of(bar);
    if (section == Section::theme || section == Section::drive)
        return;
    const Chord& chord = chords[bar];
    const std::int32_t tones[6] = {chord.notes[0] + 12, chord.notes[1] + 12, chord.notes[2] + 12,
                                   chord.notes[0] + 24, chord.notes[1] + 24, chord.notes[2] + 24};
    constexpr std::int32_t pattern[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    const std::int32_t start = bar_start(bar);
    for (std::int32_t i = 0; i < 16; ++i) {
        const std::int32_t velocity = i % 4 == 0 ? 76 : 62;
        add_note(track, arpeggio_channel, start + i * sixteenth, sixteenth - 4,
                 tones[pattern[i % 8]], velocity);
    }
}

void hit(MidiTrack& track, std::int32_t bar, std::int32_t sixteenth_in_bar, std::int32_t key,
         std::int32_t velocity) {
    add_note(track, drum_channel, bar_start(bar) + sixteenth_in_bar * sixteenth, sixteenth, key,
             velocity);
}

void write_drums(MidiTrack& track, std::int32_t bar) {
    const Section section = section_of(bar);
    const bool fill = is_fill_bar(bar);
    const std::int32_t groove_end = fill ? 8 : 16;
    if (bar == 0 || bar == 4 || bar == 12 || bar == 20 || bar == 28 || bar == 36)
        hit(track, bar, 0, crash, 108);

    for (std::int32_t s = 0; s < groove_end; ++s) {
        switch (section) {
        case Section::intro:
            // Four on the floor; the snare joins in the second half.
            if (s % 4 == 0)
                hit(track, bar, s, kick, 112);
            if (bar >= 2 && (s == 4 || s == 12))
                hit(track, bar, s, snare, 104);
            if (s % 2 == 0)
                hit(track, bar, s, closed_hat, s % 4 == 0 ? 84 : 68);
            break;
        case Section::theme:
        case Section::theme_again:
        case Section::outro:
            if (s == 0 || s == 8 || s == 10)
                hit(track, bar, s, kick, 112);
            if (s == 4 || s == 12)
                hit(track, bar, s, snare, 106);
            if (s % 2 == 0)
                hit(track, bar, s, s == 14 ? open_hat : closed_hat, s % 4 == 0 ? 84 : 68);
            break;
        case Section::drive:
            if (s % 4 == 0)
                hit(track, bar, s, kick, 114);
            if (s == 4 || s == 12) {
                hit(track, bar, s, snare, 108);
                hit(track, bar, s, clap, 88);
            }
            hit(track, bar, s, s % 4 == 2 ? open_hat : closed_hat, s % 2 == 0 ? 80 : 60);
            break;
        case Section::lift:
            // Half time: the snare lands on beat three under the long melody notes.
            if (s == 0 || s == 6 || s == 10)
                hit(track, bar, s, kick, 110);
            if (s == 8)
                hit(track, bar, s, snare, 108);
            if (s % 2 == 0)
                hit(track, bar, s, ride, s % 4 == 0 ? 86 : 70);
            break;
        }
    }
    if (fill) {
        // Two beats of toms rolling down into the next section.
        constexpr std::int32_t toms[8] = {tom_high, tom_high, tom_mid,   tom_mid,
                                          tom_low,  tom_low,  tom_floor, tom_floor};
        hit(track, bar, 8, kick, 110);
        for (std::int32_t i = 0; i < 8; ++i)
            hit(track, bar, 8 + i, toms[i], 92 + 2 * i);
        hit(track, bar, 12, snare, 100);
        hit(track, bar, 15, snare, 112);
    }
}

// Channel volumes are scaled by this many 128ths: the library's synthesiser plays the tune
// loud enough to bury the game's effects, and to clip, at full channel volume.
constexpr std::int32_t music_level = 44;

MidiTrack part_track(std::int32_t channel, std::int32_t program, std::int32_t volume,
                     std::int32_t pan) {
    MidiTrack track;
    // Set again at tick 0 of every loop, so each pass starts from the same mix.
    if (program >= 0)
        add_program(track, channel, 0, program);
    add_controller(track, channel, 0, 7, volume * music_level / 128);
    add_controller(track, channel, 0, 10, pan);
    return track;
}

} // namespace

std::vector<std::uint8_t> make_tune() {
    MidiTrack conductor;
    add_tempo(conductor, 0, microseconds_per_beat);
    add_time_signature(conductor, 0, 4, 2);

    MidiTrack lead = part_track(lead_channel, lead_program, 96, 64);
    MidiTrack bass = part_track(bass_channel, bass_program, 112, 64);
    MidiTrack harmony = part_track(harmony_channel, harmony_program, 80, 80);
    MidiTrack arpeggio = part_track(arpeggio_channel, arpeggio_program, 76, 44);
    MidiTrack drums = part_track(drum_channel, -1, 110, 64);

    write_lead(lead);
    for (std::int32_t bar = 0; bar < bar_count; ++bar) {
        write_bass(bass, bar);
        write_harmony(harmony, bar);
        write_arpeggio(arpeggio, bar);
        write_drums(drums, bar);
    }
    return midi_bytes({conductor, lead, bass, harmony, arpeggio, drums}, ticks_per_beat,
                      bar_count * bar_ticks);
}
