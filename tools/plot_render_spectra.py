#!/usr/bin/python3
"""Plots the long-term spectra of DI clips and their renderings, to compare what the
cabinets did to them.

    /usr/bin/python3 tools/plot_render_spectra.py OUT.png DI.wav RENDERED.wav [RENDERED.wav ...]
"""
import sys

import numpy as np


def read_wav(path, mono=True):
    """Integer PCM or float WAV, every channel averaged to one unless mono is false
    (then frames by channels)."""
    data = open(path, "rb").read()
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], int.from_bytes(data[pos + 4:pos + 8], "little")
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            tag, channels, rate = (int.from_bytes(body[0:2], "little"), int.from_bytes(body[2:4], "little"),
                                   int.from_bytes(body[4:8], "little"))
            bits = int.from_bytes(body[14:16], "little")
            if tag == 0xFFFE:
                tag = int.from_bytes(body[24:26], "little")
            fmt = (tag, channels, rate, bits)
        elif cid == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    tag, channels, rate, bits = fmt
    if tag == 3:
        x = np.frombuffer(samples, dtype="<f4")
    elif bits == 24:
        b = np.frombuffer(samples, dtype=np.uint8).reshape(-1, 3).astype(np.int32)
        x = ((b[:, 0] | b[:, 1] << 8 | b[:, 2] << 16) << 8 >> 8) / 8388608.0
    else:
        x = np.frombuffer(samples, dtype="<i2") / 32768.0
    frames = x.reshape(-1, channels)
    return (frames.mean(axis=1) if mono else frames), rate


def long_term_spectrum(x, rate, size=8192):
    """Averaged Hann-windowed periodogram in dB, smoothed to 1/6 octave."""
    window = np.hanning(size)
    frames = [x[i:i + size] * window for i in range(0, len(x) - size, size // 2)]
    power = np.mean([np.abs(np.fft.rfft(f)) ** 2 for f in frames], axis=0)
    freqs = np.fft.rfftfreq(size, 1 / rate)
    smoothed = np.array([power[(freqs >= f / 2 ** (1 / 12)) & (freqs <= f * 2 ** (1 / 12))].mean() if f > 0 else power[0]
                         for f in freqs])
    return freqs[1:], 10 * np.log10(smoothed[1:] + 1e-20)


def main():
    # Here, so that other tools can read and analyse clips without matplotlib.
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    out, paths = sys.argv[1], sys.argv[2:]
    plt.figure(figsize=(10, 5))
    for path in paths:
        x, rate = read_wav(path)
        f, db = long_term_spectrum(x, rate)
        db -= db[(f > 500) & (f < 2000)].mean()
        plt.semilogx(f, db, label=path.split("/")[-1], linewidth=1.2 if path == paths[0] else 1.6)
    plt.xlim(30, 20000)
    plt.ylim(-70, 25)
    plt.grid(True, which="both", alpha=0.3)
    plt.xlabel("Hz")
    plt.ylabel("dB, 0 = average of 0.5-2 kHz")
    plt.title("Long-term spectra: the DI clip and its renderings")
    plt.legend()
    plt.tight_layout()
    plt.savefig(out, dpi=90)


if __name__ == "__main__":
    main()
