// The game's seven sound effects. Each is built from oscillators, filtered noise and
// envelopes, then levelled: its loudest 50 ms reaches a set loudness, its peak stays under 0.9.
#include "sounds.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double two_pi = 6.283185307179586;

// No sound may reach full scale: the mixer adds them up and the music plays underneath.
constexpr float peak_limit = 0.9f;

double time_of(std::size_t i) {
    return static_cast<double>(i) / sample_rate;
}

// Exponential glide from `from` to `to` over `seconds`, then held.
double glide(double t, double from, double to, double seconds) {
    if (t >= seconds)
        return to;
    return from * std::pow(to / from, t / seconds);
}

// Rises linearly over `attack`, then falls by e every `decay` seconds.
double strike(double t, double attack, double decay) {
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Glass-like bell: a few inharmonic partials, the higher ones dying first.
void add_bell(Signal& out, double start, double hz, double level, double decay) {
    constexpr double ratios[] = {1.0, 2.76, 5.4, 2.0};
    constexpr double levels[] = {1.0, 0.45, 0.2, 0.3};
    const std::size_t first = static_cast<std::size_t>(samples_for(start));
    for (std::size_t i = first; i < out.size(); ++i) {
        const double t = time_of(i - first);
        double value = 0.0;
        for (std::size_t p = 0; p < 4; ++p) {
            // A partial above the sample rate's limit would fold back as an off-key whistle.
            if (hz * ratios[p] > 0.45 * sample_rate)
                continue;
            const double envelope = strike(t, 0.002, decay / ratios[p]);
            value += levels[p] * envelope * std::sin(two_pi * hz * ratios[p] * t);
        }
        out[i] += static_cast<float>(level * value);
    }
}

// Chip-style pulse note with a touch of vibrato once it has sounded a while.
void add_pulse_note(Signal& out, double start, double seconds, double hz, double duty,
                    double level) {
    const std::size_t first = static_cast<std::size_t>(samples_for(start));
    const double release = 0.03;
    const std::size_t count = static_cast<std::size_t>(samples_for(seconds + release));
    double phase = 0.0;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = time_of(i);
        const double vibrato = t > 0.08 ? 1.0 + 0.006 * std::sin(two_pi * 6.0 * t) : 1.0;
        const double dt = hz * vibrato / sample_rate;
        double envelope = std::min(1.0, t / 0.003) * (0.75 + 0.25 * std::exp(-t / 0.05));
        if (t > seconds)
            envelope *= 1.0 - (t - seconds) / release;
        out[first + i] += static_cast<float>(level * envelope * square_wave(phase, dt, duty));
        phase += dt;
    }
}

// Brass-like note: detuned saws through a low-pass that opens with the attack.
void add_brass_note(Signal& out, double start, double seconds, double release, double hz,
                    double level) {
    const std::size_t first = static_cast<std::size_t>(samples_for(start));
    const std::size_t count = static_cast<std::size_t>(samples_for(seconds + release));
    double phase_a = 0.0;
    double phase_b = 0.37;
    float low_1 = 0.0f;
    float low_2 = 0.0f;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = time_of(i);
        const double vibrato = 1.0 + (t > 0.15 ? 0.005 * std::sin(two_pi * 5.5 * t) : 0.0);
        const double dt_a = hz * vibrato / sample_rate;
        const double dt_b = hz * vibrato * 1.004 / sample_rate;
        const double raw = 0.5 * (saw_wave(phase_a, dt_a) + saw_wave(phase_b, dt_b));
        phase_a += dt_a;
        phase_b += dt_b;
        // The brightness swells in, then settles: the "blat" of a horn.
        const double cutoff = hz * (3.0 + 5.0 * strike(t, 0.03, 0.25));
        const float k = lowpass_coefficient(std::min(cutoff, 9000.0));
        low_1 += k * (static_cast<float>(raw) - low_1);
        low_2 += k * (low_1 - low_2);
        double envelope = std::min(1.0, t / 0.015);
        if (t > seconds)
            envelope *= std::max(0.0, 1.0 - (t - seconds) / release);
        out[first + i] += static_cast<float>(level * envelope * low_2);
    }
}

