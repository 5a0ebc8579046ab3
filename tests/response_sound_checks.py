#!/usr/bin/python3
"""Checks the 960 built-in cabinet responses: file layout and sound.

Usage: /usr/bin/python3 tests/response_sound_checks.py resources/responses

Needs python3 and numpy only.  Prints the failures, a summary per group of
checks and a closing line "N passed, M failed"; exits 1 if any check failed.

Measures used by the sound checks (power spectrum of the 1024 samples,
zero-padded to 8192 points):
  share(lo, hi)   energy between lo and hi Hz as a fraction of the whole
                  response's energy, in dB; independent of the level.
  level(lo, hi)   mean power density between lo and hi Hz, in dB.
  log-spectral distance of two responses: both spectra smoothed to 1/6
                  octave, read on a 1/12-octave grid from 60 Hz to 8 kHz,
                  each shifted to a mean of 0 dB; the RMS of the difference.
  envelope, level at 10 kHz, top slope, centroid, fine structure,
  fine-structure residual and decay: see tools/response_measures.py, which
  also holds what 27 real, measured cabinet responses give for them.
  late share      of the response high-passed at 1 kHz, the energy after
                  the first 5 ms as a fraction of its whole energy, in dB:
                  how much room a response holds.
"""

import functools
import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import response_measures  # noqa: E402

CABINETS = (
    ("1960", "guitar"), ("Angora", "guitar"), ("Eagle", "guitar"), ("Excel", "guitar"),
    ("Green", "guitar"), ("Igor", "guitar"), ("Ogre", "guitar"), ("Oversize", "guitar"),
    ("Sterling", "guitar"), ("Tangerine", "guitar"), ("Damien", "guitar"),
    ("Genzie", "guitar"), ("Blackface", "guitar"), ("Chordal", "guitar"),
    ("Dazed", "guitar"), ("Top Boost", "guitar"), ("Tweed", "guitar"),
    ("Zodiac", "guitar"), ("Manatee", "bass"), ("Motown", "bass"),
)
GUITAR = tuple(c for c, kind in CABINETS if kind == "guitar")
FAMILIES = {
    "4x12": ("1960", "Angora", "Eagle", "Excel", "Green", "Igor", "Ogre", "Oversize",
             "Sterling", "Tangerine"),
    "2x12": ("Damien", "Genzie"),
    "vintage combo": ("Blackface", "Chordal", "Dazed", "Top Boost", "Tweed", "Zodiac"),
    "bass": ("Manatee", "Motown"),
}
BASS = tuple(c for c, kind in CABINETS if kind == "bass")

# microphone -> (directional, dynamic or ribbon)
MICROPHONES = {
    "121": (True, True),
    "409": (True, True),
    "421": (True, True),
    "545": (True, True),
    "57": (True, True),
    "i5": (True, True),
    "Reference": (False, False),
    "U87": (True, False),
}
POSITIONS = ("On Axis", "Off Axis")
DISTANCES = ("Close", "Mid", "Far")

SAMPLE_RATE = 44100
SAMPLES = 1024
FILE_SIZE = 3576
PEAK_RANGE = (8103394, 8103396)
PEAK_WITHIN = 12

# Two cabinets must differ by at least this log-spectral distance in every
# one of their 48 shared microphone/position/distance combinations.
MIN_CABINET_DISTANCE_DB = 2.0
# Guitar cabinets with dynamic and ribbon microphones: the 1/3-octave band
# at 10 kHz lies at least this far below the 1-3 kHz level.
MIN_TOP_DROP_DB = 20.0

