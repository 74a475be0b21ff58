// Signal helpers and the WAV writer behind the game's sound effects.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

float next_noise(Noise& noise) {
    // xorshift32: cheap, and unlike rand() it is the same everywhere.
    std::uint32_t x = noise.state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    noise.state = x;
    return static_cast<float>(static_cast<double>(x) / 2147483648.0 - 1.0);
}

std::int32_t samples_for(double seconds) {
    return static_cast<std::int32_t>(seconds * sample_rate + 0.5);
}

double note_hz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

float peak_of(const Signal& signal) {
    float peak = 0.0f;
    for (float v : signal)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

float loud_rms_of(const Signal& signal) {
    const std::size_t window = static_cast<std::size_t>(samples_for(0.05));
    const std::size_t step = window / 2;
    double best = 0.0;
    for (std::size_t start = 0; start < signal.size(); start += step) {
        const std::size_t end = std::min(signal.size(), start + window);
        double sum = 0.0;
        for (std::size_t i = start; i < end; ++i)
            sum += static_cast<double>(signal[i]) * signal[i];
        // A short tail window counts as if padded with silence.
        best = std::max(best, sum / static_cast<double>(window));
    }
    return static_cast<float>(std::sqrt(best));
}

void normalise(Signal& signal, float target_rms, float peak_limit) {
    const float peak = peak_of(signal);
    if (peak <= 0.0f)
        return;
    // Gain through a tanh curve that flattens towards peak_limit: quiet parts are scaled
    // straight, peaks are rounded off. Search the gain that gives the target loudness, but
    // never drive the peaks more than 2.5 times into the curve, which would audibly distort.
    const double limit = peak_limit;
    const double most_gain = 2.5 * limit / peak;
    auto shaped = [&](double gain) {
        Signal out = signal;
        for (float& v : out)
            v = static_cast<float>(limit * std::tanh(gain * v / limit));
        return out;
    };
    double low = 0.0;
    double high = most_gain;
    for (std::int32_t step = 0; step < 40; ++step) {
        const double middle = 0.5 * (low + high);
        if (loud_rms_of(shaped(middle)) < target_rms)
            low = middle;
        else
            high = middle;
    }
    signal = shaped(low);
}

namespace {

// Correction around a waveform jump at phase 0 (PolyBLEP).
double blep(double phase, double dt) {
    if (phase < dt) {
        const double t = phase / dt;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - dt) {
        const double t = (phase - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double wrap(double phase) {
    return phase - std::floor(phase);
}

} // namespace

float saw_wave(double phase, double dt) {
    phase = wrap(phase);
    return static_cast<float>(2.0 * phase - 1.0 - blep(phase, dt));
}

float square_wave(double phase, double dt, double duty) {
    phase = wrap(phase);
    double value = phase < duty ? 1.0 : -1.0;
    value += blep(phase, dt);
    value -= blep(wrap(phase - duty), dt);
    // Keep the average at zero whatever the duty.
    return static_cast<float>(value - (2.0 * duty - 1.0));
}

float lowpass_coefficient(double cutoff_hz) {
    return static_cast<float>(1.0 - std::exp(-6.283185307179586 * cutoff_hz / sample_rate));
}

void remove_dc(Signal& signal) {
    const float pole = 1.0f - lowpass_coefficient(20.0);
    float previous_in = 0.0f;
    float previous_out = 0.0f;
    for (float& v : signal) {
        const float out = v - previous_in + pole * previous_out;
        previous_in = v;
        previous_out = out;
        v = out;
    }
}

void fade_ends(Signal& signal, double fade_in_seconds, double fade_out_seconds) {
    const std::int32_t size = static_cast<std::int32_t>(signal.size());
    const std::int32_t in = std::min(size, samples_for(fade_in_seconds));
    const std::int32_t out = std::min(size, samples_for(fade_out_seconds));
    for (std::int32_t i = 0; i < in; ++i)
        signal[i] *= static_cast<float>(i) / static_cast<float>(in);
    // The fade-out falls as the fourth power of the time left: half way down within its first
    // sixth, and below -60 dB for the last sixth, so the voice ends on silence however loudly
    // the sound still rings when its samples run out.
    for (std::int32_t i = 0; i < out; ++i) {
        const float left = static_cast<float>(i) / static_cast<float>(out);
        signal[size - 1 - i] *= left * left * left * left;
    }
}

namespace {

void put_u16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put_u16(out, value & 0xffff);
    put_u16(out, value >> 16);
}

void put_tag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

std::vector<std::uint8_t> wav_bytes(const Signal& signal) {
    const std::uint32_t data_size = static_cast<std::uint32_t>(signal.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + data_size);
    put_tag(out, "RIFF");
    put_u32(out, 36 + data_size);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, 1); // PCM
    put_u16(out, 1); // mono
    put_u32(out, sample_rate);
    put_u32(out, sample_rate * 2);
    put_u16(out, 2);
    put_u16(out, 16);
    put_tag(out, "data");
    put_u32(out, data_size);
    for (float v : signal) {
        const double scaled = std::round(static_cast<double>(v) * 32767.0);
        const double clamped = std::clamp(scaled, -32768.0, 32767.0);
        const std::int16_t value = static_cast<std::int16_t>(clamped);
        put_u16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    const bool closed = std::fclose(file) == 0;
    return written == bytes.size() && closed;
}
