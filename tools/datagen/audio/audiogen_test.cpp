// Tests of the sound and tune generator: the file formats it writes, the levels of the seven
// effects and the properties the game needs from its looping tune.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "midi_file.h"
#include "sounds.h"
#include "synth.h"
#include "tune.h"

namespace {

// ---- a small reader for what midi_bytes writes ----

struct Note {
    std::int32_t channel;
    std::int32_t key;
    std::int32_t on_tick;
    std::int32_t off_tick; // -1 while no note-off was seen
};

struct ParsedTune {
    std::int32_t format = -1;
    std::int32_t division = 0;
    // Stays at the MIDI default of half a second a beat, 120 beats a minute, unless a tempo event
    // replaces it.
    std::int32_t microseconds_per_beat = 500000;
    std::vector<std::int32_t> track_ends;
    std::vector<Note> notes;
    std::set<std::int32_t> programs;
    std::vector<std::int32_t> setup_ticks; // ticks of program and controller changes
};

// Reads one variable-length quantity and leaves the cursor on the byte after it. A set high bit
// says another byte follows, and the low seven bits of each are appended: 0x81 0x00 gives (1 << 7)
// | 0 = 128.
std::uint32_t read_vlq(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
    std::uint32_t value = 0;
    std::uint8_t byte = 0;
    do {
        byte = bytes.at(at);
        ++at;
        value = (value << 7) | (byte & 0x7f);
    } while ((byte & 0x80) != 0);
    return value;
}

std::uint32_t read_be(const std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t n) {
    std::uint32_t value = 0;
    for (std::int32_t i = 0; i < n; ++i)
        value = (value << 8) | bytes.at(at + i);
    return value;
}

// Walks the file track by track, summing delta times into absolute ticks that start from zero
// again in each track. A failed expectation is recorded without stopping the parse.
ParsedTune parse_midi(const std::vector<std::uint8_t>& bytes) {
    ParsedTune tune;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MThd");
    tune.format = static_cast<std::int32_t>(read_be(bytes, 8, 2));
    const std::uint32_t track_count = read_be(bytes, 10, 2);
    tune.division = static_cast<std::int32_t>(read_be(bytes, 12, 2));
    std::size_t at = 14;
    for (std::uint32_t t = 0; t < track_count; ++t) {
        EXPECT_EQ(std::string(bytes.begin() + at, bytes.begin() + at + 4), "MTrk");
        // The length field leaves out the eight bytes of tag and length, so end is the index just
        // past this track's events.
        const std::size_t end = at + 8 + read_be(bytes, at + 4, 4);
        at += 8;
        std::int32_t tick = 0;
        std::uint8_t status = 0;
        bool ended = false;
        while (at < end && !ended) {
            tick += static_cast<std::int32_t>(read_vlq(bytes, at));
            // Running status: a byte with a clear high bit is already the first data byte, so the
            // cursor stays put and the previous status applies.
            if (bytes.at(at) & 0x80) {
                status = bytes.at(at);
                ++at;
            }
            if (status == 0xff) {
                const std::uint8_t type = bytes.at(at);
                ++at;
                const std::uint32_t length = read_vlq(bytes, at);
                if (type == 0x51)
                    tune.microseconds_per_beat = static_cast<std::int32_t>(read_be(bytes, at, 3));
                if (type == 0x2f) {
                    tune.track_ends.push_back(tick);
                    ended = true;
                }
                at += length;
                continue;
            }
            const std::int32_t channel = status & 0x0f;
            const std::int32_t kind = status & 0xf0;
            const std::int32_t a = bytes.at(at);
            // Program change and channel pressure carry one data byte, the channel messages
            // handled below two; a wrong step would misread the rest of the track.
            if (kind == 0xc0 || kind == 0xd0) {
                at += 1;
                if (kind == 0xc0) {
                    tune.programs.insert(a);
                    tune.setup_ticks.push_back(tick);
                }
                continue;
            }
            const std::int32_t b = bytes.at(at + 1);
            at += 2;
            if (kind == 0xb0)
                tune.setup_ticks.push_back(tick);
            const bool on = kind == 0x90 && b > 0;
            const bool off = kind == 0x80 || (kind == 0x90 && b == 0);
            if (on)
                tune.notes.push_back({channel, a, tick, -1});
            if (off) {
                // Closes the oldest open note of that key.
                for (Note& note : tune.notes) {
                    if (note.channel == channel && note.key == a && note.off_tick < 0) {
                        note.off_tick = tick;
                        break;
                    }
                }
            }
        }
        EXPECT_TRUE(ended) << "track " << t << " has no end-of-track event";
        EXPECT_EQ(at, end) << "track " << t << " length disagrees with its events";
        // Continues from the declared length even after a mismatch, so the next track header is
        // still looked for where the file says it is.
        at = end;
    }
    return tune;
}

// Applies the tempo parsed last to the whole tune: 96 ticks at 96 a beat and 500000 microseconds
// give 0.5 s. Converting to double first keeps the product out of 32-bit arithmetic.
double seconds_of(const ParsedTune& tune, std::int32_t tick) {
    return static_cast<double>(tick) * tune.microseconds_per_beat / tune.division / 1e6;
}

// ---- freepats: what Debian's patch set actually maps ----

struct PatchSet {
    std::set<std::int32_t> programs;
    std::set<std::int32_t> drum_keys;
};

// Collects the leading number of each line that starts with a digit. Numbers after a "drumset"
// line are drum keys, those after a "bank" line, or before either, are programs. An unreadable
// file yields empty sets, which the caller has to check for.
PatchSet read_freepats(const std::string& path) {
    PatchSet set;
    std::ifstream file(path);
    std::string line;
    bool drums = false;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first))
            continue;
        if (first == "drumset")
            drums = true;
        else if (first == "bank")
            drums = false;
        else if (std::isdigit(static_cast<unsigned char>(first[0])))
            (drums ? set.drum_keys : set.programs).insert(std::stoi(first));
    }
    return set;
}