# Fine structure over 1-5 kHz: a smooth filter curve shows a few tenths of
# a dB, a close-miked cabinet about 2 dB, white noise 5.6 dB.  Each
# response lies within FINE_STRUCTURE_DB, the median of a family at one
# distance within FINE_STRUCTURE_MEDIAN_DB.  Far away the room's diffuse
# sound adds its own irregular peaks and notches, except on the axis of a
# cabinet with several speakers: there their direct sounds arrive together
# and add up 6 dB more than their sound in the room, and the bending of
# each cone averages out over its whole area.
FINE_STRUCTURE_DB = {"Close": (1.0, 4.8), "Mid": (1.0, 4.8), "Far": (0.7, 4.8)}
FINE_STRUCTURE_MEDIAN_DB = {"Close": (1.5, 2.6), "Mid": (1.5, 2.6), "Far": (1.5, 3.5)}
# Moving the microphone from on to off axis changes the fine structure: the
# RMS difference of the two fine-structure residuals is at least this.
MIN_PLACEMENT_CHANGE_DB = 1.5
# Time for the remaining energy to fall 40 dB, per response and as the
# median of a family, by distance.  Close and mid the cabinet's own ringing
# (cone, box, panels) sets it, about 15-30 ms, least in front of the dust
# cap where the bending modes cancel; far the room's reverberation
# takes over (a treated room of 50-90 ms reverberation time needs 33-60 ms
# for 40 dB once its diffuse sound dominates).
DECAY_MS = {"Close": (9.0, 45.0), "Mid": (12.0, 75.0), "Far": (25.0, 130.0)}
DECAY_MEDIAN_MS = {"Close": (20.0, 30.0), "Mid": (18.0, 35.0), "Far": (30.0, 50.0)}
# The room grows with distance.  Above ROOM_BAND_HZ (clear of the low
# resonances that the proximity effect lifts) the share of energy after
# LATE_AFTER_MS rises from close to far by at least MIN_ROOM_GROWTH_DB and
# does not fall from close to mid.
ROOM_BAND_HZ = 1000.0
LATE_AFTER_MS = 5.0
MIN_ROOM_GROWTH_DB = 3.0

# The spectral envelope against the real responses.  Over all 960: the
# median of every band from 160 Hz to 10 kHz lies inside the real 10-90 %
# range, and within ENVELOPE_TOLERANCE_DB of the real median from 160 Hz to
# 1.25 kHz and from 2.5 to 5 kHz.  Over all guitar cabinets: the medians at
# 10 and 12.5 kHz within ENVELOPE_TOLERANCE_DB of the real ones, the top
# slope within TOP_SLOPE_TOLERANCE_DB of it, the centroid at least
# MIN_GUITAR_CENTROID_HZ.
ENVELOPE_IN_RANGE_HZ = (160, 10000)
ENVELOPE_CLOSE_HZ = ((160, 1250), (2500, 5000))
ENVELOPE_TOLERANCE_DB = 2.0
GUITAR_TOP_BANDS_HZ = (10000, 12500)
TOP_SLOPE_TOLERANCE_DB = 2.0
MIN_GUITAR_CENTROID_HZ = 2800.0
# Each family keeps its own character within what real cabinets give: the
# medians of its responses.  Bass cabinets stay the deepest and darkest but
# within a miked bass cabinet: their low end (63-250 Hz) at most
# BASS_MAX_LOW_DB over the 1-3 kHz mean, 10 kHz at least BASS_MIN_10K_DB.
FAMILY_LEVEL_10K_DB = {"4x12": (-31.0, -23.0), "2x12": (-31.0, -23.0),
                       "vintage combo": (-31.0, -23.0), "bass": (-40.0, -28.0)}
FAMILY_TOP_SLOPE_DB_PER_OCTAVE = {"4x12": (-28.0, -20.0), "2x12": (-30.0, -20.0),
                                  "vintage combo": (-28.0, -20.0), "bass": (-28.0, -10.0)}
FAMILY_CENTROID_HZ = {"4x12": (2600.0, 3900.0), "2x12": (2600.0, 3900.0),
                      "vintage combo": (2600.0, 3900.0), "bass": (900.0, 2000.0)}
BASS_LOW_BANDS_HZ = (63, 80, 100, 125, 160, 200, 250)
BASS_MAX_LOW_DB = 8.0
BASS_MIN_10K_DB = -40.0