// Levelled first, faded last: the fade then holds whatever gain the levelling chose.
Signal finish(Signal out, float loudness) {
    remove_dc(out);
    normalise(out, loudness, peak_limit);
    fade_ends(out, 0.001, 0.03);
    return out;
}

} // namespace

// A kill or the ship's death: a thump, a roar of falling noise and a crackle of debris.
Signal make_explosion() {
    Signal out(static_cast<std::size_t>(samples_for(1.1)));
    Noise noise{0x2545f491u};
    float roar_1 = 0.0f;
    float roar_2 = 0.0f;
    float crackle = 0.0f;
    double thump_phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        const float white = next_noise(noise);

        // Roar: noise whose brightness falls as the fireball cools.
        const float k = lowpass_coefficient(glide(t, 4000.0, 150.0, 0.9));
        roar_1 += k * (white - roar_1);
        roar_2 += k * (roar_1 - roar_2);
        const double roar =
            2.2 * roar_2 * (strike(t, 0.004, 0.22) * 0.8 + 0.2 * std::exp(-t / 0.5));

        // Thump: a sine dropping into the sub range, felt more than heard.
        const double thump_hz = glide(t, 120.0, 38.0, 0.35);
        thump_phase += thump_hz / sample_rate;
        const double thump = 0.9 * strike(t, 0.002, 0.16) * std::sin(two_pi * thump_phase);

        // Debris: sparse clicks that thin out.
        const double density = 0.003 * std::exp(-t / 0.3);
        const float chance = next_noise(noise);
        if (chance > static_cast<float>(1.0 - 2.0 * density))
            crackle = next_noise(noise);
        crackle *= 0.97f;
        const double debris = 0.5 * crackle * std::exp(-t / 0.35);

        // Soft saturation gives the blast its grit without hard clipping.
        out[i] = static_cast<float>(std::tanh(1.6 * (roar + thump + debris)));
    }
    return finish(out, 0.55f);
}

// The ship re-forms: a rising, trembling shimmer of partials with sparkles on top.
Signal make_respawn() {
    Signal out(static_cast<std::size_t>(samples_for(1.15)));
    constexpr double ratios[] = {1.0, 1.5, 2.0, 3.0, 4.02};
    constexpr double levels[] = {0.6, 0.45, 0.4, 0.25, 0.15};
    constexpr double tremolo_hz[] = {9.0, 11.5, 13.0, 7.5, 15.0};
    double phases[5] = {0.0, 0.1, 0.2, 0.3, 0.4};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        const double base = glide(t, 330.0, 1320.0, 0.9);
        double value = 0.0;
        for (std::size_t p = 0; p < 5; ++p) {
            phases[p] += base * ratios[p] / sample_rate;
            const double tremolo = 0.6 + 0.4 * std::sin(two_pi * tremolo_hz[p] * t + p);
            value += levels[p] * tremolo * std::sin(two_pi * phases[p]);
        }
        // Swell in, hold, fade away as the ship takes shape.
        const double swell = std::min(1.0, 0.3 + t / 0.2);
        const double fade = t > 0.75 ? std::max(0.0, 1.0 - (t - 0.75) / 0.4) : 1.0;
        out[i] = static_cast<float>(value * swell * fade * 0.5);
    }
    // Sparkles, the first at once so the re-forming is heard the moment it starts.
    constexpr double sparkle_notes[] = {91.0, 96.0, 100.0, 103.0, 98.0, 105.0, 101.0, 108.0};
    for (std::size_t s = 0; s < 8; ++s)
        add_bell(out, 0.1 * static_cast<double>(s), note_hz(sparkle_notes[s]), 0.14, 0.12);
    return finish(out, 0.45f);
}

