#!/usr/bin/python3
"""Compares two renderings of the same clip: how much louder the second is,
and how its 1/3-octave balance from 100 Hz to 10 kHz differs from the first.

    /usr/bin/python3 tools/compare_renders.py BEFORE.wav AFTER.wav

Prints the RMS and peak level of each (dBFS, all channels), the RMS level
difference, and per 1/3-octave band the level difference AFTER - BEFORE in
dB, both as it is and with the RMS difference taken out (what changed in
the tone at equal loudness).  Needs numpy only.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from plot_render_spectra import read_wav  # noqa: E402

BANDS_HZ = (100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000,
            2500, 3150, 4000, 5000, 6300, 8000, 10000)
WELCH_SIZE = 8192


def rms_db(frames):
    return float(10.0 * np.log10(np.mean(frames ** 2) + 1e-30))


def peak_db(frames):
    return float(20.0 * np.log10(np.max(np.abs(frames)) + 1e-30))


def band_power_db(x, rate):
    """Power of every band of BANDS_HZ in dB, from an averaged Hann periodogram."""
    size = min(WELCH_SIZE, len(x))
    window = np.hanning(size)
    starts = range(0, max(len(x) - size, 0) + 1, size // 2)
    power = np.mean([np.abs(np.fft.rfft(x[i:i + size] * window)) ** 2 for i in starts], axis=0)
    freqs = np.fft.rfftfreq(size, 1.0 / rate)
    third = 2.0 ** (1.0 / 6.0)
    return np.array([10.0 * np.log10(np.sum(power[(freqs >= b / third) & (freqs < b * third)]) + 1e-30)
                     for b in BANDS_HZ])


def compare(before_path, after_path):
    """(rows of text, RMS difference dB, band differences dB)."""
    a_frames, a_rate = read_wav(before_path, mono=False)
    b_frames, b_rate = read_wav(after_path, mono=False)
    if a_rate != b_rate:
        raise SystemExit("sample rates differ: {} and {} Hz".format(a_rate, b_rate))
    level = rms_db(b_frames) - rms_db(a_frames)
    bands = band_power_db(b_frames.mean(axis=1), b_rate) - band_power_db(a_frames.mean(axis=1), a_rate)
    rows = ["before: {}  RMS {:.1f} dBFS, peak {:.1f} dBFS".format(before_path, rms_db(a_frames), peak_db(a_frames)),
            "after:  {}  RMS {:.1f} dBFS, peak {:.1f} dBFS".format(after_path, rms_db(b_frames), peak_db(b_frames)),
            "level difference (after - before): {:+.1f} dB RMS".format(level),
            "{:>8s} {:>8s} {:>12s}".format("band Hz", "dB", "dB at equal"),
            ]
    rows += ["{:>8d} {:+8.1f} {:+12.1f}".format(b, d, d - level) for b, d in zip(BANDS_HZ, bands)]
    return rows, level, bands


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    rows, _, _ = compare(*argv)
    print("\n".join(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