// ---- the tune ----

class Tune : public ::testing::Test {
  protected:
    // Runs once for the suite, so the tests share one generated and parsed tune and must leave it
    // unchanged.
    static void SetUpTestSuite() {
        bytes = new std::vector<std::uint8_t>(make_tune());
        tune = new ParsedTune(parse_midi(*bytes));
    }
    static void TearDownTestSuite() {
        delete tune;
        delete bytes;
    }
    static std::vector<std::uint8_t>* bytes;
    static ParsedTune* tune;
};

std::vector<std::uint8_t>* Tune::bytes = nullptr;
ParsedTune* Tune::tune = nullptr;

TEST_F(Tune, IsAFormat1FileWhoseTracksAllEndOnTheLoopPoint) {
    EXPECT_EQ(tune->format, 1);
    ASSERT_FALSE(tune->track_ends.empty());
    for (std::int32_t end : tune->track_ends)
        EXPECT_EQ(end, tune->track_ends.front());
}

TEST_F(Tune, LastsAtLeastAMinute) {
    EXPECT_GE(seconds_of(*tune, tune->track_ends.front()), 60.0);
}

TEST_F(Tune, EveryNoteEndsBeforeTheLoopRestarts) {
    for (const Note& note : tune->notes) {
        // A note that was never released still has an off tick of -1, which is below its start and
        // fails here.
        EXPECT_GE(note.off_tick, note.on_tick) << "key " << note.key << " never ends";
        EXPECT_LE(note.off_tick, tune->track_ends.front());
    }
}

// The library plays notes of tick 0 before the volume set beside them, at full loudness.
TEST_F(Tune, NoNoteStartsBeforeTheChannelsAreSetUp) {
    const std::int32_t last_setup =
        *std::max_element(tune->setup_ticks.begin(), tune->setup_ticks.end());
    for (const Note& note : tune->notes)
        EXPECT_GT(note.on_tick, last_setup);
}

TEST_F(Tune, SoundsWithinTheFirstSecondAndNeverPausesTwoSecondsAcrossTheLoop) {
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;
    for (const Note& note : tune->notes)
        spans.emplace_back(note.on_tick, note.off_tick);
    std::sort(spans.begin(), spans.end());
    ASSERT_FALSE(spans.empty());
    EXPECT_LT(seconds_of(*tune, spans.front().first), 1.0);
    // Sweeps the notes by start tick, keeping the furthest end seen so far, so a short note inside
    // a long one opens no false gap. With spans 0-96, 10-20 and 150-200 the gap is 150 - 96 = 54
    // ticks, not 130.
    std::int32_t sounding_until = spans.front().second;
    std::int32_t longest = 0;
    for (const auto& span : spans) {
        longest = std::max(longest, span.first - sounding_until);
        sounding_until = std::max(sounding_until, span.second);
    }
    // From the last note of one pass to the first note of the next.
    longest = std::max(longest, tune->track_ends.front() - sounding_until + spans.front().first);
    EXPECT_LE(seconds_of(*tune, longest), 2.0);
}