// An enemy fires: a low, buzzing upward "bwip", unlike the player's falling shot.
Signal make_enemy_fire() {
    Signal out(static_cast<std::size_t>(samples_for(0.2)));
    double phase = 0.0;
    double buzz_phase = 0.0;
    float low = 0.0f;
    const float k = lowpass_coefficient(2800.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        const double hz = glide(t, 170.0, 560.0, 0.16);
        const double dt = hz / sample_rate;
        const double pulse = square_wave(phase, dt, 0.22);
        phase += dt;
        // A 60 Hz flutter makes it read as alien rather than as a tone.
        buzz_phase += 60.0 / sample_rate;
        const double flutter = 0.65 + 0.35 * std::sin(two_pi * buzz_phase);
        low += k * (static_cast<float>(pulse * flutter) - low);
        out[i] = static_cast<float>(low * strike(t, 0.004, 0.07));
    }
    return finish(out, 0.44f);
}

// The charge overflows: a quick rising arpeggio of bells ending on a high ring.
Signal make_charge_full() {
    Signal out(static_cast<std::size_t>(samples_for(0.75)));
    constexpr double notes[] = {79.0, 84.0, 88.0, 91.0, 96.0}; // G5 C6 E6 G6 C7
    for (std::size_t n = 0; n < 5; ++n) {
        const double level = n == 4 ? 0.5 : 0.35;
        const double decay = n == 4 ? 0.35 : 0.18;
        add_bell(out, 0.055 * static_cast<double>(n), note_hz(notes[n]), level, decay);
    }
    return finish(out, 0.45f);
}

// The player fires: a short, bright, falling "pew" with a click of noise at its front.
Signal make_shot() {
    Signal out(static_cast<std::size_t>(samples_for(0.1)));
    Noise noise{0x9e3779b9u};
    double phase = 0.0;
    float low = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        const double hz = glide(t, 1500.0, 300.0, 0.09);
        const double dt = hz / sample_rate;
        const double duty = 0.5 - 0.3 * std::min(1.0, t / 0.08);
        const double tone = square_wave(phase, dt, duty);
        phase += dt;
        const double click = next_noise(noise) * std::exp(-t / 0.004);
        const float k = lowpass_coefficient(glide(t, 7000.0, 1800.0, 0.1));
        low += k * (static_cast<float>(0.8 * tone + 0.5 * click) - low);
        out[i] = static_cast<float>(low * strike(t, 0.0015, 0.03));
    }
    return finish(out, 0.38f);
}

// A capsule is caught: a bright chip-tune run up to a held, echoing top note.
Signal make_bonus() {
    Signal dry(static_cast<std::size_t>(samples_for(0.7)));
    constexpr double notes[] = {72.0, 76.0, 79.0, 84.0, 88.0}; // C5 E5 G5 C6 E6
    for (std::size_t n = 0; n < 4; ++n)
        add_pulse_note(dry, 0.06 * static_cast<double>(n), 0.05, note_hz(notes[n]), 0.25, 0.45);
    add_pulse_note(dry, 0.24, 0.2, note_hz(notes[4]), 0.125, 0.45);
    add_pulse_note(dry, 0.24, 0.2, note_hz(notes[3]), 0.5, 0.2);
    // One soft echo gives it sparkle without blurring the notes.
    Signal out = dry;
    const std::size_t delay = static_cast<std::size_t>(samples_for(0.09));
    for (std::size_t i = delay; i < out.size(); ++i)
        out[i] += 0.35f * dry[i - delay];
    return finish(out, 0.42f);
}

// A new wave: a brass call, three short pickups into a held major chord.
Signal make_wave() {
    Signal out(static_cast<std::size_t>(samples_for(1.45)));
    constexpr double pickup = 67.0; // G4
    for (std::size_t n = 0; n < 3; ++n)
        add_brass_note(out, 0.11 * static_cast<double>(n), 0.06, 0.03, note_hz(pickup), 0.5);
    add_brass_note(out, 0.11 * 2.0, 0.06, 0.03, note_hz(pickup + 7.0), 0.3);
    constexpr double chord[] = {72.0, 76.0, 79.0, 84.0}; // C5 E5 G5 C6
    for (double note : chord)
        add_brass_note(out, 0.33, 0.85, 0.2, note_hz(note), 0.32);
    add_brass_note(out, 0.33, 0.85, 0.2, note_hz(48.0), 0.35); // C3 underneath for weight
    return finish(out, 0.38f);
}
