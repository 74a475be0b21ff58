// Standard MIDI file writer for the game's tune: one track per part, each closed at the
// same loop length so the library's looping player restarts it on the beat.
#pragma once

#include <cstdint>
#include <vector>

// One channel message or meta event at an absolute tick.
struct MidiEvent {
    std::int32_t tick;
    // Events on one tick go out in this rank: note-offs first, then set-up, then note-ons.
    std::int32_t rank;
    std::vector<std::uint8_t> data;
};

// Events of one track; the file's own order is made when it is written.
struct MidiTrack {
    std::vector<MidiEvent> events;
};

// A note of `length` ticks on `channel` (0 to 15; 9 is percussion).
void add_note(MidiTrack& track, std::int32_t channel, std::int32_t tick, std::int32_t length,
              std::int32_t note, std::int32_t velocity);

// Selects the General MIDI program of a channel.
void add_program(MidiTrack& track, std::int32_t channel, std::int32_t tick, std::int32_t program);

// Sets a controller, such as 7 (volume) or 10 (pan).
void add_controller(MidiTrack& track, std::int32_t channel, std::int32_t tick,
                    std::int32_t controller, std::int32_t value);

// Sets the tempo in microseconds per quarter note.
void add_tempo(MidiTrack& track, std::int32_t tick, std::int32_t microseconds_per_beat);

// Sets the time signature: beats a bar and the beat as a power of two (2 for quarters).
void add_time_signature(MidiTrack& track, std::int32_t tick, std::int32_t beats,
                        std::int32_t beat_power);

// Appends a variable-length quantity (7 bits a byte, high bit set on all but the last).
void put_vlq(std::vector<std::uint8_t>& out, std::uint32_t value);

// A format 1 file of all tracks, each ending at end_tick.
std::vector<std::uint8_t> midi_bytes(const std::vector<MidiTrack>& tracks,
                                     std::int32_t ticks_per_beat, std::int32_t end_tick);
