// The game's sound as the ALSA file sink writes it: raw 16-bit stereo frames at 44100 Hz, in the
// byte order of the machine. The library's ALSA driver opens the device unsigned; the encoding
// is told from the data itself, so a driver that chooses signed frames is read correctly too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::int32_t capture_rate = 44100;
inline constexpr std::int32_t capture_frame_bytes = 4;

// Bytes written to the capture so far: a mark of "now" in the sound, since the sink writes in
// real time.
std::int64_t capture_mark(const std::string& path);

struct CaptureFormat {
    bool is_unsigned = true;
};

// Tells signed from unsigned frames: read the wrong way, quiet sound jumps between the two ends
// of the range, so the reading with the smaller mean distance from its centre is the right one.
CaptureFormat detect_format(const std::string& path);

// Frames between two marks, mixed to mono, from -1 to 1.
std::vector<float> read_mono(const std::string& path, const CaptureFormat& format,
                             std::int64_t from, std::int64_t to);

// Level of each whole window of `window_seconds`, in dB below full scale (-120 for digital
// silence).
std::vector<double> window_levels(const std::vector<float>& mono, double window_seconds);

// Fraction of levels below `threshold_db`.
double fraction_below(const std::vector<double>& levels, double threshold_db);

// How well `sound` (a sample as the mixer plays it) lines up with the capture at each start
// frame: the normalised cross-correlation, from -1 to 1, for every start that leaves the
// whole sample inside the capture.
std::vector<float> correlation(const std::vector<float>& mono, const std::vector<float>& sound);

// Starts at which the correlation peaks above `threshold`, at least `min_gap` frames apart.
std::vector<std::size_t> peaks_above(const std::vector<float>& corr, float threshold,
                                     std::size_t min_gap);
