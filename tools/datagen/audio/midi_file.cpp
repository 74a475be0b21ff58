// Builds the bytes of a standard MIDI file from per-track event lists.
#include "midi_file.h"

#include <algorithm>

namespace {

// Order of events that share a tick: releases first, so a repeated key is free before it is struck
// again, then setup, so a note starting on that tick already has its program and controllers.
constexpr std::int32_t rank_note_off = 0;
constexpr std::int32_t rank_setup = 1;
constexpr std::int32_t rank_note_on = 2;

// Keeps the low eight bits without clamping. MIDI data bytes must stay within 0 to 127, since a
// set high bit would be read as a status byte.
std::uint8_t byte_of(std::int32_t value) {
    return static_cast<std::uint8_t>(value & 0xff);
}

void put_u32_be(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

} // namespace

// Calls may come in any tick order, because midi_bytes sorts. The channel runs from 0 to 15, and a
// velocity of 0 would turn the strike into a release.
void add_note(MidiTrack& track, std::int32_t channel, std::int32_t tick, std::int32_t length,
              std::int32_t note, std::int32_t velocity) {
    track.events.push_back(
        {tick, rank_note_on, {byte_of(0x90 | channel), byte_of(note), byte_of(velocity)}});
    // Note-on with velocity 0 as the note-off: the usual running-status form.
    track.events.push_back(
        {tick + length, rank_note_off, {byte_of(0x90 | channel), byte_of(note), 0}});
}

void add_program(MidiTrack& track, std::int32_t channel, std::int32_t tick, std::int32_t program) {
    track.events.push_back({tick, rank_setup, {byte_of(0xc0 | channel), byte_of(program)}});
}

void add_controller(MidiTrack& track, std::int32_t channel, std::int32_t tick,
                    std::int32_t controller, std::int32_t value) {
    track.events.push_back(
        {tick, rank_setup, {byte_of(0xb0 | channel), byte_of(controller), byte_of(value)}});
}

// The tempo is a 24-bit number, high byte first: 500000 becomes 0x07 0xa1 0x20.
void add_tempo(MidiTrack& track, std::int32_t tick, std::int32_t microseconds_per_beat) {
    track.events.push_back({tick,
                            rank_setup,
                            {0xff, 0x51, 0x03, byte_of(microseconds_per_beat >> 16),
                             byte_of(microseconds_per_beat >> 8), byte_of(microseconds_per_beat)}});
}

// beat_power is the exponent of the note value: 4/4 is passed as 4 and 2, 6/8 as 6 and 3.
void add_time_signature(MidiTrack& track, std::int32_t tick, std::int32_t beats,
                        std::int32_t beat_power) {
    // 24 MIDI clocks a metronome click, 8 thirty-second notes a quarter: the usual values.
    track.events.push_back(
        {tick, rank_setup, {0xff, 0x58, 0x04, byte_of(beats), byte_of(beat_power), 24, 8}});
}

// Splits the value into seven-bit groups from the low end, then writes them in reverse, with the
// high bit set on each but the last. 0x2000 splits into 0x00 and 0x40 and is written as 0xc0 0x00.
void put_vlq(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t groups[5];
    std::int32_t count = 0;
    do {
        groups[count] = static_cast<std::uint8_t>(value & 0x7f);
        ++count;
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        --count;
        out.push_back(static_cast<std::uint8_t>(groups[count] | 0x80));
    }
    out.push_back(groups[0]);
}

std::vector<std::uint8_t> midi_bytes(const std::vector<MidiTrack>& tracks,
                                     std::int32_t ticks_per_beat, std::int32_t end_tick) {
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    out.push_back(byte_of(static_cast<std::int32_t>(tracks.size()) >> 8));
    out.push_back(byte_of(static_cast<std::int32_t>(tracks.size())));
    out.push_back(byte_of(ticks_per_beat >> 8));
    out.push_back(byte_of(ticks_per_beat));

    for (const MidiTrack& track : tracks) {
        std::vector<MidiEvent> events = track.events;
        // Sorts a copy, so the caller's track keeps its order. Being stable, the sort leaves setup
        // events of one tick in the order they were added.
        std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
            if (a.tick != b.tick)
                return a.tick < b.tick;
            return a.rank < b.rank;
        });
        std::vector<std::uint8_t> body;
        std::int32_t now = 0;
        for (const MidiEvent& event : events) {
            // Anything past the loop point would be cut off when the tune restarts.
            const std::int32_t tick = std::min(event.tick, end_tick);
            // Sorted ticks keep the difference from going negative, provided the first is not
            // below 0; a negative one would wrap to a huge delay.
            put_vlq(body, static_cast<std::uint32_t>(tick - now));
            now = tick;
            body.insert(body.end(), event.data.begin(), event.data.end());
        }
        // The end-of-track delay keeps the final rest, so the loop lands on the beat.
        put_vlq(body, static_cast<std::uint32_t>(end_tick - now));
        body.insert(body.end(), {0xff, 0x2f, 0x00});

        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        // The chunk length comes before the events, so they are gathered in body first.
        put_u32_be(out, static_cast<std::uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}
