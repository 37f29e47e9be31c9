#!/usr/bin/env python3
"""Prints the pitch contour of a voice clip: the fundamental frequency every 40 ms, found by
autocorrelation (standard library only), so generated cheers can be judged without listening:
a cheer should rise towards its end and stay lively (a wide range), not read flat.

    python3 tools/pitch_contour.py clip.wav [more.wav ...]     (mono 16-bit WAV; sox converts)

For each file: one line of Hz values ('-' where unvoiced), then the median, the range in
semitones from the 10th to the 90th percentile, and the rise: the last voiced third's median
over the first third's, in semitones.
"""
import math
import statistics
import struct
import sys
import wave

FRAME = 0.04
LOW, HIGH = 70.0, 600.0


def samples(path):
    with wave.open(path) as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            sys.exit(f"{path}: expected mono 16-bit WAV")
        rate = w.getframerate()
        data = w.readframes(w.getnframes())
    return rate, [v / 32768.0 for v in struct.unpack(f"<{len(data) // 2}h", data)]


def pitch(frame, rate):
    energy = sum(v * v for v in frame)
    if energy / len(frame) < 1e-4:
        return None
    best, best_lag = 0.0, 0
    for lag in range(int(rate / HIGH), int(rate / LOW)):
        c = sum(frame[i] * frame[i + lag] for i in range(0, len(frame) - lag, 2))
        if c > best:
            best, best_lag = c, lag
    if best_lag == 0 or best < 0.3 * energy / 2:
        return None
    return rate / best_lag


def semitones(a, b):
    return 12 * math.log2(b / a)


def main():
    for path in sys.argv[1:]:
        rate, x = samples(path)
        n = int(FRAME * rate)
        contour = [pitch(x[i:i + n], rate) for i in range(0, len(x) - n, n)]
        voiced = [f for f in contour if f]
        print(path + ": " + " ".join(f"{f:.0f}" if f else "-" for f in contour))
        if len(voiced) < 3:
            print("  too little voice to judge")
            continue
        q = sorted(voiced)
        third = max(1, len(voiced) // 3)
        print(f"  median {statistics.median(voiced):.0f} Hz, range {semitones(q[len(q) // 10], q[(9 * len(q)) // 10]):.1f} st,"
              f" rise {semitones(statistics.median(voiced[:third]), statistics.median(voiced[-third:])):+.1f} st")


if __name__ == "__main__":
    main()