TEST_F(Tune, PlaysBassLeadHarmonyAndDrumsOnChannelTen) {
    std::set<std::int32_t> channels;
    for (const Note& note : tune->notes)
        channels.insert(note.channel);
    EXPECT_GE(channels.size(), 4u);
    // Channels count from 0 in the file, so 9 is the tenth, which General MIDI reserves for
    // percussion.
    EXPECT_EQ(channels.count(9), 1u);
}

TEST_F(Tune, UsesOnlyInstrumentsThatFreepatsMaps) {
    const PatchSet freepats = read_freepats(SNOFF_FREEPATS_CFG);
    ASSERT_FALSE(freepats.programs.empty()) << "cannot read " << SNOFF_FREEPATS_CFG;
    // Programs are looked up whatever channel they were sent on. On the drum channel the key picks
    // the instrument, so the notes there are checked one by one as well.
    for (std::int32_t program : tune->programs)
        EXPECT_EQ(freepats.programs.count(program), 1u) << "program " << program;
    for (const Note& note : tune->notes) {
        if (note.channel == 9) {
            EXPECT_EQ(freepats.drum_keys.count(note.key), 1u) << "drum key " << note.key;
        }
    }
}

TEST_F(Tune, IsTheSameOnEveryRun) {
    EXPECT_EQ(make_tune(), *bytes);
}

// ---- the MIDI writer ----

TEST(MidiFile, WritesVariableLengthQuantities) {
    // The cases sit on both sides of the points where a byte is added: 0x7f fits in seven bits,
    // 0x80 needs two groups, 0x4000 three. 0x0fffffff is the largest value the MIDI format allows.
    const struct {
        std::uint32_t value;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {0, {0x00}},
        {0x7f, {0x7f}},
        {0x80, {0x81, 0x00}},
        {0x2000, {0xc0, 0x00}},
        {0x3fff, {0xff, 0x7f}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x0fffffff, {0xff, 0xff, 0xff, 0x7f}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out;
        put_vlq(out, c.value);
        EXPECT_EQ(out, c.bytes) << "value " << c.value;
    }
}

// A repeated note must be released before it is struck again, or the player drops it.
TEST(MidiFile, ReleasesANoteBeforeStrikingItAgainOnTheSameTick) {
    // The release of the first note and the strike of the second both fall on tick 96. Adding them
    // in reverse order leaves it to midi_bytes to sort the events.
    MidiTrack track;
    add_note(track, 0, 96, 96, 60, 100); // second, added first
    add_note(track, 0, 0, 96, 60, 100);
    const ParsedTune parsed = parse_midi(midi_bytes({track}, 96, 384));
    ASSERT_EQ(parsed.notes.size(), 2u);
    EXPECT_EQ(parsed.notes[0].on_tick, 0);
    EXPECT_EQ(parsed.notes[0].off_tick, 96);
    EXPECT_EQ(parsed.notes[1].on_tick, 96);
    EXPECT_EQ(parsed.notes[1].off_tick, 192);
}

TEST(MidiFile, CutsNotesThatWouldRingPastTheLoopPoint) {
    MidiTrack track;
    // The note would end at 300 + 200 = 500; its release is moved to 384, and the track end
    // follows with a delay of zero.
    add_note(track, 0, 300, 200, 60, 100);
    const ParsedTune parsed = parse_midi(midi_bytes({track}, 96, 384));
    ASSERT_EQ(parsed.notes.size(), 1u);
    EXPECT_EQ(parsed.notes[0].off_tick, 384);
    EXPECT_EQ(parsed.track_ends, std::vector<std::int32_t>{384});
}

// ---- the WAV writer and level control ----

TEST(Wav, WritesA16BitMonoPcmHeader) {
    const std::vector<std::uint8_t> bytes = wav_bytes(Signal(100, 0.0f));
    ASSERT_EQ(bytes.size(), 44u + 200u);
    auto u16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(u16(at)) |
               (static_cast<std::uint32_t>(u16(at + 2)) << 16);
    };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(u32(4), 36u + 200u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1); // PCM
    EXPECT_EQ(u16(22), 1); // mono
    EXPECT_EQ(u32(24), static_cast<std::uint32_t>(sample_rate));
    EXPECT_EQ(u16(34), 16); // bits
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(u32(40), 200u);
}

