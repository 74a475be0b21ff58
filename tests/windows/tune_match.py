#!/usr/bin/env python3
"""Checks that a capture of the game's sound holds the game's tune, not just some sound: the
loudness of every note from C2 to B6 over the capture, against the same over a capture of the
tune made on Linux by the same software synthesiser and patch set. A capture of the tune
correlates best with the reference at its own pitch; shifted by any number of semitones up to an
octave either way, it correlates less. Noise, a sound effect alone or the tune at a wrong rate
(every pitch shifted) does not pass. Timing plays no part: wine hands the mixer's sound to its
file sink faster than it plays it, so the capture's notes last longer than the tune's.

  tune_match.py REFERENCE.raw FORMAT CAPTURE.raw FORMAT

Captures are stereo, FORMAT their samples and rate: u16:44100 (the library's own mixer hands ALSA
unsigned 16-bit samples), s16:RATE, or f32:48000 (wine's ALSA output: 32-bit floats at 48 kHz).
Prints what it measured; status 1 when it is not the tune.
"""
import array
import math
import sys

# Mixed to mono and taken at a quarter of the rate: the tune's notes lie far below 5 kHz.
STEP = 4
WINDOW = 4096  # samples at a quarter of 44.1 kHz, about 0.37 s: 2.7 Hz apart, under a semitone at C2
LOWEST_NOTE = 36  # C2
HIGHEST_NOTE = 96  # C7, left out
SHIFTS = range(-12, 13)
# At its own pitch the capture must correlate at least this well with the reference (two
# captures of the tune on Linux, 7 s and 20 s long: 0.84, the best shifted 0.51; the game under
# wine against 20 s on Linux: 0.77, the best shifted 0.50; noise 0.03, an explosion alone 0.35).
LEAST_CORRELATION = 0.6
SAMPLE_TYPES = {"u16": "H", "s16": "h", "f32": "f"}


def parse_format(text):
    """("H"|"h"|"f", rate) from a FORMAT such as u16:44100; None when it is not one."""
    kind, _, rate = text.partition(":")
    if kind not in SAMPLE_TYPES or not rate.isdigit() or int(rate) < 8000:
        return None
    return SAMPLE_TYPES[kind], int(rate)


def read_mono(path, sample_type):
    samples = array.array(sample_type)
    with open(path, "rb") as f:
        data = f.read()
    samples.frombytes(data[: len(data) // (2 * samples.itemsize) * (2 * samples.itemsize)])
    if sys.byteorder == "big":
        samples.byteswap()
    centre = 32768 if sample_type == "H" else 0
    return [
        samples[i] + samples[i + 1] - 2 * centre for i in range(0, len(samples) - 1, 2 * STEP)
    ]


def note_levels(path, capture_format):
    """Each note's level over the capture (a Goertzel filter at its pitch, window by window),
    and the seconds of sound analysed."""
    sample_type, rate = capture_format
    mono = read_mono(path, sample_type)
    rate /= STEP
    windows = len(mono) // WINDOW
    levels = []
    for note in range(LOWEST_NOTE, HIGHEST_NOTE):
        frequency = 440.0 * 2 ** ((note - 69) / 12)
        coefficient = 2 * math.cos(2 * math.pi * frequency / rate)
        energy = 0.0
        for w in range(windows):
            s1 = s2 = 0.0
            for v in mono[w * WINDOW : (w + 1) * WINDOW]:
                s1, s2 = v + coefficient * s1 - s2, s1
            energy += s1 * s1 + s2 * s2 - coefficient * s1 * s2
        levels.append(math.sqrt(energy / windows) if windows else 0.0)
    return levels, windows * WINDOW / rate


def correlation(a, b):
    mean_a = sum(a) / len(a)
    mean_b = sum(b) / len(b)
    da = [x - mean_a for x in a]
    db = [x - mean_b for x in b]
    norm = math.sqrt(sum(x * x for x in da) * sum(x * x for x in db))
    return sum(x * y for x, y in zip(da, db)) / norm if norm > 0 else 0.0


def shifted_correlation(reference, heard, shift):
    """The reference's notes against the capture's `shift` semitones higher, where both exist."""
    pairs = [
        (reference[i], heard[i + shift])
        for i in range(len(reference))
        if 0 <= i + shift < len(heard)
    ]
    return correlation([p[0] for p in pairs], [p[1] for p in pairs])


def main(reference_path, reference_format, capture_path, capture_format):
    reference, _ = note_levels(reference_path, reference_format)
    heard, seconds = note_levels(capture_path, capture_format)
    if seconds < 2:
        print("only %.1f s of sound captured" % seconds)
        return 1
    by_shift = {shift: shifted_correlation(reference, heard, shift) for shift in SHIFTS}
    others = max((shift for shift in SHIFTS if shift != 0), key=lambda shift: by_shift[shift])
    print(
        "%.1f s of sound: its notes correlate %.2f with the tune's at the tune's pitch, at most "
        "%.2f shifted (%+d semitones)" % (seconds, by_shift[0], by_shift[others], others)
    )
    return 0 if by_shift[0] >= LEAST_CORRELATION and by_shift[0] > by_shift[others] else 1


if __name__ == "__main__":
    formats = [parse_format(text) for text in sys.argv[2:5:2]]
    if len(sys.argv) != 5 or None in formats:
        print("usage: tune_match.py REFERENCE.raw FORMAT CAPTURE.raw FORMAT", file=sys.stderr)
        print("  FORMAT: u16:44100, s16:RATE or f32:48000", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], formats[0], sys.argv[3], formats[1]))
