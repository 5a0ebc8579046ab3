"""Measures of a cabinet response's spectral envelope, fine structure and
decay, and what real, measured cabinet responses give for them.

Shared by tools/generate_responses.py (its report and plots) and by
tests/response_sound_checks.py (its sound checks); needs numpy only.

envelope        the power of every 1/3-octave band from 63 Hz to 12.5 kHz
                (mean power density of the 1024 samples zero-padded to
                8192 points between the band's edges) in dB against the
                mean power density from 1 to 3 kHz.
level at 10 kHz the envelope's 10 kHz band.
top slope       least-squares slope, in dB per octave, of the envelope's
                5, 6.3, 8 and 10 kHz bands against their log2 frequency.
centroid        power-weighted mean frequency of the spectrum over
                20 Hz - 20 kHz.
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
ENVELOPE_NFFT = 8192
ENVELOPE_REFERENCE_HZ = (1000.0, 3000.0)
ENVELOPE_BANDS_HZ = (63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000,
                     2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500)
SLOPE_BANDS_HZ = (5000, 6300, 8000, 10000)
CENTROID_RANGE_HZ = (20.0, 20000.0)

# 27 real, measured guitar and bass cabinet responses: the median and the
# 10-90 % range of each measure.  The bands inside the 1-3 kHz reference
# (1.6 and 2 kHz) were not read.
REAL_ENVELOPE_DB = {       # band Hz: (median, 10 %, 90 %)
    125: (4, -5, 8), 160: (2, -4, 5), 200: (0, -6, 6), 250: (-1, -9, 3),
    315: (-2, -7, 2), 400: (-3, -9, 1), 500: (-5, -8, 0), 630: (-5, -10, 0),
    800: (-4, -8, 2), 1000: (-4, -9, 1), 1250: (-5, -9, -1), 2500: (2, 0, 3),
    3150: (1, -2, 4), 4000: (0, -5, 4), 5000: (-3, -9, 1), 6300: (-11, -19, -2),
    8000: (-21, -31, -12), 10000: (-27, -38, -14), 12500: (-31, -43, -17),
}
REAL_LEVEL_10K_DB = (-27.0, -38.0, -14.0)
REAL_TOP_SLOPE_DB_PER_OCTAVE = (-24.0, -31.0, -12.0)
REAL_CENTROID_HZ = (3200.0, 1900.0, 3900.0)
REAL_DECAY_MS = (28.0, 23.0, 48.0)   # of the real responses longer than 1024 samples
FINE_NFFT = 8192
FINE_BAND = (1000.0, 5000.0)
DECAY_DROP_DB = 40.0
DECAY_FIT_MS = (5.0, 20.0)
BLOCK = 44                                  # 1 ms at 44.1 kHz


def power_spectrum(samples, nfft=ENVELOPE_NFFT):
    """(frequencies, power) of the samples zero-padded to nfft points."""
    power = np.abs(np.fft.rfft(np.asarray(samples, dtype=float), nfft)) ** 2
    return np.arange(nfft // 2 + 1) * SAMPLE_RATE / nfft, power


def envelope_db(samples):
    """{band Hz: dB against the 1-3 kHz mean} for ENVELOPE_BANDS_HZ."""
    freq, power = power_spectrum(samples)
    lo, hi = ENVELOPE_REFERENCE_HZ
    reference = np.mean(power[(freq >= lo) & (freq <= hi)])
    third = 2.0 ** (1.0 / 6.0)
    return {band: float(10.0 * np.log10(
        np.mean(power[(freq >= band / third) & (freq < band * third)]) / reference + 1e-30))
        for band in ENVELOPE_BANDS_HZ}


def level_10k_db(samples):
    return envelope_db(samples)[10000]


def top_slope_db_per_octave(samples):
    """Slope of the envelope from 5 to 10 kHz, dB per octave."""
    env = envelope_db(samples)
    octaves = np.log2(np.array(SLOPE_BANDS_HZ, dtype=float))
    return float(np.polyfit(octaves, [env[b] for b in SLOPE_BANDS_HZ], 1)[0])


def centroid_hz(samples):
    freq, power = power_spectrum(samples)
    sel = (freq >= CENTROID_RANGE_HZ[0]) & (freq <= CENTROID_RANGE_HZ[1])
    return float(np.sum(freq[sel] * power[sel]) / np.sum(power[sel]))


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
