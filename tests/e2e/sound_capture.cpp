// Reading and measuring the captured sound: levels per window and a matched search for a sample.
#include "sound_capture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sys/stat.h>

namespace {

// Returns what the file holds between two byte marks, as words in the machine's byte order.
// Callers must go by the size of the result, which is smaller than the range when the file ends
// early.
std::vector<std::uint16_t> read_words(const std::string& path, std::int64_t from, std::int64_t to) {
    // Whole frames only.
    from -= from % capture_frame_bytes;
    // Rounding both marks down keeps the first word on the first channel: marks 10 and 21 become 8
    // and 20, which is three frames or six words.
    to -= to % capture_frame_bytes;
    std::vector<std::uint16_t> words;
    if (to <= from)
        return words;
    std::ifstream file(path, std::ios::binary);
    file.seekg(from);
    words.resize(static_cast<std::size_t>(to - from) / 2);
    file.read(reinterpret_cast<char*>(words.data()), static_cast<std::streamsize>(to - from));
    // The count really read sets the size, so a missing file gives no words and a short read
    // leaves no zeros at the end that would pass for sound.
    words.resize(static_cast<std::size_t>(file.gcount()) / 2);
    return words;
}

float to_unit(std::uint16_t word, const CaptureFormat& format) {
    // Unsigned frames rest at 32768, so 0 becomes -1 and 32768 becomes 0. Signed frames rest at 0,
    // and the cast turns word 0x8000 into -32768.
    const std::int32_t value = format.is_unsigned ? static_cast<std::int32_t>(word) - 32768
                                                  : static_cast<std::int16_t>(word);
    return static_cast<float>(value) / 32768.0f;
}

} // namespace

std::int64_t capture_mark(const std::string& path) {
    struct stat info;
    // A file that does not exist yet counts as empty, so a mark can be taken before the sink has
    // written.
    return stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

CaptureFormat detect_format(const std::string& path) {
    const std::vector<std::uint16_t> words = read_words(path, 0, capture_mark(path));
    double as_unsigned = 0.0;
    double as_signed = 0.0;
    for (std::uint16_t word : words) {
        // For word 32770 the unsigned reading is 2 from its centre and the signed one 32766; for
        // word 3 it is 32765 against 3.
        as_unsigned += std::abs(static_cast<double>(word) - 32768.0);
        as_signed += std::abs(static_cast<double>(static_cast<std::int16_t>(word)));
    }
    CaptureFormat format;
    // Both sums run over the same words, so comparing them compares the means. A tie, as with an
    // empty capture, gives unsigned.
    format.is_unsigned = as_unsigned <= as_signed;
    return format;
}

std::vector<float> read_mono(const std::string& path, const CaptureFormat& format,
                             std::int64_t from, std::int64_t to) {
    const std::vector<std::uint16_t> words = read_words(path, from, to);
    std::vector<float> mono(words.size() / 2);
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (to_unit(words[2 * i], format) + to_unit(words[2 * i + 1], format));
    return mono;
}

std::vector<double> window_levels(const std::vector<float>& mono, double window_seconds) {
    const std::size_t window = static_cast<std::size_t>(window_seconds * capture_rate);
    std::vector<double> levels;
    // A last window that is not full is dropped: at 0.5 seconds, 50000 frames give two levels of
    // 22050 frames each. A window shorter than one frame gives no levels instead of an endless
    // loop.
    for (std::size_t start = 0; window > 0 && start + window <= mono.size(); start += window) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + window; ++i)
            sum += static_cast<double>(mono[i]) * mono[i];
        const double rms = std::sqrt(sum / static_cast<double>(window));
        // An rms of 0.1 is -20 dB. The floor of 1e-6 is itself -120 dB, so the scale has no step
        // there and the logarithm never sees zero.
        levels.push_back(rms > 1e-6 ? 20.0 * std::log10(rms) : -120.0);
    }
    return levels;
}

double fraction_below(const std::vector<double>& levels, double threshold_db) {
    if (levels.empty())
        return 0.0;
    const auto below = std::count_if(levels.begin(), levels.end(),
                                     [&](double level) { return level < threshold_db; });
    return static_cast<double>(below) / static_cast<double>(levels.size());
}

std::vector<float> correlation(const std::vector<float>& mono, const std::vector<float>& sound) {
    std::vector<float> corr;
    const std::size_t m = sound.size();
    if (m == 0 || mono.size() < m)
        return corr;
    double sound_energy = 0.0;
    for (float v : sound)
        sound_energy += static_cast<double>(v) * v;
    // Running energy of the capture under the sample.
    std::vector<double> energy_prefix(mono.size() + 1, 0.0);
    // Entry k holds the energy of the first k frames, so the energy under the sample at any start
    // is one subtraction instead of another sum over m frames.
    for (std::size_t i = 0; i < mono.size(); ++i)
        energy_prefix[i + 1] = energy_prefix[i] + static_cast<double>(mono[i]) * mono[i];
    corr.resize(mono.size() - m + 1);
    for (std::size_t start = 0; start < corr.size(); ++start) {
        float dot = 0.0f;
        const float* window = &mono[start];
        for (std::size_t i = 0; i < m; ++i)
            dot += window[i] * sound[i];
        const double energy = energy_prefix[start + m] - energy_prefix[start];
        // Dividing by both energies takes loudness out: the sample played at half volume still
        // scores 1. A window that is nearly silent scores 0, as its quotient would be mostly
        // rounding error.
        corr[start] =
            energy > 1e-9 ? static_cast<float>(dot / std::sqrt(energy * sound_energy)) : 0.0f;
    }
    return corr;
}

std::vector<std::size_t> peaks_above(const std::vector<float>& corr, float threshold,
                                     std::size_t min_gap) {
    std::vector<std::size_t> peaks;
    std::size_t i = 0;
    while (i < corr.size()) {
        if (corr[i] < threshold) {
            ++i;
            continue;
        }
        // The best start within the gap counts once.
        std::size_t best = i;
        // With threshold 0.8, a gap of 3 and values 0.1, 0.85, 0.95, 0.9, 0.2, the stretch covers
        // indices 1 to 3, index 2 is kept and the search goes on at 4. Of equal values the
        // earliest wins.
        const std::size_t end = std::min(corr.size(), i + min_gap);
        for (std::size_t j = i; j < end; ++j)
            if (corr[j] > corr[best])
                best = j;
        peaks.push_back(best);
        i = end;
    }
    return peaks;
}
