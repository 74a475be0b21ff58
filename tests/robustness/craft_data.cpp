// Makes crafted data files from the built one: its objects, taken apart with the library's own
// reader, written back with the library's own writer, with one thing made wrong the way a hostile
// file would make it. The lengths a file states are what the library believes, so most cases lie
// about a length.
//   snoff-craft-data --list                         the case names, one a line
//   snoff-craft-data BUILT PASSWORD OUT CASE        writes the case as OUT
#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Object {
    int type;
    std::string body;
};

// A data file as it will be written: the object count it states (normally the number of
// objects), its objects, and what each chunk states as its size (normally the body's).
struct Image {
    std::vector<Object> objects;
    std::optional<long> stated_count; // none: the real count
    int oversized_chunk = -1;         // this object's chunk states 0x7fffffff bytes
    bool huge_property = false;       // a property of 0x7fffffff bytes before the first object
};

constexpr int tune_object = 6;
constexpr int first_sample_object = 0;
constexpr int sprite_sheet_object = 1;
constexpr int panic_picture_object = 8;

// ---- Bytes in the data file's big-endian order ------------------------------------------------

void put16(std::string& s, std::size_t at, std::uint16_t v) {
    s[at] = static_cast<char>(v >> 8);
    s[at + 1] = static_cast<char>(v);
}

void put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
}

std::uint32_t get32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

// A tune object: divisions, then each of the 32 tracks as its length and its bytes.
std::string tune_body(std::uint16_t divisions, const std::vector<std::string>& tracks) {
    std::string body(2, '\0');
    put16(body, 0, divisions);
    for (int t = 0; t < MIDI_TRACKS; ++t) {
        const std::string track = t < static_cast<int>(tracks.size()) ? tracks[t] : "";
        const std::size_t at = body.size();
        body.append(4, '\0');
        put32(body, at, static_cast<std::uint32_t>(track.size()));
        body += track;
    }
    return body;
}

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s += static_cast<char>(b);
    return s;
}

// A tune of one note that lasts 96 ticks.
const std::string good_track =
    bytes({0x00, 0x90, 0x3c, 0x40, 0x60, 0x80, 0x3c, 0x40, 0x00, 0xff, 0x2f, 0x00});

// Offset of the last track with data inside a tune body, and its length.
std::pair<std::size_t, std::uint32_t> last_track(const std::string& body) {
    std::size_t at = 2;
    std::pair<std::size_t, std::uint32_t> last{0, 0};
    for (int t = 0; t < MIDI_TRACKS; ++t) {
        const std::uint32_t len = get32(body, at);
        at += 4;
        if (len > 0)
            last = {at, len};
        at += len;
    }
    return last;
}

// ---- The cases --------------------------------------------------------------------------------

struct Case {
    const char* name;
    std::function<void(Image&)> make;
};

void set_tune(Image& image, std::uint16_t divisions, const std::vector<std::string>& tracks) {
    image.objects[tune_object].body = tune_body(divisions, tracks);
}

const std::vector<Case>& cases() {
    static const std::vector<Case> list = {
        // Controls: these must start.
        {"as-built", [](Image&) {}},
        {"a-tune-of-one-note", [](Image& i) { set_tune(i, 96, {good_track}); }},
        // The tune.
        {"a-track-of-0x7fffffff-bytes",
         [](Image& i) { put32(i.objects[tune_object].body, 2, 0x7fffffffu); }},
        {"a-track-100-bytes-longer-than-its-data",
         [](Image& i) {
             std::string& body = i.objects[tune_object].body;
             put32(body, 2, get32(body, 2) + 100);
         }},
        {"divisions-of-0", [](Image& i) { put16(i.objects[tune_object].body, 0, 0); }},
        {"a-track-without-its-end",
         [](Image& i) {
             std::string& body = i.objects[tune_object].body;
             const auto [at, len] = last_track(body);
             body[at + len - 2] = 0x01; // FF 2F 00 becomes a text event of no length
         }},
        {"a-program-above-127",
         [](Image& i) {
             set_tune(i, 96, {bytes({0x00, 0xc0, 0xf5}) + good_track});
         }},
        {"a-note-above-127",
         [](Image& i) {
             set_tune(i, 96, {bytes({0x00, 0x90, 0xc8, 0x40}) + good_track});
         }},
        {"a-meta-event-past-its-track",
         [](Image& i) {
             set_tune(i, 96, {bytes({0x00, 0xff, 0x01, 0x7f, 0x41}) + good_track});
         }},
        {"a-tempo-of-one-byte",
         [](Image& i) {
             set_tune(i, 96, {bytes({0x00, 0xff, 0x51, 0x01, 0x07}) + good_track});
         }},
        {"a-running-status-with-nothing-to-run",
         [](Image& i) {
             set_tune(i, 96, {bytes({0x00, 0x3c, 0x40}) + good_track});
         }},
        {"a-time-of-five-bytes",
         [](Image& i) {
             set_tune(i, 96, {bytes({0x81, 0x81, 0x81, 0x81, 0x01}) + good_track.substr(1)});
         }},
        {"a-tune-that-lasts-no-time",
         [](Image& i) {
             set_tune(i, 96, {bytes({0x00, 0xff, 0x2f, 0x00})});
         }},
        {"a-tune-of-no-tracks", [](Image& i) { set_tune(i, 96, {}); }},
        // Samples: bits, frequency, length, then the sound.
        {"a-sample-whose-length-wraps-the-loaders-int",
         [](Image& i) {
             std::string& body = i.objects[first_sample_object].body;
             put16(body, 0, static_cast<std::uint16_t>(-8)); // 8-bit stereo
             put32(body, 4, 0x80000001u);
         }},
        {"a-sample-longer-than-its-data",
         [](Image& i) {
             std::string& body = i.objects[first_sample_object].body;
             put32(body, 4, get32(body, 4) * 2);
         }},
        {"a-sample-of-12-bits",
         [](Image& i) { put16(i.objects[first_sample_object].body, 0, 12); }},
        // Pictures: depth, width, height, then the pixels.
        {"a-sprite-sheet-whose-size-wraps-the-loaders-int",
         [](Image& i) {
             std::string& body = i.objects[sprite_sheet_object].body;
             put16(body, 0, 32);
             put16(body, 2, 32768);
             put16(body, 4, 32769);
         }},
        {"a-panic-picture-taller-than-its-data",
         [](Image& i) { put16(i.objects[panic_picture_object].body, 4, 4800); }},
        // The file's own structure.
        {"an-object-count-of-minus-1", [](Image& i) { i.stated_count = -1; }},
        {"an-object-count-of-0x7fffffff", [](Image& i) { i.stated_count = 0x7fffffff; }},
        {"a-chunk-that-states-2-gb", [](Image& i) { i.oversized_chunk = sprite_sheet_object; }},
        {"a-property-that-states-2-gb", [](Image& i) { i.huge_property = true; }},
    };
    return list;
}

