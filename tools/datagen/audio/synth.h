// Small mono synthesiser for the game's sound effects: a float signal at one fixed rate,
// a repeatable noise source, level control and a 16-bit WAV writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Rate of every sample the game ships; the library resamples to the card's rate.
inline constexpr std::int32_t sample_rate = 22050;

// One sound, values nominally within -1..1.
using Signal = std::vector<float>;

// Repeatable white noise: the same bytes on every run and every machine.
struct Noise {
    std::uint32_t state;
};

// Next noise value in -1..1.
float next_noise(Noise& noise);

// Seconds to a whole number of samples.
std::int32_t samples_for(double seconds);

// Frequency in hertz of a MIDI note number (69 is A 440).
double note_hz(double note);

// Largest absolute value of the signal.
float peak_of(const Signal& signal);

// Loudness of the loudest 50 ms stretch: what the ear takes as the sound's level.
float loud_rms_of(const Signal& signal);

// Raises or lowers the signal so its loudest stretch reaches target_rms, rounding off peaks
// so none passes peak_limit; keeps every sound on one scale without clipping. A sound too
// spiky to reach the target without heavy distortion stays a little quieter.
void normalise(Signal& signal, float target_rms, float peak_limit);

// Band-limited square (duty 0..1) and sawtooth at a phase in cycles (0..1) stepping by dt
// cycles a sample; the edges are smoothed so high notes do not alias into noise.
float square_wave(double phase, double dt, double duty);
float saw_wave(double phase, double dt);

// One-pole low-pass coefficient for a cutoff in hertz.
float lowpass_coefficient(double cutoff_hz);

// Removes any DC offset, which would make the mix thump when a sound starts and stops.
void remove_dc(Signal& signal);

// Short fades at both ends, so no sound starts or stops with a click: linear in, and out along
// a curve that is silent over the last sixth of the fade.
void fade_ends(Signal& signal, double fade_in_seconds, double fade_out_seconds);

// The 16-bit mono PCM WAV image of the signal, values clamped to the 16-bit range.
std::vector<std::uint8_t> wav_bytes(const Signal& signal);

// Writes bytes to a file; false when the file cannot be written.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);
