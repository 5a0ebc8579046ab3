"""Measures of a cabinet response's fine structure and decay.

Shared by tools/generate_responses.py (its report and plots) and by
tests/response_sound_checks.py (its sound checks); needs numpy only.

fine structure  the standard deviation over 1-5 kHz of the response's level
                (power spectrum of the 1024 samples zero-padded to 8192
                points, in dB) minus its 1/3-octave smoothed level.  A
                smooth filter curve gives a few tenths of a dB, a close-miked
                cabinet about 2 dB, white noise about 5.6 dB.
decay           the time at which the remaining energy (Schroeder's
                backward integral) is 40 dB below the whole response's
                energy.  A response stops at 1024 samples (23.2 ms) while a
                cabinet keeps ringing, so the energy after the cut is
                estimated from the late decay: a straight line fitted to the
                level of 1 ms blocks between 5 and 20 ms and continued past
                the cut.  When the remaining energy is still above -40 dB at
                the cut, the time is read off that continued line.
"""

import numpy as np

SAMPLE_RATE = 44100
FINE_NFFT = 8192
FINE_BAND = (1000.0, 5000.0)
DECAY_DROP_DB = 40.0
DECAY_FIT_MS = (5.0, 20.0)
BLOCK = 44                                  # 1 ms at 44.1 kHz


def level_and_smoothed_db(samples, nfft=FINE_NFFT, band=FINE_BAND, fraction=3):
    """(frequencies, level, 1/fraction-octave smoothed level) in the band,
    in dB on the FFT's own bins."""
    power = np.abs(np.fft.rfft(np.asarray(samples, dtype=float), nfft)) ** 2
    freq = np.arange(nfft // 2 + 1) * SAMPLE_RATE / nfft
    running = np.concatenate(([0.0], np.cumsum(power)))
    bins = np.where((freq >= band[0]) & (freq <= band[1]))[0]
    half = 2.0 ** (0.5 / fraction)
    lo = np.searchsorted(freq, freq[bins] / half)
    hi = np.searchsorted(freq, freq[bins] * half, side="right")
    smoothed = (running[hi] - running[lo]) / (hi - lo)
    floor = 1e-30 * np.max(power)
    return (freq[bins], 10.0 * np.log10(power[bins] + floor),
            10.0 * np.log10(smoothed + floor))


def fine_structure_residual_db(samples):
    """Level minus 1/3-octave smoothed level over 1-5 kHz, in dB."""
    _, level, smooth = level_and_smoothed_db(samples)
    return level - smooth


def fine_structure_db(samples):
    return float(np.std(fine_structure_residual_db(samples)))


def late_decay_line(samples):
    """(intercept dB, slope dB/ms) of the block energy between 5 and 20 ms."""
    energy = np.asarray(samples, dtype=float) ** 2
    blocks = len(energy) // BLOCK
    level = 10.0 * np.log10(energy[:blocks * BLOCK].reshape(blocks, BLOCK).mean(axis=1)
                            + 1e-30 * np.max(energy))
    t_ms = (np.arange(blocks) + 0.5) * BLOCK * 1000.0 / SAMPLE_RATE
    sel = (t_ms >= DECAY_FIT_MS[0]) & (t_ms <= DECAY_FIT_MS[1])
    slope, intercept = np.polyfit(t_ms[sel], level[sel], 1)
    return float(intercept), float(slope)


def energy_decay_db(samples):
    """Energy decay curve: (time of every sample in ms, remaining energy in
    dB of the whole, the energy after the cut included; the energy after
    the cut alone in dB of the whole; the late slope in dB/ms), or None
    when the late part does not decay at all."""
    energy = np.asarray(samples, dtype=float) ** 2
    intercept, slope = late_decay_line(samples)
    if slope >= 0.0:
        return None
    cut_ms = len(energy) * 1000.0 / SAMPLE_RATE
    power_at_cut = 10.0 ** ((intercept + slope * cut_ms) / 10.0)
    # integral of the continued exponential from the cut to infinity
    after_cut = power_at_cut * (10.0 / np.log(10.0)) / -slope * SAMPLE_RATE / 1000.0
    remaining = np.cumsum(energy[::-1])[::-1] + after_cut
    t_ms = np.arange(len(energy)) * 1000.0 / SAMPLE_RATE
    whole = remaining[0]
    return t_ms, 10.0 * np.log10(remaining / whole), 10.0 * np.log10(after_cut / whole), slope


def decay_ms(samples):
    """Time for the remaining energy to fall 40 dB, in ms (inf if it does
    not decay)."""
    edc = energy_decay_db(samples)
    if edc is None:
        return float("inf")
    t_ms, remaining_db, after_cut_db, slope = edc
    below = np.where(remaining_db <= -DECAY_DROP_DB)[0]
    if len(below):
        return float(t_ms[below[0]])
    cut_ms = len(t_ms) * 1000.0 / SAMPLE_RATE
    return cut_ms + (after_cut_db + DECAY_DROP_DB) / -slope
