#!/usr/bin/env python3
"""Checks that a capture of wine's ALSA output holds the tune: sound in every stretch of it from
its first sound on, not just a sample or two. Wine (8) hands ALSA 32-bit float stereo at 48 kHz,
whatever the game's DirectSound buffer holds: the capture is read so, a second a block. The
silence while the game starts (a block or two on a loaded machine) is not counted, but may not
last longer than START_BLOCKS. Prints what it measured; status 1 when the capture is silent,
starts late or falls silent anywhere.

  sound_levels.py CAPTURE.raw
"""
import array
import math
import sys

RATE = 48000
CHANNELS = 2
START_BLOCKS = 4


def main(path):
    samples = array.array("f")
    with open(path, "rb") as f:
        data = f.read()
    samples.frombytes(data[: len(data) // 4 * 4])
    if sys.byteorder == "big":
        samples.byteswap()
    second = RATE * CHANNELS
    first = next((i for i, v in enumerate(samples) if v != 0), len(samples))
    if first > START_BLOCKS * second:
        print("no sound in the first %d blocks" % START_BLOCKS)
        return 1
    samples = samples[first:]
    seconds = len(samples) // second
    if seconds < 3:
        print("only %d blocks of sound captured" % seconds)
        return 1
    levels = []
    for s in range(0, seconds - 1):  # the last block holds the end
        chunk = samples[s * second : (s + 1) * second]
        rms = math.sqrt(sum(v * v for v in chunk) / len(chunk))
        levels.append(20 * math.log10(rms) if rms > 0 else -120.0)
    quiet = [level for level in levels if level < -50]
    print(
        "%d blocks captured, level per block %.0f to %.0f dBFS, %d silent"
        % (seconds, min(levels), max(levels), len(quiet))
    )
    return 1 if quiet else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
