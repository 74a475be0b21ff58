// Reading a tune's notes, GUS patch files and pat2dat's index, and cutting patches to the notes.
#include "patch_cut.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// ---- Standard MIDI files

std::uint32_t read_be(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t n) {
    // The most significant byte comes first, so 00 00 01 2C gives 300. The caller has already
    // checked that `at + n` lies inside the bytes, and `n` is at most 4.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < n; ++i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// A variable-length quantity; false when it runs past `end` or over four bytes.
bool read_vlq(const std::vector<std::uint8_t>& bytes, std::size_t& at, std::size_t end,
              std::uint32_t& value) {
    value = 0;
    for (std::int32_t i = 0; i < 4; ++i) {
        if (at >= end)
            return false;
        const std::uint8_t byte = bytes[at++];
        // Each byte adds seven bits below those already read: 81 48 gives 1 * 128 + 72 = 200.
        value = (value << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

// What a channel does over the whole file.
struct ChannelUse {
    std::set<std::int32_t> programs;
    std::set<std::int32_t> keys;
    // -1 stands for "not seen yet" in both ticks, since a real tick is never negative.
    std::int64_t first_program_tick = -1;
    std::int64_t first_note_tick = -1;
};

// Data bytes after the status byte of a channel message (0x80 to 0xe0).
std::size_t data_bytes_of(std::uint8_t status) {
    const std::uint8_t kind = status & 0xf0;
    return kind == 0xc0 || kind == 0xd0 ? 1 : 2;
}

// Walks one track's events from `at` to `end` and adds what they do to `channels`, which the
// caller shares between all tracks. Every step keeps `at` no greater than `end`, so `end - at`
// cannot wrap below zero.
bool read_track(const std::vector<std::uint8_t>& midi, std::size_t at, std::size_t end,
                ChannelUse (&channels)[16], std::string& error) {
    std::int64_t tick = 0;
    // The last channel message's status, which later ones may leave out (running status).
    std::uint8_t running = 0;
    while (at < end) {
        std::uint32_t delta = 0;
        if (!read_vlq(midi, at, end, delta) || at >= end) {
            error = "a track's event runs past its end";
            return false;
        }
        tick += delta;
        // A byte with its high bit set is a new status and is stepped over. Otherwise the byte is
        // already data, so `at` stays on it and the running status applies.
        const std::uint8_t status = (midi[at] & 0x80) ? midi[at++] : running;
        if (status == 0xff || status == 0xf0 || status == 0xf7) {
            // Meta events and system exclusive: skipped by their length. They end a running
            // status.
            running = 0;
            // A meta event has a type byte before its length; system exclusive has none.
            if (status == 0xff && at++ >= end) {
                error = "a meta event runs past its track";
                return false;
            }
            std::uint32_t length = 0;
            if (!read_vlq(midi, at, end, length) || length > end - at) {
                error = "a meta or system event runs past its track";
                return false;
            }
            at += length;
            continue;
        }
        // Catches a data byte at the start of a track or after a meta event, where `running` is 0,
        // and also the system messages that have no length to skip by.
        if (status < 0x80 || status >= 0xf0) {
            error = "a track has data with no status";
            return false;
        }
        running = status;
        const std::size_t count = data_bytes_of(status);
        if (count > end - at) {
            error = "a channel message runs past its track";
            return false;
        }
        ChannelUse& channel = channels[status & 0x0f];
        const std::uint8_t kind = status & 0xf0;
        if (kind == 0xc0) {
            channel.programs.insert(midi[at] & 0x7f);
            // The earliest tick is kept by comparison, not by taking the first one met: tracks are
            // read one after another and each starts again at tick 0, so a later track can hold an
            // earlier event.
            if (channel.first_program_tick < 0 || tick < channel.first_program_tick)
                channel.first_program_tick = tick;
        } else if (kind == 0x90 && midi[at + 1] != 0) {
            // A note-on with velocity 0 is a note-off, so it strikes no key.
            channel.keys.insert(midi[at] & 0x7f);
            if (channel.first_note_tick < 0 || tick < channel.first_note_tick)
                channel.first_note_tick = tick;
        }
        // Note-offs, controllers and the other kinds end up here too, with only their length used.
        at += count;
    }
    return true;
}

// ---- GUS patches

// Offsets in the 239 bytes of headers and in each sample's 96 (the patch format's layout).
constexpr std::size_t patch_head_size = 239;
constexpr std::size_t sample_header_size = 96;
constexpr char patch_magic[] = "GF1PATCH1";
// The offsets from here to `sample_count_at` count from the start of the patch head; those from
// `sample_length_at` on count from the start of a sample's own header.
constexpr std::size_t instrument_count_at = 82;
constexpr std::size_t waveform_count_at = 85;
constexpr std::size_t data_size_at = 89;
constexpr std::size_t instrument_size_at = 147;
constexpr std::size_t layer_count_at = 151;
constexpr std::size_t layer_size_at = 194;
constexpr std::size_t sample_count_at = 198;
constexpr std::size_t sample_length_at = 8;
constexpr std::size_t loop_end_at = 16;
constexpr std::size_t low_frequency_at = 22;
constexpr std::size_t high_frequency_at = 26;
constexpr std::size_t modes_at = 55;
constexpr std::uint8_t mode_16_bit = 0x01;
constexpr std::uint8_t mode_looping = 0x04;
constexpr std::uint8_t mode_backward = 0x10;

std::uint32_t read_le(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t n) {
    std::uint32_t value = 0;
    // The least significant byte is stored first, so the loop runs from the last byte down: 2C 01
    // gives 300.
    for (std::size_t i = n; i > 0; --i)
        value = (value << 8) | bytes[at + i - 1];
    return value;
}

// Overwrites `n` bytes in place and never grows the vector; bits of `value` above those bytes are
// dropped.
void write_le(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t n,
              std::uint32_t value) {
    for (std::size_t i = 0; i < n; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A size field less what was taken out; patch makers disagree on what these fields count, so
// each keeps its own meaning.
void shrink_field(std::vector<std::uint8_t>& head, std::size_t at, std::size_t n,
                  std::uint64_t removed) {
    const std::uint64_t value = read_le(head, at, n);
    // Stops at 0 instead of wrapping to a huge size when a field counted less than what was
    // removed. A data field of 80 for 70 bytes of data becomes 10 when all the data goes.
    write_le(head, at, n, static_cast<std::uint32_t>(value > removed ? value - removed : 0));
}

// The length a looping sample needs: up to its loop's end and one frame more.
std::size_t needed_length(const GusSample& sample) {
    const std::uint8_t modes = sample.header[modes_at];
    // A sample with no loop is played to its end, and a backward one is not read in the order this
    // cut relies on, so both stay whole.
    if ((modes & mode_looping) == 0 || (modes & mode_backward) != 0)
        return sample.data.size();
    const std::size_t frame = (modes & mode_16_bit) ? 2 : 1;
    const std::size_t loop_end = read_le(sample.header, loop_end_at, 4);
    // For a 16-bit loop ending at byte 100 this gives 102. The minimum matters when the loop ends
    // with the data: 90 + 2 would otherwise make the sample longer than its 90 bytes.
    return std::min(sample.data.size(), loop_end + frame);
}

} // namespace

bool read_tune_use(const std::vector<std::uint8_t>& midi, TuneUse& use, std::string& error) {
    use = TuneUse{};
    // 14 bytes are the chunk's tag and length (8) and the six bytes of header data; checking the
    // size first lets the reads below use fixed offsets.
    if (midi.size() < 14 || std::string(midi.begin(), midi.begin() + 4) != "MThd" ||
        read_be(midi, 4, 4) < 6) {
        error = "not a MIDI file";
        return false;
    }
    const std::uint32_t tracks = read_be(midi, 10, 2);
    // Uses the header's own length, so a header longer than six bytes is stepped over correctly.
    std::size_t at = 8 + read_be(midi, 4, 4);
    // One set for the whole file, because a channel's program change may stand in a different
    // track from its notes.
    ChannelUse channels[16];
    for (std::uint32_t t = 0; t < tracks; ++t) {
        if (at + 8 > midi.size() ||
            std::string(midi.begin() + at, midi.begin() + at + 4) != "MTrk") {
            error = "track " + std::to_string(t) + " is missing";
            return false;
        }
        const std::size_t length = read_be(midi, at + 4, 4);
        // The check above made sure of `at + 8` bytes, so this subtraction cannot wrap.
        if (length > midi.size() - at - 8) {
            error = "track " + std::to_string(t) + " runs past the file";
            return false;
        }
        if (!read_track(midi, at + 8, at + 8 + length, channels, error))
            return false;
        at += 8 + length;
    }
    for (std::int32_t c = 0; c < 16; ++c) {
        const ChannelUse& channel = channels[c];
        if (channel.keys.empty())
            continue;
        if (c == drum_channel) {
            use.drum_keys.insert(channel.keys.begin(), channel.keys.end());
            continue;
        }
        std::set<std::int32_t> programs = channel.programs;
        // Equal ticks count as "before": the order of two tracks' events on one tick is not known
        // here, so both programs get the keys. A note at tick 0 with program 38 set at tick 5
        // gives programs 0 and 38.
        if (channel.first_program_tick < 0 || channel.first_note_tick <= channel.first_program_tick)
            programs.insert(0);
        // Every program gets all the channel's keys, whichever was set when each was struck:
        // programs 5 and 48 with keys 70 and 72 both get {70, 72}.
        for (std::int32_t program : programs)
            use.keys_of_program[program].insert(channel.keys.begin(), channel.keys.end());
    }
    return true;
}

bool read_patch(const std::vector<std::uint8_t>& bytes, GusPatch& patch, std::string& error) {
    patch = GusPatch{};
    if (bytes.size() < patch_head_size ||
        std::string(bytes.begin(), bytes.begin() + 9) != patch_magic) {
        error = "not a GUS patch";
        return false;
    }
    // Samples are read in one run straight after the fixed head, which only fits a single
    // instrument and layer. A count of 0 is accepted.
    if (bytes[instrument_count_at] > 1 || bytes[layer_count_at] > 1) {
        error = "more than one instrument or layer";
        return false;
    }
    patch.head.assign(bytes.begin(), bytes.begin() + patch_head_size);
    std::size_t at = patch_head_size;
    for (std::uint32_t s = 0; s < bytes[sample_count_at]; ++s) {
        // `at` never passes the end of the bytes, so the remainder is exact here and in the data
        // check below.
        if (bytes.size() - at < sample_header_size) {
            error = "sample " + std::to_string(s) + " is cut short";
            return false;
        }
        GusSample sample;
        sample.header.assign(bytes.begin() + at, bytes.begin() + at + sample_header_size);
        at += sample_header_size;
        const std::size_t length = read_le(sample.header, sample_length_at, 4);
        if (bytes.size() - at < length) {
            error = "sample " + std::to_string(s) + " is cut short";
            return false;
        }
        sample.data.assign(bytes.begin() + at, bytes.begin() + at + length);
        at += length;
        patch.samples.push_back(std::move(sample));
    }
    // Refusing leftovers means that whatever is accepted is written back by `patch_bytes` byte for
    // byte.
    if (at != bytes.size()) {
        error = "bytes after the last sample";
        return false;
    }
    return true;
}

// Writes the headers as they stand; counts and lengths must already match the samples, as
// `cut_patch` leaves them.
std::vector<std::uint8_t> patch_bytes(const GusPatch& patch) {
    std::vector<std::uint8_t> bytes = patch.head;
    for (const GusSample& sample : patch.samples) {
        bytes.insert(bytes.end(), sample.header.begin(), sample.header.end());
        bytes.insert(bytes.end(), sample.data.begin(), sample.data.end());
    }
    return bytes;
}

std::uint32_t key_millihertz(std::int32_t key) {
    // Key 60 is nine semitones below 69: 440000 * 2^(-9/12) = 261625.57, rounded to 261626.
    return static_cast<std::uint32_t>(
        std::lround(440000.0 * std::pow(2.0, static_cast<double>(key - 69) / 12.0)));
}

std::vector<std::size_t> samples_for_keys(const GusPatch& patch,
                                          const std::set<std::int32_t>& keys) {
    std::vector<bool> picked(patch.samples.size(), false);
    for (std::int32_t key : keys) {
        const std::uint32_t frequency = key_millihertz(key);
        bool in_a_range = false;
        for (std::size_t s = 0; s < patch.samples.size(); ++s) {
            const std::vector<std::uint8_t>& header = patch.samples[s].header;
            // Both ends count, so a key whose frequency ends one range and starts the next picks
            // both samples.
            if (read_le(header, low_frequency_at, 4) <= frequency &&
                frequency <= read_le(header, high_frequency_at, 4)) {
                picked[s] = true;
                in_a_range = true;
            }
        }
        // Later keys can only add to the picks, so once this happens every sample stays. With no
        // keys at all the loop never runs and nothing is kept.
        if (!in_a_range)
            picked.assign(patch.samples.size(), true);
    }
    std::vector<std::size_t> kept;
    for (std::size_t s = 0; s < picked.size(); ++s) {
        if (picked[s])
            kept.push_back(s);
    }
    return kept;
}

GusPatch cut_patch(const GusPatch& patch, const std::vector<std::size_t>& kept) {
    GusPatch cut;
    cut.head = patch.head;
    // Two totals, because the data size field counts no sample headers while the instrument and
    // layer sizes lose a dropped sample's 96 header bytes as well.
    std::uint64_t data_removed = 0;
    std::uint64_t removed = 0;
    for (std::size_t s = 0; s < patch.samples.size(); ++s) {
        const GusSample& sample = patch.samples[s];
        bool keep = false;
        // The order of `kept` and repeats in it make no difference: samples leave in the patch's
        // own order, once each.
        for (std::size_t k : kept)
            keep = keep || k == s;
        if (!keep) {
            data_removed += sample.data.size();
            removed += sample_header_size + sample.data.size();
            continue;
        }
        GusSample trimmed = sample;
        trimmed.data.resize(needed_length(sample));
        // `read_patch` finds the next sample by this length, so it must follow the trimmed data.
        // The loop fields stay valid, as only bytes after the loop's end are cut.
        write_le(trimmed.header, sample_length_at, 4,
                 static_cast<std::uint32_t>(trimmed.data.size()));
        data_removed += sample.data.size() - trimmed.data.size();
        removed += sample.data.size() - trimmed.data.size();
        cut.samples.push_back(std::move(trimmed));
    }
    write_le(cut.head, waveform_count_at, 2, static_cast<std::uint32_t>(cut.samples.size()));
    cut.head[sample_count_at] = static_cast<std::uint8_t>(cut.samples.size());
    shrink_field(cut.head, data_size_at, 4, data_removed);
    shrink_field(cut.head, instrument_size_at, 4, removed);
    shrink_field(cut.head, layer_size_at, 4, removed);
    return cut;
}

bool read_patch_index(const std::string& text, PatchIndex& index, std::string& error) {
    index = PatchIndex{};
    std::istringstream lines(text);
    std::string line;
    bool in_kit = false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        std::string path;
        // Extraction skips leading blanks, so the tab before a drum line has no meaning here;
        // `in_kit` alone tells drums from programs.
        if (!(words >> first) || first[0] == '#')
            continue;
        // Tested before the path is read, since this line has only one word.
        if (first == "end_multipatch") {
            in_kit = false;
            continue;
        }
        if (!(words >> path)) {
            error = "a line with no patch: " + line;
            return false;
        }
        // Tested before the number check, which would refuse this line's first word, "129-256".
        if (path == "begin_multipatch") {
            in_kit = true;
            continue;
        }
        // Digits only and at most three of them, so `std::stoi` below can neither fail nor
        // overflow.
        if (first.find_first_not_of("0123456789") != std::string::npos || first.size() > 3) {
            error = "not a patch number: " + line;
            return false;
        }
        const std::int32_t number = std::stoi(first);
        if (in_kit ? number > 127 : number < 1 || number > 128) {
            error = "a number out of range: " + line;
            return false;
        }
        (in_kit ? index.drums : index.programs).push_back({number, path});
    }
    if (in_kit) {
        error = "the drum kit has no end";
        return false;
    }
    return true;
}

std::string patch_index_text(const PatchIndex& index) {
    std::string text = "# The patches one tune plays, for pat2dat\n";
    for (const IndexEntry& entry : index.programs)
        text += std::to_string(entry.number) + " " + entry.path + "\n";
    // The kit's opening and closing lines are written even with no drums, and `read_patch_index`
    // accepts such an empty kit.
    text += "129-256 begin_multipatch default blank\n";
    for (const IndexEntry& entry : index.drums)
        text += "\t" + std::to_string(entry.number) + " " + entry.path + "\n";
    text += "end_multipatch\n";
    return text;
}
