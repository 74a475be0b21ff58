// The data file seen from outside the game: its pictures turned into the colours the X server
// shows, and an exact search for them in screenshots.
#include "game_pictures.h"

#include <cerrno>
#include <cstdlib>

namespace {

// The accessors below cast objects by position without looking at their type, so these numbers
// must follow the order of objects in image1.dat.
constexpr std::int32_t palette_object = 7;
constexpr std::int32_t sprite_sheet_object = 1;
constexpr std::int32_t panic_picture_object = 8;
constexpr std::int32_t text_font_object = 9;
constexpr std::int32_t data_object_count = 13;

// Shared by every GameData in the process: the library is installed once, and its own shutdown is
// registered with atexit.
bool library_started = false;

} // namespace

// Pictures and colour lists hold copies of the pixels, so they stay usable after the data file is
// unloaded.
GameData::~GameData() {
    if (data_)
        unload_datafile(data_);
}

bool GameData::load(const std::string& dir, std::string& error) {
    // No display: memory bitmaps, text and the data file loader are all this needs.
    if (!library_started) {
        if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
            error = "the library does not start without a display";
            return false;
        }
        library_started = true;
    }
    // Reading snoff.cfg replaces the library's current configuration, so that is saved first and
    // restored afterwards. The password is copied into a std::string because the returned text
    // belongs to the configuration that the pop discards.
    push_config_state();
    set_config_file((dir + "/snoff.cfg").c_str());
    const std::string password = get_config_string("data", "password", "");
    pop_config_state();
    packfile_password(password.c_str());
    data_ = load_datafile((dir + "/image1.dat").c_str());
    // The password is global to the library's packed files; clearing it, whether or not the load
    // worked, keeps it from being applied to files opened later.
    packfile_password(nullptr);
    if (!data_) {
        error = "cannot load " + dir + "/image1.dat with the password of its snoff.cfg";
        return false;
    }
    // The array carries no length, only a closing DAT_END entry, which is not counted. When there
    // are too few objects, data_ stays set and the destructor releases it.
    std::int32_t count = 0;
    while (data_[count].type != DAT_END)
        ++count;
    if (count < data_object_count) {
        error = "image1.dat holds " + std::to_string(count) + " objects";
        return false;
    }
    return true;
}

// The index is not checked and must be a valid palette entry, 0 to 255.
std::uint32_t GameData::screen_rgb(std::int32_t index) const {
    const RGB* palette = static_cast<const RGB*>(data_[palette_object].dat);
    const RGB& c = palette[index];
    // The library's X11 driver widens the 6-bit palette values to 8 bits this way.
    const auto widen = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
    // Repeating the top bits at the bottom makes full brightness reach 255: components 63, 32, 0
    // become 255, 130, 0, giving 0xff8200.
    return widen(c.r) << 16 | widen(c.g) << 8 | widen(c.b);
}

Picture GameData::from_bitmap(BITMAP* bitmap, std::int32_t x, std::int32_t y, std::int32_t w,
                              std::int32_t h, bool see_through) const {
    Picture picture;
    picture.w = w;
    picture.h = h;
    std::vector<Dot> black;
    for (std::int32_t j = 0; j < h; ++j) {
        for (std::int32_t i = 0; i < w; ++i) {
            // The region must lie wholly inside the bitmap, because getpixel answers -1 outside it
            // and that is no palette index.
            const std::int32_t index = getpixel(bitmap, x + i, y + j);
            // Transparency goes by palette index, not by colour, so another index that happens to
            // be black still yields a dot.
            if (see_through && index == 0)
                continue;
            const Dot dot{i, j, screen_rgb(index)};
            if (dot.rgb == 0)
                black.push_back(dot);
            else
                picture.dots.push_back(dot);
        }
    }
    picture.dots.insert(picture.dots.end(), black.begin(), black.end());
    return picture;
}

Picture GameData::sheet_region(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                               bool see_through) const {
    return from_bitmap(static_cast<BITMAP*>(data_[sprite_sheet_object].dat), x, y, w, h,
                       see_through);
}

Picture GameData::text(const std::string& line, std::int32_t colour) const {
    FONT* font = static_cast<FONT*>(data_[text_font_object].dat);
    const std::int32_t w = text_length(font, line.c_str());
    const std::int32_t h = text_height(font);
    // The depth is fixed at 8 bits so that getpixel returns palette indexes, whatever the
    // library's current colour depth.
    BITMAP* bitmap = create_bitmap_ex(8, w, h);
    clear_bitmap(bitmap);
    // Background -1 leaves the cleared pixels at 0, and from_bitmap then drops them, so only the
    // glyphs become dots. Text in colour 0 would leave no dots.
    textout_ex(bitmap, font, line.c_str(), 0, 0, colour, -1);
    Picture picture = from_bitmap(bitmap, 0, 0, w, h, true);
    destroy_bitmap(bitmap);
    return picture;
}

Picture GameData::panic_picture() const {
    return from_bitmap(static_cast<BITMAP*>(data_[panic_picture_object].dat), 0, 0, 640, 480,
                       false);
}

