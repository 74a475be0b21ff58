// Tests of the patch set's cut: reading tunes, patches and the index, which samples a note keeps,
// and the proof that counts: the game's tune mixed through the library's synthesiser with the cut
// patches.dat is, sample for sample, the tune mixed with the tune's instruments whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "midi_file.h"
#include "patch_cut.h"
#include "synth.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>());
}

void put_le(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t n, std::uint32_t value) {
    for (std::size_t i = 0; i < n; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t get_le(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t n) {
    std::uint32_t value = 0;
    for (std::size_t i = n; i > 0; --i)
        value = (value << 8) | bytes[at + i - 1];
    return value;
}

// ---- a small patch made here, laid out as the format has it

constexpr std::uint8_t sixteen_bit = 0x01;
constexpr std::uint8_t looping = 0x04;
constexpr std::uint8_t backward = 0x10;

struct SampleSpec {
    std::uint32_t low;  // key range, thousandths of a hertz
    std::uint32_t high; //
    std::uint32_t length;
    std::uint32_t loop_end;
    std::uint8_t modes;
};

// Size fields as one patch maker writes them: data 10 more than the data, the instrument and
// the layer with the sample headers.
std::vector<std::uint8_t> make_patch(const std::vector<SampleSpec>& specs) {
    std::vector<std::uint8_t> bytes(239, 0);
    const std::string magic = "GF1PATCH110";
    std::copy(magic.begin(), magic.end(), bytes.begin());
    bytes[82] = 1;
    put_le(bytes, 85, 2, static_cast<std::uint32_t>(specs.size()));
    bytes[151] = 1;
    bytes[198] = static_cast<std::uint8_t>(specs.size());
    std::uint32_t data = 0;
    for (std::size_t s = 0; s < specs.size(); ++s) {
        const SampleSpec& spec = specs[s];
        std::vector<std::uint8_t> header(96, 0);
        put_le(header, 8, 4, spec.length);
        put_le(header, 16, 4, spec.loop_end);
        put_le(header, 22, 4, spec.low);
        put_le(header, 26, 4, spec.high);
        header[55] = spec.modes;
        bytes.insert(bytes.end(), header.begin(), header.end());
        for (std::uint32_t i = 0; i < spec.length; ++i)
            bytes.push_back(static_cast<std::uint8_t>(s * 16 + i));
        data += spec.length;
    }
    const std::uint32_t headers = static_cast<std::uint32_t>(96 * specs.size());
    put_le(bytes, 89, 4, data + 10);
    put_le(bytes, 147, 4, data + headers + 47);
    put_le(bytes, 194, 4, data + headers);
    return bytes;
}

GusPatch parsed(const std::vector<std::uint8_t>& bytes) {
    GusPatch patch;
    std::string error;
    EXPECT_TRUE(read_patch(bytes, patch, error)) << error;
    return patch;
}

const std::string freepats = SNOFF_FREEPATS_DIR;

// ---- tunes

TEST(TuneUse, CountsAChannelsKeysForEachProgramItTakesAndDrumKeysOnChannelTen) {
    MidiTrack lead;
    add_program(lead, 0, 0, 80);
    add_note(lead, 0, 1, 10, 60, 100);
    add_note(lead, 0, 20, 10, 64, 100);
    MidiTrack late; // a note before the channel's first program change: program 0 plays it
    add_note(late, 1, 0, 10, 40, 100);
    add_program(late, 1, 5, 38);
    MidiTrack twice; // two programs in turn; the loop brings the second back to the start
    add_program(twice, 2, 0, 5);
    add_note(twice, 2, 1, 10, 70, 100);
    add_program(twice, 2, 50, 48);
    add_note(twice, 2, 60, 10, 72, 100);
    MidiTrack same_tick; // set up on the tick of its first note, on another track
    add_note(same_tick, 3, 0, 10, 50, 100);
    MidiTrack same_tick_setup;
    add_program(same_tick_setup, 3, 0, 33);
    MidiTrack drums;
    add_note(drums, drum_channel, 1, 10, 36, 100);
    add_note(drums, drum_channel, 30, 10, 42, 100);
    MidiTrack silent; // a program but no note
    add_program(silent, 4, 0, 100);

    TuneUse use;
    std::string error;
    ASSERT_TRUE(read_tune_use(
        midi_bytes({lead, late, twice, same_tick, same_tick_setup, drums, silent}, 96, 384), use,
        error))
        << error;
    const std::map<std::int32_t, std::set<std::int32_t>> expected = {
        {0, {40, 50}}, {5, {70, 72}}, {33, {50}}, {38, {40}}, {48, {70, 72}}, {80, {60, 64}}};
    EXPECT_EQ(use.keys_of_program, expected);
    EXPECT_EQ(use.drum_keys, (std::set<std::int32_t>{36, 42}));
}

// A one-track file of these event bytes (deltas included), closed by an end of track.
std::vector<std::uint8_t> one_track_file(const std::vector<std::uint8_t>& events) {
    std::vector<std::uint8_t> bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
    const std::uint8_t length = static_cast<std::uint8_t>(events.size() + 4);
    bytes.insert(bytes.end(), {'M', 'T', 'r', 'k', 0, 0, 0, length});
    bytes.insert(bytes.end(), events.begin(), events.end());
    bytes.insert(bytes.end(), {0, 0xff, 0x2f, 0});
    return bytes;
}

// Other writers leave out a repeated status byte; a meta event ends that, as the standard says.
TEST(TuneUse, ReadsRunningStatusButNotAcrossAMetaEvent) {
    TuneUse use;
    std::string error;
    ASSERT_TRUE(read_tune_use(
        one_track_file({0, 0xc2, 30, 1, 0x92, 60, 100, 10, 62, 100, 10, 60, 0, 5, 64, 0}), use,
        error))
        << error;
    const std::map<std::int32_t, std::set<std::int32_t>> expected = {{30, {60, 62}}};
    EXPECT_EQ(use.keys_of_program, expected); // 64 at velocity 0 is a note-off
    EXPECT_FALSE(read_tune_use(
        one_track_file({0, 0x92, 60, 100, 0, 0xff, 0x51, 3, 6, 0x1a, 0x80, 10, 62, 100}), use,
        error));
}

TEST(TuneUse, RefusesWhatIsNotAMidiFile) {
    MidiTrack track;
    add_program(track, 0, 0, 80);
    add_note(track, 0, 1, 10, 60, 100);
    const std::vector<std::uint8_t> good = midi_bytes({track}, 96, 384);
    std::vector<std::uint8_t> short_track = good;
    short_track.resize(good.size() - 3);
    std::vector<std::uint8_t> no_status = good;
    no_status[14 + 8 + 1] = 0x40; // the first event's status byte
    const std::vector<std::uint8_t> cases[] = {
        {}, {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96}, short_track, no_status};
    for (const auto& bytes : cases) {
        TuneUse use;
        std::string error;
        EXPECT_FALSE(read_tune_use(bytes, use, error)) << bytes.size() << " bytes";
        EXPECT_FALSE(error.empty());
    }
}

TEST(TuneUse, OfTheGamesTuneIsItsFourInstrumentsAndElevenDrums) {
    TuneUse use;
    std::string error;
    ASSERT_TRUE(read_tune_use(read_bytes(SNOFF_TUNE), use, error)) << error;
    std::set<std::int32_t> programs;
    for (const auto& entry : use.keys_of_program)
        programs.insert(entry.first);
    EXPECT_EQ(programs, (std::set<std::int32_t>{5, 38, 48, 80}));
    EXPECT_EQ(use.drum_keys, (std::set<std::int32_t>{36, 38, 39, 41, 42, 45, 46, 48, 49, 50, 51}));
    EXPECT_EQ(use.keys_of_program[48], (std::set<std::int32_t>{55, 56, 57, 59, 60, 62, 64, 65}));
}

// ---- patches

TEST(GusPatch, ReadsAndWritesFreepatsPatchesByteForByte) {
    for (const char* name : {"Tone_000/048_String_Ensemble_1_Marcato.pat",
                             "Tone_000/080_Square_Wave.pat", "Drum_000/036_Kick_2.pat"}) {
        const std::vector<std::uint8_t> bytes = read_bytes(freepats + "/" + name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(patch_bytes(parsed(bytes)), bytes) << name;
    }
}

TEST(GusPatch, RefusesWhatIsNotAPatch) {
    const std::vector<std::uint8_t> good = make_patch({{1000, 2000, 40, 0, 0}});
    std::vector<std::uint8_t> short_data = good;
    short_data.pop_back();
    std::vector<std::uint8_t> extra = good;
    extra.push_back(0);
    std::vector<std::uint8_t> wrong_magic = good;
    wrong_magic[0] = 'X';
    std::vector<std::uint8_t> two_layers = good;
    two_layers[151] = 2;
    std::vector<std::uint8_t> head_only(good.begin(), good.begin() + 239 + 50);
    for (const auto& bytes : {short_data, extra, wrong_magic, two_layers, head_only}) {
        GusPatch patch;
        std::string error;
        EXPECT_FALSE(read_patch(bytes, patch, error)) << bytes.size() << " bytes";
        EXPECT_FALSE(error.empty());
    }
}

TEST(KeyFrequency, IsEqualTemperamentAroundA440) {
    const struct {
        std::int32_t key;
        std::uint32_t millihertz;
    } cases[] = {{69, 440000}, {81, 880000}, {57, 220000},   {60, 261626},
                 {55, 195998}, {0, 8176},    {127, 12543854}};
    for (const auto& c : cases)
        EXPECT_EQ(key_millihertz(c.key), c.millihertz) << "key " << c.key;
}

// Measured with the library (every key 0 to 127 of freepats' strings and piano, a note mixed with
// the whole patch against the patch holding one sample): a note plays the sample whose range
// holds its frequency, the ends included; keys above every range (120 to 127) fell back on the top
// sample, which the cut does not rely on.
TEST(SampleChoice, KeepsTheSamplesWhoseRangeHoldsAKeyAndEveryOneWhenNoneDoes) {
    const GusPatch patch = parsed(make_patch({
        {8175, 195978, 4, 0, 0},
        {195979, 261626, 4, 0, 0}, // ends on key 60's frequency
        {261626, 293635, 4, 0, 0}, // and starts on it
        {293636, 8371199, 4, 0, 0},
    }));
    const struct {
        std::set<std::int32_t> keys;
        std::vector<std::size_t> kept;
    } cases[] = {
        {{}, {}},
        {{54}, {0}},
        {{55}, {1}}, // 195998: just over the first range's end
        {{60}, {1, 2}},
        {{62}, {3}},
        {{54, 62}, {0, 3}},
        {{0}, {0}},
        {{120}, {0, 1, 2, 3}}, // over every range
    };
    for (const auto& c : cases) {
        std::string keys;
        for (std::int32_t key : c.keys)
            keys += std::to_string(key) + " ";
        EXPECT_EQ(samples_for_keys(patch, c.keys), c.kept) << "keys " << keys;
    }
}

TEST(SampleChoice, OfTheTunesStringsIsTheTwoSamplesFromG3ToF4) {
    const GusPatch strings =
        parsed(read_bytes(freepats + "/Tone_000/048_String_Ensemble_1_Marcato.pat"));
    ASSERT_EQ(strings.samples.size(), 7u);
    EXPECT_EQ(samples_for_keys(strings, {55, 56, 57, 59, 60, 62, 64, 65}),
              (std::vector<std::size_t>{2, 3}));
}

TEST(CutPatch, DropsSamplesAndEndsEachForwardLoopOneFrameAfterItsEnd) {
    const std::vector<std::uint8_t> whole = make_patch({
        {1, 2, 300, 100, sixteen_bit | looping},          // 102 bytes left
        {1, 2, 80, 50, looping},                          // 8 bits: 51 left
        {1, 2, 64, 10, sixteen_bit},                      // no loop: all of it
        {1, 2, 70, 20, sixteen_bit | looping | backward}, // played backwards: all of it
        {1, 2, 90, 90, sixteen_bit | looping},            // its loop ends at its end
        {1, 2, 500, 10, sixteen_bit | looping},           // left out
    });
    const GusPatch cut = cut_patch(parsed(whole), {0, 1, 2, 3, 4});
    ASSERT_EQ(cut.samples.size(), 5u);
    const std::size_t lengths[] = {102, 51, 64, 70, 90};
    const GusPatch original = parsed(whole);
    for (std::size_t s = 0; s < 5; ++s) {
        EXPECT_EQ(cut.samples[s].data.size(), lengths[s]) << "sample " << s;
        EXPECT_EQ(get_le(cut.samples[s].header, 8, 4), lengths[s]) << "sample " << s;
        EXPECT_TRUE(std::equal(cut.samples[s].data.begin(), cut.samples[s].data.end(),
                               original.samples[s].data.begin()));
    }
    // 198 + 29 bytes trimmed and the sixth sample, 96 + 500, taken out.
    const std::uint32_t data_removed = 198 + 29 + 500;
    EXPECT_EQ(get_le(cut.head, 85, 2), 5u);
    EXPECT_EQ(cut.head[198], 5);
    EXPECT_EQ(get_le(cut.head, 89, 4), get_le(original.head, 89, 4) - data_removed);
    EXPECT_EQ(get_le(cut.head, 147, 4), get_le(original.head, 147, 4) - data_removed - 96);
    EXPECT_EQ(get_le(cut.head, 194, 4), get_le(original.head, 194, 4) - data_removed - 96);
    // What is written reads back as the same patch.
    EXPECT_EQ(patch_bytes(parsed(patch_bytes(cut))), patch_bytes(cut));
}

TEST(CutPatch, LeavesAPatchWithNoSampleWhenNothingIsKept) {
    const GusPatch cut = cut_patch(parsed(make_patch({{1, 2, 30, 0, 0}, {1, 2, 40, 0, 0}})), {});
    EXPECT_TRUE(cut.samples.empty());
    EXPECT_EQ(patch_bytes(cut).size(), 239u);
    EXPECT_EQ(get_le(cut.head, 194, 4), 0u);
}

// ---- the index

TEST(PatchIndex, ReadsWhatAllegroPatchCfgWritesAndWritesItBack) {
    const std::string text = "# Generated from freepats.cfg for pat2dat\n"
                             "1 Tone_000/000_Acoustic_Grand_Piano.pat\n"
                             "81 Tone_000/080_Square_Wave.pat\n"
                             "129-256 begin_multipatch default blank\n"
                             "\t36 Drum_000/036_Kick_2.pat\n"
                             "\t42 Drum_000/042_Hi-Hat_Closed.pat\n"
                             "end_multipatch\n";
    PatchIndex index;
    std::string error;
    ASSERT_TRUE(read_patch_index(text, index, error)) << error;
    ASSERT_EQ(index.programs.size(), 2u);
    EXPECT_EQ(index.programs[1].number, 81);
    EXPECT_EQ(index.programs[1].path, "Tone_000/080_Square_Wave.pat");
    ASSERT_EQ(index.drums.size(), 2u);
    EXPECT_EQ(index.drums[0].number, 36);
    PatchIndex again;
    ASSERT_TRUE(read_patch_index(patch_index_text(index), again, error)) << error;
    EXPECT_EQ(patch_index_text(again), patch_index_text(index));
    EXPECT_EQ(again.drums[1].path, "Drum_000/042_Hi-Hat_Closed.pat");
}

TEST(PatchIndex, RefusesLinesItCannotRead) {
    for (const char* text :
         {"0 Tone_000/a.pat\n", "129 Tone_000/a.pat\n", "x1 a.pat\n", "5\n",
          "129-256 begin_multipatch default blank\n\t128 a.pat\nend_multipatch\n",
          "129-256 begin_multipatch default blank\n\t36 a.pat\n"}) {
        PatchIndex index;
        std::string error;
        EXPECT_FALSE(read_patch_index(text, index, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

// ---- the tune through the library

// Two passes of the 64 s tune and both joins of its loop.
constexpr int render_seconds = 130;

class RenderFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // A folder of this process's own: other builds may run the same test at the same time.
        std::string name = (fs::temp_directory_path() / "snoff-patchcut-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder = name;
    }
    void TearDown() override {
        fs::remove_all(folder);
    }

    // The tune mixed through the library with `patches`, as signed 16-bit stereo frames.
    std::vector<std::int16_t> render(const fs::path& patches, int rate) {
        const fs::path out = folder / "mix.raw";
        const std::string command = std::string("'") + SNOFF_TUNERENDER + "' '" + patches.string() +
                                    "' '" + SNOFF_TUNE + "' " + std::to_string(render_seconds) +
                                    " " + std::to_string(rate) + " '" + out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        const std::vector<std::uint8_t> bytes = read_bytes(out);
        std::vector<std::int16_t> mix(bytes.size() / 2);
        for (std::size_t i = 0; i < mix.size(); ++i)
            mix[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        return mix;
    }

    fs::path folder;
};

// Level in dB below full scale of the RMS of `sum_of_squares` over `count` samples.
double dbfs(double sum_of_squares, std::size_t count) {
    return 10.0 *
           std::log10(sum_of_squares / static_cast<double>(count) / (32768.0 * 32768.0) + 1e-30);
}

double rms_dbfs(const std::vector<std::int16_t>& mix) {
    double sum = 0.0;
    for (std::int16_t value : mix)
        sum += static_cast<double>(value) * value;
    return dbfs(sum, mix.size());
}

// How far two mixes are apart: the samples that differ, from when, and the difference's level.
struct Difference {
    std::size_t samples = 0;
    double first_second = -1.0;
    double rms_dbfs = -300.0;
};

Difference difference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
                      int rate) {
    Difference d;
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const double delta = static_cast<double>(a[i]) - b[i];
        sum += delta * delta;
        if (delta != 0.0 && d.samples++ == 0)
            d.first_second = static_cast<double>(i / 2) / rate;
    }
    d.rms_dbfs = dbfs(sum, a.size());
    return d;
}

using TuneThroughTheSynthesiser = RenderFolder;

// At the game's own mixing rate and at the browser's usual one.
TEST_F(TuneThroughTheSynthesiser, IsTheSameSampleForSampleWithTheCutSet) {
    EXPECT_LT(fs::file_size(SNOFF_PATCHES), fs::file_size(SNOFF_WHOLE_PATCHES) / 2);
    for (int rate : {44100, 48000}) {
        const std::vector<std::int16_t> whole = render(SNOFF_WHOLE_PATCHES, rate);
        const std::vector<std::int16_t> cut = render(SNOFF_PATCHES, rate);
        ASSERT_EQ(whole.size(), static_cast<std::size_t>(render_seconds) * rate * 2);
        ASSERT_EQ(cut.size(), whole.size());
        // Equal silences would prove nothing: the tune plays at its level (about -23 dBFS RMS).
        EXPECT_GT(rms_dbfs(whole), -30.0) << rate << " Hz";
        const Difference d = difference(whole, cut, rate);
        EXPECT_EQ(d.samples, 0u) << rate << " Hz: " << d.samples << " samples differ from "
                                 << d.first_second << " s on, the difference at " << d.rms_dbfs
                                 << " dBFS RMS";
    }
}

// The comparison hears a wrong cut: the strings without the sample of their top notes (D4 to F4).
TEST_F(TuneThroughTheSynthesiser, ChangesWhenASampleTheTunePicksIsLeftOut) {
    const fs::path cut_dir = SNOFF_CUT_DIR;
    fs::copy(cut_dir, folder / "set", fs::copy_options::recursive);
    const fs::path strings = folder / "set/Tone_000/048_String_Ensemble_1_Marcato.pat";
    const GusPatch kept = parsed(read_bytes(strings));
    ASSERT_EQ(kept.samples.size(), 2u);
    ASSERT_TRUE(write_file(strings.string(), patch_bytes(cut_patch(kept, {0}))));
    const fs::path wrong = folder / "wrong.dat";
    const std::string command = std::string("'") + SNOFF_PAT2DAT + "' -o '" + wrong.string() +
                                "' '" + (folder / "set/default.cfg").string() + "' '" + SNOFF_TUNE +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::vector<std::int16_t> whole = render(SNOFF_WHOLE_PATCHES, 44100);
    const std::vector<std::int16_t> miscut = render(wrong, 44100);
    ASSERT_EQ(miscut.size(), whole.size());
    EXPECT_GT(rms_dbfs(miscut), -30.0);
    const Difference d = difference(whole, miscut, 44100);
    EXPECT_GT(d.samples, whole.size() / 100);
    // The strings' first F4 comes with the F major chord of bar 2, 3.2 s in.
    EXPECT_NEAR(d.first_second, 3.2, 0.05);
}

} // namespace
