// Stand-in sounds and tune, built only while the audio generator is missing, so the data file
// can still be packed and tested: seven short sine beeps and a four-note MIDI tune.
// usage: snoff-placeholder-audio OUTDIR
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Low byte first, the order WAV fields and samples use. Bits above the low 16 are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 255));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 255));
}

// Low half first, so 22050 (0x5622) goes out as 22 56 00 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// The terminating zero is left out, so a chunk tag takes exactly its four bytes.
void append(std::vector<std::uint8_t>& out, const char* s) {
    while (*s)
        out.push_back(static_cast<std::uint8_t>(*s++));
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so the file is closed even after a short write; its own result counts
    // because buffered bytes may fail only then.
    return std::fclose(f) == 0 && ok;
}

// 16-bit mono WAV of a fading sine beep.
std::vector<std::uint8_t> beep(double hz, double seconds) {
    const std::uint32_t rate = 22050;
    const std::uint32_t n = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::uint8_t> out;
    append(out, "RIFF");
    // The RIFF size leaves out the tag and itself: 0.5 seconds gives 11025 samples, 22050 data
    // bytes and 22086 here.
    put32(out, 36 + n * 2);
    append(out, "WAVEfmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    append(out, "data");
    put32(out, n * 2);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Falls from 1 towards 0, so the beep ends without a click. With n = 0 the loop never
        // divides.
        const double fade = 1.0 - static_cast<double>(i) / n;
        const auto v =
            static_cast<std::int16_t>(12000.0 * fade * std::sin(2 * 3.14159265358979 * hz * t));
        // The unsigned cast keeps the bit pattern of negative samples: -2 is stored as FE FF.
        put16(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

// Format-0 MIDI file: four quarter notes on a piano, then the end of the track.
std::vector<std::uint8_t> tune() {
    std::vector<std::uint8_t> track;
    const std::uint8_t notes[4] = {60, 64, 67, 72};
    for (std::uint8_t note : notes) {
        track.insert(track.end(), {0x00, 0x90, note, 0x60});
        // The delta time holds seven bits a byte: 0x83 0x60 is 3 * 128 + 96 = 480.
        track.insert(track.end(), {0x83, 0x60, 0x80, note, 0x00}); // 480 ticks later
    }
    track.insert(track.end(), {0x00, 0xff, 0x2f, 0x00});
    std::vector<std::uint8_t> out;
    append(out, "MThd");
    // MIDI numbers are high byte first, so put16 and put32 do not fit. The last two bytes, 480
    // ticks a quarter note, must match the note lengths above.
    out.insert(out.end(), {0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xe0});
    append(out, "MTrk");
    // Taken once the track is complete: four notes of 9 bytes and the 4-byte end make 40.
    const auto len = static_cast<std::uint32_t>(track.size());
    out.insert(out.end(),
               {static_cast<std::uint8_t>(len >> 24), static_cast<std::uint8_t>(len >> 16),
                static_cast<std::uint8_t>(len >> 8), static_cast<std::uint8_t>(len)});
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

} // namespace

// OUTDIR must exist already. The first failed write ends the run with status 1, leaving earlier
// files in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: snoff-placeholder-audio OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    struct Beep {
        const char* name;
        double hz, seconds;
    };
    const Beep beeps[] = {{"explosion", 110, 0.5},  {"respawn", 660, 0.3},
                          {"enemy_fire", 330, 0.1}, {"charge_full", 880, 0.2},
                          {"shot", 990, 0.08},      {"bonus", 1320, 0.25},
                          {"wave", 440, 0.6}};
    for (const Beep& b : beeps)
        if (!write_file(dir + "/" + b.name + ".wav", beep(b.hz, b.seconds)))
            return 1;
    return write_file(dir + "/music.mid", tune()) ? 0 : 1;
}