TEST(Wav, ClampsValuesOutsideTheRangeInsteadOfWrappingRound) {
    // Full scale is 32767 in both directions, so -1.0 gives -32767, and -32768 appears only when a
    // value below the range is clamped.
    const struct {
        float value;
        std::int16_t stored;
    } cases[] = {{0.0f, 0}, {1.0f, 32767}, {1.5f, 32767}, {-1.0f, -32767}, {-3.0f, -32768}};
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes = wav_bytes(Signal{c.value});
        const std::int16_t stored = static_cast<std::int16_t>(bytes[44] | (bytes[45] << 8));
        EXPECT_EQ(stored, c.stored) << "value " << c.value;
    }
}

TEST(Normalise, BringsQuietAndSpikySignalsToTheLoudnessUnderTheLimit) {
    // A sine of peak 0.01 has an RMS near 0.0071. Raising that to 0.3 takes a gain of about 42 and
    // a peak near 0.42, so the limit of 0.9 does not get in the way.
    Signal quiet(static_cast<std::size_t>(samples_for(0.2)));
    for (std::size_t i = 0; i < quiet.size(); ++i)
        quiet[i] = 0.01f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    // One full-scale sample in 50 gives an RMS near 0.14; reaching 0.3 would push the peaks past
    // 2. The limit wins here, which is why the loudness target is checked for the quiet signal
    // alone.
    Signal spiky(quiet.size(), 0.001f);
    for (std::size_t i = 0; i < spiky.size(); i += 50)
        spiky[i] = 1.0f;
    for (Signal* signal : {&quiet, &spiky}) {
        normalise(*signal, 0.3f, 0.9f);
        EXPECT_LE(peak_of(*signal), 0.9f);
        EXPECT_GT(loud_rms_of(*signal), 0.0f);
    }
    EXPECT_NEAR(loud_rms_of(quiet), 0.3f, 0.01f);
}

// ---- the seven effects ----

struct Effect {
    const char* name;
    Signal (*make)();
    double longest_seconds;
};

constexpr Effect effects[] = {
    {"explosion", make_explosion, 1.5},
    {"respawn", make_respawn, 1.5},
    {"enemy_fire", make_enemy_fire, 0.4},
    {"charge_full", make_charge_full, 1.0},
    {"shot", make_shot, 0.15},
    {"bonus", make_bonus, 1.0},
    {"wave", make_wave, 2.0},
};

void PrintTo(const Effect& effect, std::ostream* out) {
    *out << effect.name;
}

class Effects : public ::testing::TestWithParam<Effect> {};

TEST_P(Effects, StartAtOnceStayUnderFullScaleAndEndWithoutAClick) {
    const Signal signal = GetParam().make();
    ASSERT_FALSE(signal.empty());
    EXPECT_LE(signal.size(), static_cast<std::size_t>(samples_for(GetParam().longest_seconds)));
    EXPECT_LE(peak_of(signal), 0.9f);
    // Audible within 10 ms of the event.
    const Signal opening(signal.begin(), signal.begin() + samples_for(0.01));
    EXPECT_GT(peak_of(opening), 0.05f);
    // Silent (below -60 dBFS) over the last 5 ms, so the mixer drops the voice without a click.
    const Signal ending(signal.end() - samples_for(0.005), signal.end());
    EXPECT_LT(peak_of(ending), 0.001f);
}

TEST_P(Effects, AreTheSameOnEveryRun) {
    // Renders the effect twice in one process, so a generator that carried random state from one
    // call to the next would fail here. The comparison is of the encoded 16-bit samples.
    EXPECT_EQ(wav_bytes(GetParam().make()), wav_bytes(GetParam().make()));
}

INSTANTIATE_TEST_SUITE_P(AllSeven, Effects, ::testing::ValuesIn(effects),
                         [](const auto& info) { return std::string(info.param.name); });

// At one common volume none may drown another: loudest and quietest within 8 dB.
TEST(EffectLevels, StayWithinEightDecibelsOfEachOther) {
    float loudest = 0.0f;
    float quietest = 1.0f;
    for (const Effect& effect : effects) {
        const float level = loud_rms_of(effect.make());
        loudest = std::max(loudest, level);
        quietest = std::min(quietest, level);
    }
    // Eight decibels is an amplitude ratio of 10^(8/20), about 2.512, rounded up a little. A
    // silent effect makes the ratio infinite and fails too.
    EXPECT_LE(loudest / quietest, 2.52f);
}

} // namespace
