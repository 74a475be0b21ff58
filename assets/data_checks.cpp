// The looks the game takes at the data file's setting and at a loaded data file before it uses
// them. The library's loader believes the lengths a file states (a tune's track of 2 GB, a sample
// longer than its data) and its player and mixer walk what the loader made without bounds, so
// every length is held against the object's real size here, and the tune is walked once the way
// the library's player will walk it.
#include <cstdint>
#include <vector>

#include "assets/assets.h"
#include "assets/assets_local.h"
#include "common/setting_file.h"

namespace {

bool is_password(const std::string& value) {
    return !value.empty() && value.size() <= 64;
}

bool is_sha256(const std::string& value) {
    if (value.size() != 64)
        return false;
    for (char c : value)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// No object of a data file the game can use is near this size once unpacked; it keeps every
// size below sums the library makes in int.
constexpr std::int64_t object_size_limit = 64 << 20;

// Size of a tune object in the file without its tracks' bytes: divisions (2 bytes), then each
// track's length (4 bytes) before its bytes.
constexpr std::int64_t midi_header_size = 2 + 4 * MIDI_TRACKS;
// Size of a sample's header: bits, frequency (2 bytes each) and length (4 bytes).
constexpr std::int64_t sample_header_size = 8;
// Size of a picture's header: depth, width and height (2 bytes each).
constexpr std::int64_t bitmap_header_size = 6;

bool has_sane_size(const DATAFILE& object) {
    return object.dat && object.size >= 0 && object.size <= object_size_limit;
}

bool is_bitmap_of_at_least(const DATAFILE& object, int w, int h) {
    if (object.type != DAT_BITMAP || !has_sane_size(object))
        return false;
    const BITMAP* bitmap = static_cast<const BITMAP*>(object.dat);
    // Every stored depth takes at least a byte a pixel.
    const std::int64_t least = bitmap_header_size + std::int64_t{bitmap->w} * bitmap->h;
    return bitmap->w >= w && bitmap->h >= h && object.size >= least;
}

bool is_sample(const DATAFILE& object) {
    if (object.type != DAT_SAMPLE || !has_sane_size(object))
        return false;
    const SAMPLE* sample = static_cast<const SAMPLE*>(object.dat);
    if (sample->bits != 8 && sample->bits != 16)
        return false;
    if (sample->len > static_cast<unsigned long>(object_size_limit))
        return false;
    const std::int64_t frame_bytes = (sample->bits / 8) * (sample->stereo ? 2 : 1);
    return object.size == sample_header_size + static_cast<std::int64_t>(sample->len) * frame_bytes;
}

// A track read the way the library's player and its patch scan read it.
class TrackWalk {
  public:
    TrackWalk(const unsigned char* data, int length) : p_(data), end_(data + length) {}

    // True when every event lies inside the track, channel messages carry data bytes below 128
    // (the player indexes tables of 128 with them), and the end-of-track event ends the track
    // exactly: the player stops only there. Adds the track's length in ticks to `ticks`.
    bool walk(std::uint64_t& ticks) {
        std::uint32_t delta = 0;
        if (!variable_length(delta))
            return false;
        for (;;) {
            ticks += delta;
            if (p_ >= end_)
                return false;
            std::uint8_t status = *p_;
            if (status & 0x80)
                ++p_;
            else if (running_status_ == 0)
                return false;
            else
                status = running_status_;
            if (status < 0xf0) {
                running_status_ = status;
                const int kind = status >> 4;
                if (!data_bytes(kind == 0xc || kind == 0xd ? 1 : 2))
                    return false;
            } else if (status == 0xff) {
                if (p_ >= end_)
                    return false;
                const std::uint8_t type = *p_++;
                std::uint32_t length = 0;
                if (!variable_length(length) || !skip(length))
                    return false;
                // The player reads three bytes of a tempo, whatever length it states.
                if (type == 0x51 && length != 3)
                    return false;
                if (type == 0x2f)
                    return p_ == end_;
            } else if (status == 0xf0 || status == 0xf7) {
                std::uint32_t length = 0;
                if (!variable_length(length) || !skip(length))
                    return false;
            } else {
                // Other system messages: the player and the patch scan disagree on their bytes.
                return false;
            }
            if (!variable_length(delta))
                return false;
        }
    }

  private:
    // A MIDI variable-length number: at most 4 bytes, the last one below 128.
    bool variable_length(std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (p_ >= end_)
                return false;
            const std::uint8_t byte = *p_++;
            value = (value << 7) | (byte & 0x7fu);
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }

    bool data_bytes(int count) {
        for (int i = 0; i < count; ++i) {
            if (p_ >= end_ || (*p_ & 0x80))
                return false;
            ++p_;
        }
        return true;
    }

    bool skip(std::uint32_t length) {
        if (length > static_cast<std::uint64_t>(end_ - p_))
            return false;
        p_ += length;
        return true;
    }

    const unsigned char* p_;
    const unsigned char* end_;
    std::uint8_t running_status_ = 0;
};

bool is_tune(const DATAFILE& object) {
    if (object.type != DAT_MIDI || !has_sane_size(object))
        return false;
    const MIDI* tune = static_cast<const MIDI*>(object.dat);
    // The player divides by it.
    if (tune->divisions < 1)
        return false;
    std::int64_t size = midi_header_size;
    std::uint64_t longest = 0;
    for (const auto& track : tune->track) {
        if (track.len < 0 || (track.len > 0) != (track.data != nullptr))
            return false;
        size += track.len;
        if (size > object.size)
            return false;
        std::uint64_t ticks = 0;
        if (track.len > 0 && !TrackWalk(track.data, track.len).walk(ticks))
            return false;
        if (ticks > longest)
            longest = ticks;
    }
    // A looping tune that lasts no time at all keeps the library's player starting it over and
    // over inside one timer call, for ever.
    return size == object.size && longest > 0;
}

} // namespace

bool read_data_setting(const std::string& path, DataSetting& setting, std::string& reason) {
    const std::vector<SettingKey> keys = {{"data", "password", is_password},
                                          {"data", "sha256", is_sha256}};
    SettingValues values;
    if (!read_setting_file(path, keys, values, reason))
        return false;
    if (!values[0]) {
        reason = path + ":0: no password in section [data]";
        return false;
    }
    setting.password = *values[0];
    setting.sha256 = values[1].value_or("");
    for (char& c : setting.sha256)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    return true;
}

bool has_expected_objects(const DATAFILE* data) {
    int count = 0;
    while (count <= data_object_count && data[count].type != DAT_END)
        ++count;
    if (count < data_object_count)
        return false;
    return is_sample(data[explosion_sample]) &&
           is_bitmap_of_at_least(data[sprite_sheet_object], 640, 480) &&
           is_bitmap_of_at_least(data[strip_picture], 640, 105) &&
           is_sample(data[respawn_sample]) && is_sample(data[enemy_fire_sample]) &&
           is_sample(data[charge_full_sample]) && is_tune(data[music]) &&
           data[game_palette].type == DAT_PALETTE && data[game_palette].dat &&
           is_bitmap_of_at_least(data[panic_picture_object], 640, 480) &&
           data[text_font].type == DAT_FONT && data[text_font].dat &&
           is_sample(data[shot_sample]) && is_sample(data[bonus_sample]) &&
           is_sample(data[wave_sample]);
}
