// Cuts a GUS patch set down to what one tune can make the library's synthesiser (DIGMID) play:
// the instruments the tune selects and, in each, only the samples its notes can pick and the
// part of each sample that is ever read. What is left plays the tune exactly as the whole set.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// ---- What a tune plays

// The channel the General MIDI standard gives to percussion (10th, counted from 0).
constexpr std::int32_t drum_channel = 9;

struct TuneUse {
    // The keys struck under each melodic program (0 to 127).
    std::map<std::int32_t, std::set<std::int32_t>> keys_of_program;
    // The percussion keys struck on the drum channel.
    std::set<std::int32_t> drum_keys;
};

// Reads a Standard MIDI File. A channel's notes count for every program that channel takes in the
// file (the tune loops, so a program set late still holds at the start), and for program 0 when a
// note comes no later than the channel's first program change (a channel's program before any
// change). False, with `error` set, when the bytes are not a MIDI file.
bool read_tune_use(const std::vector<std::uint8_t>& midi, TuneUse& use, std::string& error);

// ---- GUS patches

struct GusSample {
    std::vector<std::uint8_t> header; // 96 bytes: lengths, loop, rate, key range, envelope, modes
    std::vector<std::uint8_t> data;
};

struct GusPatch {
    std::vector<std::uint8_t> head; // file, instrument and layer headers: 239 bytes
    std::vector<GusSample> samples;
};

// False, with `error` set, when the bytes are not a one-instrument, one-layer patch file.
bool read_patch(const std::vector<std::uint8_t>& bytes, GusPatch& patch, std::string& error);

// The file's bytes: the headers and each sample's header and data, in order.
std::vector<std::uint8_t> patch_bytes(const GusPatch& patch);

// The frequency of a MIDI key in the patch format's unit (thousandths of a hertz): equal
// temperament around A4 (key 69) at 440 Hz.
std::uint32_t key_millihertz(std::int32_t key);

// The samples (indices, in the patch's order) that the synthesiser can pick for these keys: a
// note picks a sample whose key range holds its frequency (the range's ends included). A key that
// falls in no sample's range keeps every sample, as which one the synthesiser falls back on is
// not the format's to say.
std::vector<std::size_t> samples_for_keys(const GusPatch& patch,
                                          const std::set<std::int32_t>& keys);

// The patch with only the `kept` samples, and each looping sample cut one frame after its loop's
// end (the mixer reads that frame to interpolate, never a later one: a looping voice stays in its
// loop until it stops). The size fields of the headers shrink by the bytes taken out.
GusPatch cut_patch(const GusPatch& patch, const std::vector<std::size_t>& kept);

// ---- The index pat2dat reads

// One line of it: a program counted from 1 ("N path") or a drum key of the kit ("\tN path").
struct IndexEntry {
    std::int32_t number;
    std::string path;
};

struct PatchIndex {
    std::vector<IndexEntry> programs; // numbers 1 to 128
    std::vector<IndexEntry> drums;    // keys 0 to 127
};

// Reads an index as allegro_patch_cfg.cmake writes it; false with `error` set when it is not one.
bool read_patch_index(const std::string& text, PatchIndex& index, std::string& error);

// The same format, for pat2dat.
std::string patch_index_text(const PatchIndex& index);
