// Fuzzes the checks of a loaded data file's objects (has_expected_objects in
// assets/data_checks.cpp: the size checks and the walk of the tune's tracks). The library's loader
// is not safe on damaged files, which is why the game tries it in a child process first; it is not
// run here. Instead the input describes objects a loader could have made from some file, and they
// are built as the library lays them out in memory, where the parts the checks may read (the
// tune's tracks) get exactly the bytes the object's body holds for them. The checks must take or
// refuse every such set without reading outside it (AddressSanitizer watches) and end (the
// run's time limit watches).
//
// The input, record after record, numbers big-endian as in a data file (bytes past the input's
// end read as 0):
//   kind (1 byte, modulo 6): 0 sample, 1 picture, 2 tune, 3 palette, 4 font, 5 something else
//   size (4 bytes, signed): the size the object has in the file
//   then by kind:
//     sample   bits (2 bytes, signed: negative for stereo), frequency (2), length in frames (4)
//     picture  depth, width, height (2 bytes each)
//     tune     its body: `size` bytes, fewer where the input ends (the size is then what is
//              there): divisions (2), then each of the 32 tracks' length (4, signed) and bytes,
//              as in the file; a track gets the bytes the body still holds, at most its length
//     palette, font, something else: nothing more; their data (unless the size is 0) is a block
//              no check may read
// At most max_records records; the set ends with the end marker, as the loader ends it.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "assets/assets.h"
#include "assets/assets_local.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// More than the 13 objects the game uses, so sets with objects past them are tried too.
constexpr int max_records = 20;

// The input read as a data file is: big-endian numbers, 0 past the end.
struct Input {
    const std::uint8_t* at;
    const std::uint8_t* end;

    std::uint32_t byte() {
        return at < end ? *at++ : 0;
    }
    std::uint32_t word() {
        const std::uint32_t high = byte();
        return (high << 8) | byte();
    }
    std::uint32_t long_word() {
        const std::uint32_t high = word();
        return (high << 16) | word();
    }
    std::size_t left() const {
        return static_cast<std::size_t>(end - at);
    }
};

// What the built objects own, freed after the check.
struct Built {
    std::vector<std::unique_ptr<SAMPLE>> samples;
    std::vector<std::unique_ptr<BITMAP>> pictures;
    std::vector<std::unique_ptr<MIDI>> tunes;
    std::vector<std::unique_ptr<unsigned char[]>> bytes;
};

// A block of exactly `size` bytes (a block of none when size is 0: never null, never readable).
unsigned char* block(Built& built, const std::uint8_t* from, std::size_t size) {
    built.bytes.emplace_back(new unsigned char[size]);
    for (std::size_t i = 0; i < size; ++i)
        built.bytes.back()[i] = from[i];
    return built.bytes.back().get();
}

void* make_sample(Built& built, Input& in) {
    auto sample = std::make_unique<SAMPLE>();
    const auto bits = static_cast<std::int16_t>(in.word());
    sample->stereo = bits < 0;
    sample->bits = bits < 0 ? -bits : bits;
    sample->freq = static_cast<int>(in.word());
    sample->len = in.long_word();
    sample->loop_end = sample->len;
    sample->priority = 128;
    // The sound itself is for the mixer: no check may read it.
    sample->data = nullptr;
    built.samples.push_back(std::move(sample));
    return built.samples.back().get();
}

void* make_picture(Built& built, Input& in) {
    in.word(); // the depth: the game's pictures are 8-bit, and the checks do not look at it
    auto picture = std::make_unique<BITMAP>();
    picture->w = static_cast<int>(in.word());
    picture->h = static_cast<int>(in.word());
    // The pixels are for drawing: no check may read them (the picture has no rows at all).
    built.pictures.push_back(std::move(picture));
    return built.pictures.back().get();
}

// The tune's body is the next `size` bytes of the input, or what is left of it; returns the size
// the object then has.
void* make_tune(Built& built, Input& in, long& size) {
    // A size below 0 stays as the file states it, with no body.
    if (size > 0 && static_cast<std::size_t>(size) > in.left())
        size = static_cast<long>(in.left());
    Input body{in.at, in.at + (size > 0 ? size : 0)};
    in.at = body.end;
    auto tune = std::make_unique<MIDI>();
    tune->divisions = static_cast<std::int16_t>(body.word());
    for (auto& track : tune->track) {
        track.len = static_cast<int>(body.long_word());
        track.data = nullptr;
        if (track.len > 0) {
            const std::size_t held = std::min(static_cast<std::size_t>(track.len), body.left());
            track.data = block(built, body.at, held);
            body.at += held;
        }
    }
    built.tunes.push_back(std::move(tune));
    return built.tunes.back().get();
}

} // namespace

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kinds[] = {DAT_SAMPLE, DAT_BITMAP, DAT_MIDI, DAT_PALETTE, DAT_FONT, DAT_DATA};
    Input in{data, data + size};
    Built built;
    std::vector<DATAFILE> objects;
    while (in.left() > 0 && objects.size() < max_records) {
        DATAFILE object{};
        object.type = kinds[in.byte() % 6];
        object.size = static_cast<std::int32_t>(in.long_word());
        if (object.type == DAT_SAMPLE)
            object.dat = make_sample(built, in);
        else if (object.type == DAT_BITMAP)
            object.dat = make_picture(built, in);
        else if (object.type == DAT_MIDI)
            object.dat = make_tune(built, in, object.size);
        else if (object.size != 0)
            object.dat = block(built, data, 0);
        objects.push_back(object);
    }
    // The loader's array: exactly the objects and the end marker, so a look past it is caught.
    const std::size_t count = objects.size();
    std::unique_ptr<DATAFILE[]> file(new DATAFILE[count + 1]);
    for (std::size_t i = 0; i < count; ++i)
        file[i] = objects[i];
    file[count] = DATAFILE{nullptr, DAT_END, 0, nullptr};

    const bool taken = has_expected_objects(file.get());
    require(!taken || count >= static_cast<std::size_t>(data_object_count),
            "a set of fewer than the game's objects is refused");
    return 0;
}