std::vector<std::uint32_t> GameData::sheet_rgb(std::int32_t x, std::int32_t y, std::int32_t w,
                                               std::int32_t h) const {
    BITMAP* sheet = static_cast<BITMAP*>(data_[sprite_sheet_object].dat);
    std::vector<std::uint32_t> rgb;
    // Nothing is skipped or reordered, unlike in a Picture: pixel (i, j) lands at j * w + i, so
    // with w = 4 pixel (1, 2) is entry 9.
    for (std::int32_t j = 0; j < h; ++j)
        for (std::int32_t i = 0; i < w; ++i)
            rgb.push_back(screen_rgb(getpixel(sheet, x + i, y + j)));
    return rgb;
}

std::vector<float> GameData::sample_at_rate(std::int32_t object, std::int32_t rate) const {
    const SAMPLE* sample = static_cast<const SAMPLE*>(data_[object].dat);
    const std::int32_t channels = sample->stereo ? 2 : 1;
    const auto value = [&](unsigned long frame) {
        // The library keeps sample data unsigned.
        float sum = 0.0f;
        for (std::int32_t c = 0; c < channels; ++c) {
            // Stereo frames are interleaved, so frame 3 of channel 1 is element 3 * 2 + 1 = 7.
            const unsigned long at =
                frame * static_cast<unsigned long>(channels) + static_cast<unsigned long>(c);
            if (sample->bits == 8)
                sum += (static_cast<const unsigned char*>(sample->data)[at] - 128.0f) / 128.0f;
            else
                sum += (static_cast<const unsigned short*>(sample->data)[at] - 32768.0f) / 32768.0f;
        }
        // Averaging the channels, not just adding them, keeps stereo within -1 to 1.
        return sum / static_cast<float>(channels);
    };
    std::vector<float> out;
    // Interpolation needs two frames; this also keeps the unsigned len - 1 below from wrapping at
    // zero.
    if (sample->len < 2)
        return out;
    // Linear interpolation, as the library's mixer resamples.
    const double step = static_cast<double>(sample->freq) / rate;
    // Stopping before len - 1 keeps frame i + 1 inside the data. With 4 frames at 22050 and a rate
    // of 44100 the step is 0.5, giving six values at 0 to 2.5; position 2.5 is half frame 2 and
    // half frame 3. The rate must be positive.
    for (double pos = 0.0; pos < static_cast<double>(sample->len - 1); pos += step) {
        const unsigned long i = static_cast<unsigned long>(pos);
        const float f = static_cast<float>(pos - static_cast<double>(i));
        out.push_back(value(i) * (1.0f - f) + value(i + 1) * f);
    }
    return out;
}

bool matches_at(const Screenshot& shot, const Picture& picture, std::int32_t x, std::int32_t y) {
    // Checking the whole rectangle first keeps each dot lookup on the screen. A picture without
    // dots matches wherever its rectangle fits.
    if (x < 0 || y < 0 || x + picture.w > shot.w || y + picture.h > shot.h)
        return false;
    for (const Dot& dot : picture.dots)
        if (shot.at(x + dot.dx, y + dot.dy) != dot.rgb)
            return false;
    return true;
}

double match_fraction(const Screenshot& shot, const Picture& picture, std::int32_t x,
                      std::int32_t y) {
    std::int64_t equal = 0;
    for (const Dot& dot : picture.dots) {
        const std::int32_t sx = x + dot.dx;
        const std::int32_t sy = y + dot.dy;
        // Dots off the screen count as unequal instead of ruling the place out: of 200 dots, 50
        // off the edge and the rest equal give 0.75.
        if (sx >= 0 && sy >= 0 && sx < shot.w && sy < shot.h && shot.at(sx, sy) == dot.rgb)
            ++equal;
    }
    return picture.dots.empty()
               ? 0.0
               : static_cast<double>(equal) / static_cast<double>(picture.dots.size());
}
std::vector<Place> find_all(const Screenshot& shot, const Picture& picture, const Area& area) {
    std::vector<Place> places;
    // Places come out top to bottom, then left to right, overlapping ones included. A picture 10
    // wide in an area from 0 to 12 is tried at x = 0, 1 and 2; one larger than the area gives an
    // empty list.
    for (std::int32_t y = area.y0; y + picture.h <= area.y1; ++y)
        for (std::int32_t x = area.x0; x + picture.w <= area.x1; ++x)
            if (matches_at(shot, picture, x, y))
                places.push_back({x, y});
    return places;
}

std::int32_t lit_pixels(const Screenshot& shot, const Area& area) {
    std::int32_t count = 0;
    for (std::int32_t y = area.y0; y < area.y1; ++y)
        for (std::int32_t x = area.x0; x < area.x1; ++x)
            count += (shot.at(x, y) & 0xffffffu) != 0;
    return count;
}

// The area is not clipped, so it must lie inside both screenshots.
std::int32_t changed_pixels(const Screenshot& a, const Screenshot& b, const Area& area) {
    std::int32_t count = 0;
    for (std::int32_t y = area.y0; y < area.y1; ++y)
        for (std::int32_t x = area.x0; x < area.x1; ++x)
            count += a.at(x, y) != b.at(x, y);
    return count;
}
