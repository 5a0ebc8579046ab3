#!/usr/bin/python3
"""Synthesises the two DI (direct input) demo clips in examples/: a guitar riff and a
bass line, as an unamplified instrument would sound straight from its pickups.

Plucked-string synthesis after Karplus and Strong: a noise burst circulating in a
delay line one period long, with a gentle low-pass and a fractional delay for exact
tuning; a pickup comb filter and a little body resonance make it sound like a DI.
Deterministic: the same bytes on every run.

    /usr/bin/python3 tools/make_demo_clips.py
"""
import pathlib
import struct

import numpy as np

RATE = 44100
OUT = pathlib.Path(__file__).resolve().parent.parent / "examples"


def pluck(frequency, seconds, brightness, decay, pickup, rng):
    """One plucked note: a Karplus-Strong string with an all-pass tuning stage."""
    n = int(seconds * RATE)
    period = RATE / frequency
    length = int(period - 0.5)
    fraction = period - 0.5 - length
    coefficient = (1 - fraction) / (1 + fraction)  # first-order all-pass for the remainder

    excitation = rng.uniform(-1, 1, length)
    for _ in range(3 - int(2 * brightness)):        # a softer pick is a smoother burst
        excitation = 0.5 * (excitation + np.roll(excitation, 1))
    line = excitation - excitation.mean()

    out = np.zeros(n)
    previous_in = previous_out = 0.0
    for i in range(n):
        x = line[i % length]
        out[i] = x
        smoothed = decay * (0.5 * x + 0.5 * line[(i - 1) % length])
        tuned = coefficient * smoothed + previous_in - coefficient * previous_out
        previous_in, previous_out = smoothed, tuned
        line[i % length] = tuned

    # A pickup partway along the string cancels the harmonics with a node there.
    delay = int(pickup * period)
    picked = out - np.concatenate([np.zeros(delay), out[:-delay]]) if delay > 0 else out
    release = np.minimum(1.0, np.linspace(seconds * 12, 0, n))
    return picked * release


def sequence(notes, tempo, rng, **string):
    """Notes as (semitones above A440, beats, velocity); None is a rest."""
    beat = 60.0 / tempo
    total = sum(beats for _, beats, _ in notes) * beat + 1.0
    out = np.zeros(int(total * RATE))
    position = 0.0
    for semitones, beats, velocity in notes:
        if semitones is not None:
            frequency = 440.0 * 2 ** (semitones / 12)
            note = velocity * pluck(frequency, beats * beat + 0.3, rng=rng, **string)
            start = int(position * RATE)
            out[start:start + len(note)] += note[:len(out) - start]
        position += beats * beat
    return out


def body(signal, frequency, q, gain):
    """A resonant peak (RBJ peaking filter) for the instrument's body and pickup."""
    w = 2 * np.pi * frequency / RATE
    a = 10 ** (gain / 40)
    alpha = np.sin(w) / (2 * q)
    b0, b1, b2 = 1 + alpha * a, -2 * np.cos(w), 1 - alpha * a
    a0, a1, a2 = 1 + alpha / a, -2 * np.cos(w), 1 - alpha / a
    y = np.zeros_like(signal)
    x1 = x2 = y1 = y2 = 0.0
    for i, x in enumerate(signal):
        y[i] = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, x, y1, y[i]
    return y


def write_wav(path, signal, peak_dbfs):
    """Mono 24-bit PCM WAV, normalised to the given peak."""
    scaled = signal / np.max(np.abs(signal)) * 10 ** (peak_dbfs / 20)
    ints = np.round(scaled * 8388607).astype(np.int32)
    data = b"".join(struct.pack("<i", v)[:3] for v in ints)
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 1, 1,
                         RATE, RATE * 3, 3, 24, b"data", len(data))
    path.write_bytes(header + data)


def main():
    rng = np.random.default_rng(2026)

    # E minor pentatonic riff around the low E string (E2 is 29 semitones below A4).
    e2 = -29
    riff = [(e2, 0.5, 1.0), (e2, 0.5, 0.7), (e2 + 12, 0.5, 0.9), (e2 + 10, 0.5, 0.8),
            (e2 + 7, 1.0, 1.0), (e2 + 5, 0.5, 0.8), (e2 + 3, 0.5, 0.8),
            (e2, 0.5, 1.0), (e2, 0.5, 0.7), (e2 + 3, 0.5, 0.9), (e2 + 5, 0.5, 0.9),
            (e2 + 7, 0.75, 1.0), (e2 + 10, 0.25, 0.8), (e2 + 12, 1.5, 1.0)]
    guitar = sequence(riff, 110, rng, brightness=0.9, decay=0.996, pickup=0.12)
    guitar = body(guitar, 2500, 1.2, 5)
    write_wav(OUT / "di-guitar.wav", guitar, -6)

    # A walking bass line from E1.
    e1 = -41
    line = [(e1, 1, 1.0), (e1 + 7, 1, 0.8), (e1 + 10, 1, 0.9), (e1 + 12, 1, 0.9),
            (e1 + 5, 1, 1.0), (e1 + 3, 1, 0.8), (e1 + 2, 1, 0.8), (e1 - 1, 1, 0.9)]
    bass = sequence(line, 100, rng, brightness=0.4, decay=0.998, pickup=0.2)
    bass = body(bass, 800, 0.8, 3)
    write_wav(OUT / "di-bass.wav", bass, -6)


if __name__ == "__main__":
    main()