// ---- Reading and writing with the library -----------------------------------------------------

bool read_objects(const char* path, std::vector<Object>& objects) {
    PACKFILE* f = pack_fopen(path, F_READ_PACKED);
    if (!f)
        return false;
    bool good = pack_mgetl(f) == DAT_MAGIC;
    const long count = good ? pack_mgetl(f) : 0;
    for (long n = 0; good && n < count;) {
        const int type = static_cast<int>(pack_mgetl(f));
        if (type == DAT_PROPERTY) {
            pack_mgetl(f);
            pack_fseek(f, static_cast<int>(pack_mgetl(f)));
            continue;
        }
        PACKFILE* chunk = pack_fopen_chunk(f, FALSE);
        if (!chunk)
            return false;
        std::string body(static_cast<std::size_t>(chunk->normal.todo), '\0');
        good = pack_fread(body.data(), static_cast<long>(body.size()), chunk) ==
               static_cast<long>(body.size());
        f = pack_fclose_chunk(chunk);
        objects.push_back({type, body});
        ++n;
    }
    pack_fclose(f);
    return good && objects.size() == 13;
}

bool write_image(const char* path, const Image& image) {
    PACKFILE* f = pack_fopen(path, F_WRITE_NOPACK);
    if (!f)
        return false;
    pack_mputl(DAT_MAGIC, f);
    pack_mputl(image.stated_count.value_or(static_cast<long>(image.objects.size())), f);
    if (image.huge_property) {
        pack_mputl(DAT_PROPERTY, f);
        pack_mputl(DAT_ID('N', 'A', 'M', 'E'), f);
        pack_mputl(0x7fffffffL, f);
        pack_fwrite("x", 1, f);
    }
    for (std::size_t n = 0; n < image.objects.size(); ++n) {
        const Object& o = image.objects[n];
        const long size = static_cast<int>(n) == image.oversized_chunk
                              ? 0x7fffffffL
                              : static_cast<long>(o.body.size());
        pack_mputl(o.type, f);
        pack_mputl(size, f); // as stored
        pack_mputl(size, f); // unpacked
        pack_fwrite(o.body.data(), static_cast<long>(o.body.size()), f);
    }
    const bool failed = pack_ferror(f);
    return pack_fclose(f) == 0 && !failed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Case& c : cases())
            std::printf("%s\n", c.name);
        return 0;
    }
    if (argc != 5) {
        std::fprintf(stderr, "usage: snoff-craft-data --list | BUILT PASSWORD OUT CASE\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        return 2;
    const Case* wanted = nullptr;
    for (const Case& c : cases())
        if (argv[4] == std::string(c.name))
            wanted = &c;
    if (!wanted) {
        std::fprintf(stderr, "snoff-craft-data: no case %s\n", argv[4]);
        return 2;
    }
    packfile_password(argv[2]);
    Image image;
    if (!read_objects(argv[1], image.objects)) {
        std::fprintf(stderr, "snoff-craft-data: cannot take %s apart\n", argv[1]);
        return 1;
    }
    wanted->make(image);
    if (!write_image(argv[3], image)) {
        std::fprintf(stderr, "snoff-craft-data: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
