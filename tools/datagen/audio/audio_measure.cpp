// snoff-audiomeasure FILE.raw signed|unsigned: measures a capture of the sound device (16-bit
// stereo at 44100 Hz, as the driver wrote it): when sound starts, the longest silence,
// loudness, peak and clipped frames.
// Used by check_audio.sh; exit status 0 whatever the figures, the script judges them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t rate = 44100;
// 10 ms windows: fine enough to see a gap between drum hits, coarse enough to ignore zeros
// inside a waveform.
constexpr std::int32_t window = rate / 100;
// Below -60 dBFS a window counts as silent.
constexpr double silence_level = 0.001;

double decibels(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -999.0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: snoff-audiomeasure FILE.raw signed|unsigned\n");
        return 2;
    }
    // The library's mixer works in unsigned samples and hands them to ALSA as they are.
    const std::int32_t zero = std::strcmp(argv[2], "unsigned") == 0 ? 32768 : 0;
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "snoff-audiomeasure: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::int32_t> frames;
    std::uint8_t buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, 4096, file)) > 0) {
        for (std::size_t i = 0; i + 1 < got; i += 2) {
            const std::int32_t bits = buffer[i] | (buffer[i + 1] << 8);
            const std::int32_t value = zero != 0 ? bits - zero : static_cast<std::int16_t>(bits);
            frames.push_back(value);
        }
    }
    std::fclose(file);

    // Both channels carry the same centred sound; the louder of the two counts.
    const std::size_t frame_count = frames.size() / 2;
    std::int32_t peak = 0;
    std::int64_t clipped = 0;
    std::vector<double> window_rms;
    for (std::size_t start = 0; start + window <= frame_count; start += window) {
        double sum = 0.0;
        for (std::size_t f = start; f < start + window; ++f) {
            for (std::size_t c = 0; c < 2; ++c) {
                const std::int32_t v = frames[2 * f + c];
                peak = std::max(peak, std::abs(v));
                if (v >= 32767 || v <= -32768)
                    ++clipped;
                const double x = v / 32768.0;
                sum += x * x;
            }
        }
        window_rms.push_back(std::sqrt(sum / (2.0 * window)));
    }

    std::int32_t first_sound = -1;
    std::int32_t last_sound = -1;
    std::int32_t longest_gap = 0;
    std::int32_t longest_gap_start = -1;
    std::int32_t gap = 0;
    double loudest = 0.0;
    for (std::int32_t w = 0; w < static_cast<std::int32_t>(window_rms.size()); ++w) {
        // Loudest 50 ms: the mean power of five windows.
        if (w >= 4) {
            double power = 0.0;
            for (std::int32_t k = w - 4; k <= w; ++k)
                power += window_rms[k] * window_rms[k];
            loudest = std::max(loudest, std::sqrt(power / 5.0));
        }
        if (window_rms[w] >= silence_level) {
            if (first_sound < 0)
                first_sound = w;
            else if (gap > longest_gap) {
                longest_gap = gap;
                longest_gap_start = w - gap;
            }
            last_sound = w;
            gap = 0;
        } else if (first_sound >= 0) {
            ++gap;
        }
    }

    // Loudness over the sounding part only, so trailing silence does not dilute it.
    double sum_sounding = 0.0;
    for (std::int32_t w = first_sound; first_sound >= 0 && w <= last_sound; ++w)
        sum_sounding += window_rms[w] * window_rms[w];
    const double sounding_rms =
        first_sound >= 0 ? std::sqrt(sum_sounding / (last_sound - first_sound + 1)) : 0.0;

    // Loudness over whole seconds of the sounding part: how loud a stretch of play sounds.
    double quietest_second = 0.0;
    double loudest_second = 0.0;
    bool any_second = false;
    for (std::int32_t w = first_sound; first_sound >= 0 && w + 100 <= last_sound + 1; w += 100) {
        double power = 0.0;
        for (std::int32_t k = w; k < w + 100; ++k)
            power += window_rms[k] * window_rms[k];
        const double rms = std::sqrt(power / 100.0);
        quietest_second = any_second ? std::min(quietest_second, rms) : rms;
        loudest_second = any_second ? std::max(loudest_second, rms) : rms;
        any_second = true;
    }

    std::printf(
        "length_s=%.2f first_sound_s=%.2f last_sound_s=%.2f longest_gap_s=%.2f "
        "gap_at_s=%.2f rms_dbfs=%.1f loudest_50ms_dbfs=%.1f peak_dbfs=%.1f "
        "clipped=%lld quietest_1s_dbfs=%.1f loudest_1s_dbfs=%.1f\n",
        static_cast<double>(frame_count) / rate, first_sound >= 0 ? first_sound * 0.01 : -1.0,
        last_sound >= 0 ? last_sound * 0.01 : -1.0, longest_gap * 0.01, longest_gap_start * 0.01,
        decibels(sounding_rms), decibels(loudest), decibels(peak / 32768.0),
        static_cast<long long>(clipped), decibels(any_second ? quietest_second : 0.0),
        decibels(any_second ? loudest_second : 0.0));
    return 0;
}