NFFT = 8192
FREQ = np.arange(NFFT // 2 + 1) * SAMPLE_RATE / NFFT


def response_name(cab, mic, position, distance):
    return " ".join((cab, mic, position, distance))


ALL_NAMES = [response_name(c, m, p, d) for c, _ in CABINETS for m in MICROPHONES
             for p in POSITIONS for d in DISTANCES]


# ---------------------------------------------------------------------------
# Reading

def u32(b, at):
    return struct.unpack_from("<I", b, at)[0]


def decode_samples(b):
    raw = np.frombuffer(b[44:44 + 3 * SAMPLES], dtype=np.uint8).reshape(SAMPLES, 3)
    v = raw[:, 0].astype(np.int32) | (raw[:, 1].astype(np.int32) << 8) | \
        (raw[:, 2].astype(np.int32) << 16)
    return np.where(v >= 1 << 23, v - (1 << 24), v)


class Response:
    def __init__(self, data):
        self.data = data
        self.samples = decode_samples(data) if len(data) >= 44 + 3 * SAMPLES else None
        if self.samples is not None:
            self.power = np.abs(np.fft.rfft(self.samples / float(1 << 23), NFFT)) ** 2
            self.total = float(np.sum(self.power))

    def share(self, lo, hi):
        sel = (FREQ >= lo) & (FREQ < hi)
        return 10.0 * np.log10(np.sum(self.power[sel]) / self.total + 1e-30)

    def level(self, lo, hi):
        sel = (FREQ >= lo) & (FREQ < hi)
        return 10.0 * np.log10(np.mean(self.power[sel]) + 1e-30)

    def fine_structure(self):
        return response_measures.fine_structure_db(self.samples)

    def fine_structure_residual(self):
        return response_measures.fine_structure_residual_db(self.samples)

    def decay(self):
        return response_measures.decay_ms(self.samples)

    @functools.cached_property
    def envelope(self):
        return response_measures.envelope_db(self.samples)

    @functools.cached_property
    def top_slope(self):
        return response_measures.top_slope_db_per_octave(self.samples)

    @functools.cached_property
    def centroid(self):
        return response_measures.centroid_hz(self.samples)

    def late_share_above(self, freq):
        """Share of the energy above freq that comes after LATE_AFTER_MS, in dB."""
        energy = high_pass(self.samples.astype(float), freq) ** 2
        late = energy[int(LATE_AFTER_MS * SAMPLE_RATE / 1000.0):]
        return 10.0 * np.log10(np.sum(late) / np.sum(energy) + 1e-30)


def high_pass(x, freq):
    """Two second-order high-pass sections (Q 0.707) in series."""
    w = 2.0 * np.pi * freq / SAMPLE_RATE
    alpha = np.sin(w) / np.sqrt(2.0)
    a0 = 1.0 + alpha
    b = np.array([1.0 + np.cos(w), -2.0 * (1.0 + np.cos(w)), 1.0 + np.cos(w)]) / (2.0 * a0)
    a1, a2 = -2.0 * np.cos(w) / a0, (1.0 - alpha) / a0
    for _ in range(2):
        y = np.zeros(len(x))
        x1 = x2 = y1 = y2 = 0.0
        for i, v in enumerate(x):
            y[i] = b[0] * v + b[1] * x1 + b[2] * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, v, y1, y[i]
        x = y
    return x


SMOOTH_GRID = np.geomspace(60.0, 8000.0, int(round(12 * np.log2(8000.0 / 60.0))) + 1)
SMOOTHER = np.array([((FREQ >= g / 2 ** (1 / 12)) & (FREQ <= g * 2 ** (1 / 12))).astype(float)
                     for g in SMOOTH_GRID])
SMOOTHER /= SMOOTHER.sum(axis=1, keepdims=True)


def smoothed_db(resp):
    db = 10.0 * np.log10(SMOOTHER @ resp.power + 1e-30)
    return db - np.mean(db)


def log_spectral_distance(a, b):
    return float(np.sqrt(np.mean((smoothed_db(a) - smoothed_db(b)) ** 2)))


# ---------------------------------------------------------------------------
# Checks.  Every check returns None when it holds, or a message.

def fmt_fields(b):
    return struct.unpack_from("<IHHIIHH", b, 16)


LAYOUT_CHECKS = (
    ("file size is 3576 bytes",
     lambda b: None if len(b) == FILE_SIZE else "size {}".format(len(b))),
    ("RIFF header: 'RIFF', 3568, 'WAVE'",
     lambda b: None if (b[0:4], u32(b, 4), b[8:12]) == (b"RIFF", FILE_SIZE - 8, b"WAVE")
     else "header {!r} {} {!r}".format(b[0:4], u32(b, 4), b[8:12])),
    ("fmt chunk: 16 bytes, PCM, mono, 44100 Hz, 132300 B/s, 3 B/frame, 24 bit",
     lambda b: None if (b[12:16], fmt_fields(b)) == (b"fmt ", (16, 1, 1, 44100, 132300, 3, 24))
     else "fmt {!r} {}".format(b[12:16], fmt_fields(b))),
    ("data chunk of 3072 bytes at offset 36",
     lambda b: None if (b[36:40], u32(b, 40)) == (b"data", 3072)
     else "data {!r} {}".format(b[36:40], u32(b, 40))),
    ("AFAn chunk of 452 bytes at offset 3116",
     lambda b: None if (b[3116:3120], u32(b, 3120)) == (b"AFAn", 452)
     else "AFAn {!r} {}".format(b[3116:3120], u32(b, 3120))),
)


def check_peak_range(r):
    peak = int(np.max(np.abs(r.samples)))
    lo, hi = PEAK_RANGE
    return None if lo <= peak <= hi else "peak magnitude {}".format(peak)


def check_peak_position(r):
    at = int(np.argmax(np.abs(r.samples)))
    return None if at < PEAK_WITHIN else "peak at sample {}".format(at)


SAMPLE_CHECKS = (
    ("largest magnitude between 8103394 and 8103396", check_peak_range),
    ("largest magnitude reached within the first 12 samples", check_peak_position),
)


def sound_check_cases(get):
    """Yields (group, case label, function returning None or a message)."""

    def less(label_a, a, label_b, b, unit="dB"):
        return None if a < b else "{} {:.2f} {} not below {} {:.2f} {}".format(
            label_a, a, unit, label_b, b, unit)

    # off axis darker in 3-8 kHz than on axis
    for c, _ in CABINETS:
        for m in MICROPHONES:
            for d in DISTANCES:
                def f(c=c, m=m, d=d):
                    on = get(response_name(c, m, "On Axis", d)).share(3000, 8000)
                    off = get(response_name(c, m, "Off Axis", d)).share(3000, 8000)
                    return less("off-axis 3-8 kHz share", off, "on-axis", on)
                yield ("off axis has less 3-8 kHz than on axis", "{} {} {}".format(c, m, d), f)

    # proximity: directional microphones have more low end close than far
    for c, _ in CABINETS:
        for m, (directional, _) in MICROPHONES.items():
            if not directional:
                continue
            for p in POSITIONS:
                def f(c=c, m=m, p=p):
                    close = get(response_name(c, m, p, "Close")).share(0, 200)
                    far = get(response_name(c, m, p, "Far")).share(0, 200)
                    return less("far <200 Hz share", far, "close", close)
                yield ("directional microphones: more below 200 Hz close than far",
                       "{} {} {}".format(c, m, p), f)

    # microphone brightness ranking in 6-12 kHz
    for c, _ in CABINETS:
        for p in POSITIONS:
            for d in DISTANCES:
                def shares(c=c, p=p, d=d):
                    return {m: get(response_name(c, m, p, d)).share(6000, 12000)
                            for m in MICROPHONES}

                def darkest(shares=shares):
                    s = shares()
                    low = min(s, key=s.get)
                    return None if low == "121" else \
                        "darkest is {} ({:.2f} dB) not 121 ({:.2f} dB)".format(low, s[low], s["121"])

                def brightest(shares=shares):
                    s = shares()
                    high = max(s, key=s.get)
                    return None if high in ("U87", "Reference") else \
                        "brightest is {} ({:.2f} dB); U87 {:.2f}, Reference {:.2f}".format(
                            high, s[high], s["U87"], s["Reference"])
                label = "{} {} {}".format(c, p, d)
                yield ("121 has the least 6-12 kHz of the eight microphones", label, darkest)
                yield ("U87 or Reference has the most 6-12 kHz of the eight", label, brightest)

    # bass cabinets reach deeper than every guitar cabinet
    for b in BASS:
        for m in MICROPHONES:
            for p in POSITIONS:
                for d in DISTANCES:
                    def f(b=b, m=m, p=p, d=d):
                        guitar = {g: get(response_name(g, m, p, d)).share(0, 80) for g in GUITAR}
                        top = max(guitar, key=guitar.get)
                        bass = get(response_name(b, m, p, d)).share(0, 80)
                        return less("{} <80 Hz share".format(top), guitar[top],
                                    b, bass)
                    yield ("bass cabinets have more below 80 Hz than any guitar cabinet",
                           "{} {} {} {}".format(b, m, p, d), f)

    # every pair of cabinets differs clearly
    combos = [(m, p, d) for m in MICROPHONES for p in POSITIONS for d in DISTANCES]
    names = [c for c, _ in CABINETS]
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            def f(a=a, b=b):
                dist = {k: log_spectral_distance(get(response_name(a, *k)),
                                                 get(response_name(b, *k))) for k in combos}
                k = min(dist, key=dist.get)
                return None if dist[k] >= MIN_CABINET_DISTANCE_DB else \
                    "distance {:.2f} dB at {}".format(dist[k], " ".join(k))
            yield ("every pair of cabinets differs by at least {} dB log-spectral distance"
                   .format(MIN_CABINET_DISTANCE_DB), "{} / {}".format(a, b), f)

    # guitar speakers roll off: 10 kHz at least 20 dB below 1-3 kHz
    third = 2.0 ** (1.0 / 6.0)
    for c in GUITAR:
        for m, (_, dynamic_or_ribbon) in MICROPHONES.items():
            if not dynamic_or_ribbon:
                continue
            for p in POSITIONS:
                for d in DISTANCES:
                    def f(c=c, m=m, p=p, d=d):
                        r = get(response_name(c, m, p, d))
                        drop = r.level(1000, 3000) - r.level(10000 / third, 10000 * third)
                        return None if drop >= MIN_TOP_DROP_DB else \
                            "10 kHz only {:.1f} dB below 1-3 kHz".format(drop)
                    yield ("guitar cabinets with dynamic and ribbon microphones: "
                           "10 kHz at least 20 dB below 1-3 kHz",
                           "{} {} {} {}".format(c, m, p, d), f)


def within(label, value, bounds, unit):
    lo, hi = bounds
    return None if lo <= value <= hi else "{} {:.2f} {} outside {:g}..{:g}".format(
        label, value, unit, lo, hi)


def cabinet_realism_cases(get):
    """Yields (group, case label, check) for the fine structure, decay and
    room of the responses."""
    for c, _ in CABINETS:
        for m in MICROPHONES:
            for p in POSITIONS:
                for d in DISTANCES:
                    name = response_name(c, m, p, d)
                    yield ("fine structure over 1-5 kHz within {}".format(
                               ranges_by_distance(FINE_STRUCTURE_DB, "dB")),
                           name, lambda name=name, d=d: within("fine structure", get(name).fine_structure(),
                                                               FINE_STRUCTURE_DB[d], "dB"))
                    yield ("remaining energy 40 dB down after {}".format(ranges_by_distance(DECAY_MS, "ms")),
                           name, lambda name=name, d=d: within("decay", get(name).decay(), DECAY_MS[d], "ms"))

    for family, cabs in FAMILIES.items():
        for d in DISTANCES:
            names = [response_name(c, m, p, d) for c in cabs for m in MICROPHONES for p in POSITIONS]
            label = "{} {}".format(family, d)
            yield ("median fine structure of a family at one distance within {}"
                   .format(ranges_by_distance(FINE_STRUCTURE_MEDIAN_DB, "dB")), label,
                   lambda names=names, d=d: within("median", float(np.median(
                       [get(n).fine_structure() for n in names])), FINE_STRUCTURE_MEDIAN_DB[d], "dB"))
            yield ("median decay of a family at one distance within {}"
                   .format(ranges_by_distance(DECAY_MEDIAN_MS, "ms")), label,
                   lambda names=names, d=d: within("median", float(np.median(
                       [get(n).decay() for n in names])), DECAY_MEDIAN_MS[d], "ms"))

    for c, _ in CABINETS:
        for m in MICROPHONES:
            for d in DISTANCES:
                def f(c=c, m=m, d=d):
                    on = get(response_name(c, m, "On Axis", d)).fine_structure_residual()
                    off = get(response_name(c, m, "Off Axis", d)).fine_structure_residual()
                    change = float(np.sqrt(np.mean((on - off) ** 2)))
                    return None if change >= MIN_PLACEMENT_CHANGE_DB else \
                        "on/off-axis fine structure differs by only {:.2f} dB RMS".format(change)
                yield ("moving the microphone off axis changes the fine structure by at least "
                       "{:g} dB RMS".format(MIN_PLACEMENT_CHANGE_DB), "{} {} {}".format(c, m, d), f)

            for p in POSITIONS:
                def f(c=c, m=m, p=p):
                    close, mid, far = (get(response_name(c, m, p, d)).late_share_above(ROOM_BAND_HZ)
                                       for d in DISTANCES)
                    return None if mid >= close and far - close >= MIN_ROOM_GROWTH_DB else \
                        "late share above {:g} Hz close/mid/far {:.1f}/{:.1f}/{:.1f} dB".format(
                            ROOM_BAND_HZ, close, mid, far)
                yield ("above {:g} Hz the energy after {:g} ms does not fall from close to mid "
                       "and grows by at least {:g} dB from close to far"
                       .format(ROOM_BAND_HZ, LATE_AFTER_MS, MIN_ROOM_GROWTH_DB),
                       "{} {} {}".format(c, m, p), f)


def median_of(get, names, measure):
    return float(np.median([measure(get(n)) for n in names]))


def envelope_cases(get):
    """Yields (group, case label, check) for the spectral envelope against
    the real responses, over the whole set and per family."""
    real = response_measures.REAL_ENVELOPE_DB
    guitar = [n for n in ALL_NAMES if not any(n.startswith(b + " ") for b in BASS)]

    for band in sorted(real):
        def f(band=band):
            med = median_of(get, ALL_NAMES, lambda r: r.envelope[band])
            median, low, high = real[band]
            if ENVELOPE_IN_RANGE_HZ[0] <= band <= ENVELOPE_IN_RANGE_HZ[1] and not low <= med <= high:
                return "median {:.1f} dB outside the real 10-90 % range {:g}..{:g} dB".format(med, low, high)
            close = any(lo <= band <= hi for lo, hi in ENVELOPE_CLOSE_HZ)
            if close and abs(med - median) > ENVELOPE_TOLERANCE_DB:
                return "median {:.1f} dB, real {:g} dB".format(med, median)
            return None
        if ENVELOPE_IN_RANGE_HZ[0] <= band <= ENVELOPE_IN_RANGE_HZ[1]:
            yield ("all 960: band median inside the real 10-90 % range (160 Hz-10 kHz) and within "
                   "{:g} dB of the real median (160 Hz-1.25 kHz, 2.5-5 kHz)".format(ENVELOPE_TOLERANCE_DB),
                   "{} Hz".format(band), f)

    for band in GUITAR_TOP_BANDS_HZ:
        yield ("guitar cabinets: median within {:g} dB of the real one at 10 and 12.5 kHz"
               .format(ENVELOPE_TOLERANCE_DB), "{} Hz".format(band),
               lambda band=band: within("median", median_of(get, guitar, lambda r: r.envelope[band]),
                                        (real[band][0] - ENVELOPE_TOLERANCE_DB,
                                         real[band][0] + ENVELOPE_TOLERANCE_DB), "dB"))
    slope = response_measures.REAL_TOP_SLOPE_DB_PER_OCTAVE[0]
    yield ("guitar cabinets: median 5-10 kHz slope within {:g} dB/octave of the real one"
           .format(TOP_SLOPE_TOLERANCE_DB), "slope",
           lambda: within("median", median_of(get, guitar, lambda r: r.top_slope),
                          (slope - TOP_SLOPE_TOLERANCE_DB, slope + TOP_SLOPE_TOLERANCE_DB), "dB/octave"))
    yield ("guitar cabinets: median centroid at least {:g} Hz".format(MIN_GUITAR_CENTROID_HZ),
           "centroid", lambda: within("median", median_of(get, guitar, lambda r: r.centroid),
                                      (MIN_GUITAR_CENTROID_HZ, float("inf")), "Hz"))

    family_names = {family: [n for n in ALL_NAMES if any(n.startswith(c + " ") for c in cabs)]
                    for family, cabs in FAMILIES.items()}
    for family, names in family_names.items():
        yield ("family median level at 10 kHz within its range", family,
               lambda names=names, family=family: within(
                   "median", median_of(get, names, lambda r: r.envelope[10000]),
                   FAMILY_LEVEL_10K_DB[family], "dB"))
        yield ("family median 5-10 kHz slope within its range", family,
               lambda names=names, family=family: within(
                   "median", median_of(get, names, lambda r: r.top_slope),
                   FAMILY_TOP_SLOPE_DB_PER_OCTAVE[family], "dB/octave"))
        yield ("family median centroid within its range", family,
               lambda names=names, family=family: within(
                   "median", median_of(get, names, lambda r: r.centroid),
                   FAMILY_CENTROID_HZ[family], "Hz"))

    bass = family_names["bass"]
    for band in BASS_LOW_BANDS_HZ:
        yield ("bass cabinets: median low end at most {:g} dB over the 1-3 kHz mean"
               .format(BASS_MAX_LOW_DB), "{} Hz".format(band),
               lambda band=band: within("median", median_of(get, bass, lambda r: r.envelope[band]),
                                        (float("-inf"), BASS_MAX_LOW_DB), "dB"))

    def bass_darkest_and_deepest():
        def level(names, bands):
            return median_of(get, names, lambda r: np.mean([r.envelope[b] for b in bands]))
        bass_top = level(bass, (10000,))
        bass_low = level(bass, BASS_LOW_BANDS_HZ[:3])
        if bass_top < BASS_MIN_10K_DB:
            return "bass 10 kHz median {:.1f} dB below {:g} dB".format(bass_top, BASS_MIN_10K_DB)
        for family, names in family_names.items():
            if family == "bass":
                continue
            top, low = level(names, (10000,)), level(names, BASS_LOW_BANDS_HZ[:3])
            if not (bass_top < top and bass_low > low):
                return "{}: 10 kHz {:.1f} dB, 63-100 Hz {:.1f} dB; bass {:.1f}, {:.1f} dB".format(
                    family, top, low, bass_top, bass_low)
        return None
    yield ("bass cabinets: the darkest (10 kHz) and deepest (63-100 Hz) family, 10 kHz at least "
           "{:g} dB".format(BASS_MIN_10K_DB), "bass", bass_darkest_and_deepest)


def ranges_by_distance(ranges, unit):
    return ", ".join("{} {:g}..{:g} {}".format(d.lower(), *ranges[d], unit) for d in DISTANCES)


# ---------------------------------------------------------------------------

class Tally:
    def __init__(self):
        self.groups = {}
        self.order = []

    def record(self, group, label, message):
        if group not in self.groups:
            self.groups[group] = [0, []]
            self.order.append(group)
        entry = self.groups[group]
        if message is None:
            entry[0] += 1
        else:
            entry[1].append((label, message))

    def report(self):
        passed = failed = 0
        for group in self.order:
            ok, bad = self.groups[group]
            passed += ok
            failed += len(bad)
            print("{:5s} {}: {} passed, {} failed".format("FAIL" if bad else "ok", group, ok, len(bad)))
            for label, message in bad[:12]:
                print("        {}: {}".format(label, message))
            if len(bad) > 12:
                print("        ... and {} more".format(len(bad) - 12))
        print("{} passed, {} failed".format(passed, failed))
        return failed


def main(argv):
    if len(argv) != 1:
        print("usage: response_sound_checks.py RESPONSE_DIR", file=sys.stderr)
        return 2
    folder = argv[0]
    tally = Tally()

    present = set(os.listdir(folder)) if os.path.isdir(folder) else set()
    expected = {n + ".wav" for n in ALL_NAMES}
    for name in sorted(expected | {p for p in present if p.lower().endswith(".wav")}):
        if name not in expected:
            tally.record("the folder holds only the 960 response files", name, "unexpected file")
        elif name not in present:
            tally.record("the folder holds only the 960 response files", name, "missing")
        else:
            tally.record("the folder holds only the 960 response files", name, None)

    responses = {}
    for name in ALL_NAMES:
        path = os.path.join(folder, name + ".wav")
        data = open(path, "rb").read() if os.path.isfile(path) else b""
        resp = Response(data)
        responses[name] = resp
        for group, check in LAYOUT_CHECKS:
            try:
                message = check(data)
            except (struct.error, IndexError):
                message = "file too short"
            tally.record(group, name, message)
        for group, check in SAMPLE_CHECKS:
            tally.record(group, name, "no samples" if resp.samples is None else check(resp))

    class Missing(Exception):
        pass

    def get(name):
        r = responses[name]
        if r.samples is None:
            raise Missing(name)
        return r

    for group, label, check in list(sound_check_cases(get)) + list(cabinet_realism_cases(get)) + \
            list(envelope_cases(get)):
        try:
            message = check()
        except Missing as e:
            message = "no samples in {}".format(e)
        tally.record(group, label, message)

    return 1 if tally.report() else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
