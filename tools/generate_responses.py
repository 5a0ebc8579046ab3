#!/usr/bin/python3
"""Synthesises Quillon's 960 built-in cabinet impulse responses.

Every response is one cabinet heard through one microphone at one position
and distance.  It is built from physical parts:

* each loudspeaker of the cabinet: low resonance of the speaker in its box
  (left under-damped by a guitar amplifier's valves), the voice of the cone
  (mid push or scoop, presence), the rise of its output where the outer
  cone decouples above the first break-up, the steep roll-off above the
  break-up region and the dust cap that keeps the top octave open; on top
  of it everything that rings: the speaker model's cone break-up modes,
  dust cap and surround (how strongly each is heard depends on where on
  the cone the microphone looks, so moving the microphone changes the fine
  structure), the standing waves inside the box and the box's panel
  resonances;
* the cabinet: how many speakers sit where on the baffle (cabinets that
  look alike share one Shape), open or closed back (an open back adds an
  inverted, delayed, low-passed back wave that bends round the cabinet and
  radiates into the room behind it), baffle-edge diffraction;
* the microphone: its own frequency response (dynamic microphones' presence
  rise, condensers nearly flat to 15 kHz, a ribbon's dark top), its polar
  pattern (pressure and pressure-gradient parts), the proximity effect of
  the gradient part and the high-frequency beaming of its diaphragm;
* the placement: on the cone centre or at the edge / angled, close at the
  grille, mid at about 30 cm, far at about 1.5 m; mid adds floor, baffle and
  back-wall reflections, far adds the reflections of a damped live room
  (image sources up to third order) with frequency-dependent absorption;
  a diffuse early room response, louder the further the microphone is,
  fills in after the first reflections.

Each sound path (speaker, diffraction edge, back wave, and their mirror
images) is a minimum-phase filter with its own delay and gain; the sum is
taken on a fine frequency grid, brought to the time domain, cut to 1024
samples, scaled so that the largest magnitude is 8103395 and written as a
24-bit mono 44.1 kHz WAV file with an "AFAn" annotation chunk.

The output is the same, byte for byte, on every run: all variation that is
not written in the tables below comes from generators seeded by CRC-32 of
fixed names.

The response plots go to docs/responses/.  The run fails (exit 1) if a
response does not reach its peak within the first PEAK_WINDOW samples.

Run:  /usr/bin/python3 tools/generate_responses.py [--out DIR] [--docs DIR]
      [--no-plots] [--only CABINET] [--report]
(tools/install-generator-deps.sh installs numpy, scipy and matplotlib.)
"""

import argparse
import dataclasses
import functools
import os
import struct
import sys
import zlib
from dataclasses import dataclass

os.environ.setdefault("OMP_NUM_THREADS", "1")
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")

import numpy as np
from scipy.interpolate import PchipInterpolator
from scipy.special import j0, j1, jn_zeros, jv

import response_measures

GENERATOR_VERSION = "2.1"

SAMPLE_RATE = 44100
LENGTH = 1024                 # samples kept in every response
PEAK = 8103395                # largest magnitude of every response (24-bit)
PEAK_WINDOW = 12              # the peak lies in the first PEAK_WINDOW samples
NFFT = 16384                  # design grid: 2.7 Hz resolution, 0.37 s circle
SPEED_OF_SOUND = 343.0        # m/s at 20 degrees C
ANNOTATION_SIZE = 452

FREQ = np.arange(NFFT // 2 + 1) * (SAMPLE_RATE / NFFT)
FREQ_SAFE = np.maximum(FREQ, 0.5)          # avoids division by zero at DC
OMEGA = 2.0 * np.pi * FREQ
WAVENUMBER = 2.0 * np.pi * FREQ_SAFE / SPEED_OF_SOUND


# ---------------------------------------------------------------------------
# Tables
# ---------------------------------------------------------------------------

@dataclass(frozen=True)
class Shape:
    """Physical layout of a cabinet; cabinets of one shape look alike.

    Coordinates in metres: x across the baffle from the cabinet's centre
    line, y height above the floor, z forward from the baffle.
    """
    name: str
    speakers: tuple           # (x, y) of every cone centre
    cone_radius: float        # effective radiating radius of one cone
    width: float
    height: float             # top of the cabinet above the floor
    depth: float
    miked: int                # index of the speaker the microphone faces
    wall_gap: float           # distance from the back panel to the wall
    # Far off axis the microphone swings round the centre of all the cones
    # in the plane, and by an angle, that keep their arrivals within a few
    # samples of each other: a 2x2 or 2x4 grid of cones allows only a few
    # degrees before the cones further away arrive as separate, equally
    # loud copies, a row of cones allows any angle upwards.
    far_swing: str            # "sideways" or "upwards"
    far_angle: float          # degrees
    # resonances of the box's panels, (Hz, Q, dB): a loose baffle or a thin
    # back rings at a few low frequencies and moves the cone's air load
    panels: tuple


SHAPES = {
    # ten closed 4x12s share one box: 76 x 76 x 36 cm on the floor.
    "4x12": Shape("4x12",
                  speakers=((-0.17, 0.22), (0.17, 0.22), (-0.17, 0.56), (0.17, 0.56)),
                  cone_radius=0.125, width=0.76, height=0.78, depth=0.36,
                  miked=2, wall_gap=0.45,
                  far_swing="sideways", far_angle=8.0,
                  panels=((150, 22, -24.0), (245, 25, -26.0), (420, 30, -28.0))),
    # 2x12 boxes and 2x12 combos share a wide, low box.
    "2x12": Shape("2x12",
                  speakers=((-0.17, 0.30), (0.17, 0.30)),
                  cone_radius=0.125, width=0.70, height=0.62, depth=0.27,
                  miked=0, wall_gap=0.45,
                  far_swing="upwards", far_angle=30.0,
                  panels=((175, 20, -22.0), (300, 25, -25.0), (520, 30, -27.0))),
    # small 1x12 combo, speaker in the lower half of a tall front.
    "1x12 combo": Shape("1x12 combo",
                        speakers=((0.0, 0.26),),
                        cone_radius=0.125, width=0.62, height=0.44, depth=0.24,
                        miked=0, wall_gap=0.45,
                  far_swing="sideways", far_angle=30.0,
                  panels=((190, 18, -20.0), (330, 22, -23.0), (610, 28, -26.0))),
    # narrow 1x12 combo, speaker offset low in a narrow baffle.
    "narrow 1x12": Shape("narrow 1x12",
                         speakers=((0.0, 0.22),),
                         cone_radius=0.120, width=0.46, height=0.48, depth=0.21,
                         miked=0, wall_gap=0.45,
                  far_swing="sideways", far_angle=30.0,
                  panels=((210, 16, -19.0), (370, 22, -22.0), (680, 26, -25.0))),
    # tall combo with four 10-inch speakers.
    "4x10 combo": Shape("4x10 combo",
                        speakers=((-0.13, 0.25), (0.13, 0.25), (-0.13, 0.51), (0.13, 0.51)),
                        cone_radius=0.105, width=0.60, height=0.68, depth=0.27,
                        miked=2, wall_gap=0.45,
                  far_swing="sideways", far_angle=10.0,
                  panels=((160, 18, -20.0), (280, 22, -23.0), (500, 28, -26.0))),
    # tall sealed bass column with eight 10-inch speakers on casters.
    "8x10": Shape("8x10",
                  speakers=((-0.14, 0.28), (0.14, 0.28), (-0.14, 0.54), (0.14, 0.54),
                            (-0.14, 0.80), (0.14, 0.80), (-0.14, 1.06), (0.14, 1.06)),
                  cone_radius=0.105, width=0.61, height=1.33, depth=0.42,
                  miked=6, wall_gap=0.45,
                  far_swing="sideways", far_angle=5.0,
                  panels=((95, 25, -24.0), (180, 25, -26.0), (330, 30, -28.0))),
    # vintage bass cabinet with one 15-inch speaker.
    "1x15": Shape("1x15",
                  speakers=((0.0, 0.36),),
                  cone_radius=0.165, width=0.58, height=0.72, depth=0.44,
                  miked=0, wall_gap=0.45,
                  far_swing="sideways", far_angle=30.0,
                  panels=((120, 22, -23.0), (210, 25, -25.0), (390, 30, -27.0))),
}


@dataclass(frozen=True)
class Cabinet:
    """Voice of one cabinet.

    res_hz / res_q  low resonance of the speaker in (or out of) its box;
                    the response falls 12 dB/octave below it.
    sub_hz          first-order high-pass that tightens the range below the
                    resonance further (cone suspension, box leaks).
    open_hz         open back only: below this corner the cone loses the
                    air load of a closed box (OPEN_BACK_LOSS_DB); the
                    cancellation by the back wave comes on top of it from
                    the geometry.
    low_shelf       (corner Hz, dB) low-end weight below the corner.
    voice           (Hz, dB, Q) broad mid push/scoop and presence bands,
                    the same for the whole cone.
    breakup         (Hz, dB, Q) broad break-up regions of the voicing as
                    seen at the cone centre; away from the centre each is
                    weighted by a radial mode shape, so peaks can turn into
                    dips.  The individual, sharp modes come from the speaker.
    top_hz, top_order   roll-off of the speaker (Butterworth magnitude).
    speaker         the speaker model (SPEAKERS): its cone's break-up modes.
    """
    name: str
    group: str
    shape: str
    back: str                 # "closed" or "open"
    res_hz: float
    res_q: float
    sub_hz: float
    open_hz: float
    low_shelf: tuple
    voice: tuple
    breakup: tuple
    top_hz: float
    top_order: int
    speaker: str
    character: str


@dataclass(frozen=True)
class Speaker:
    """Cone break-up of one speaker model.

    A paper cone stops moving as one piece above its first break-up mode:
    bending modes (rings and spokes of the cone) ring at their own
    frequencies, closer together and stronger towards the top of the
    speaker's range.  The modes are drawn once per speaker model from a
    generator seeded by its name, within what the table sets:

    modes_hz        (lowest, highest) mode frequency.
    spacing         frequency ratio of neighbouring modes at the lowest and
                    at the highest mode.
    q               quality factor of the modes at the lowest and highest.
    level_db        strength of a mode against the rigid cone, at the lowest
                    and highest mode.
    dust_cap        (Hz, Q, dB) the dust cap's own resonance, heard most in
                    front of the centre of the cone.
    surround        (Hz, Q, dB) the surround moving against the cone, heard
                    most in front of the cone's edge (a dip when negative).
    decoupling      (Hz, dB, Q) above its first break-up the outer cone no
                    longer follows the voice coil: the moving mass falls to
                    the inner cone's and the output rises by dB, a
                    second-order step round Hz whose lower side dips where
                    the outer cone moves against the inner one.  This is
                    a guitar speaker's presence region.
    cap_radiation   (dB, Hz) above the cone's top the dust cap and the neck
                    of the cone still radiate as a small dome: dB below the
                    cone's passband, rolling off above Hz.  It sets how
                    open the top octave of the speaker sounds.
    """
    name: str
    modes_hz: tuple
    spacing: tuple
    q: tuple
    level_db: tuple
    dust_cap: tuple
    surround: tuple
    decoupling: tuple
    cap_radiation: tuple


SPEAKERS = {s.name: s for s in (
    #                          modes_hz      spacing         q        level_db
    Speaker("25 W ceramic 12", (850, 7000), (1.07, 1.025), (10, 17), (-6.0, 1.0),
            dust_cap=(5200, 7, -6.0), surround=(1400, 4, -8.0),
            decoupling=(1500, 6.0, 0.65), cap_radiation=(-18.5, 12000)),
    Speaker("30 W ceramic 12", (950, 7500), (1.065, 1.025), (11, 18), (-8.0, -1.0),
            dust_cap=(4600, 8, -5.0), surround=(1250, 4, -7.0),
            decoupling=(1700, 6.5, 0.7), cap_radiation=(-17.5, 12500)),
    Speaker("75 W ceramic 12", (1100, 7500), (1.075, 1.03), (12, 19), (-7.0, 0.5),
            dust_cap=(5600, 9, -7.0), surround=(1600, 5, -7.0),
            decoupling=(1800, 5.5, 0.65), cap_radiation=(-18.5, 12000)),
    Speaker("hi-fi ceramic 12", (1300, 8000), (1.09, 1.035), (12, 20), (-10.0, -3.0),
            dust_cap=(6500, 6, -9.0), surround=(1800, 3, -6.0),
            decoupling=(1900, 4.0, 0.6), cap_radiation=(-21.0, 14000)),
    Speaker("alnico 12", (800, 7000), (1.065, 1.025), (9, 16), (-6.0, 1.0),
            dust_cap=(4800, 7, -5.0), surround=(1150, 4, -8.0),
            decoupling=(1600, 6.0, 0.7), cap_radiation=(-16.5, 13000)),
    Speaker("small alnico 12", (900, 6000), (1.06, 1.025), (8, 14), (-5.0, 1.5),
            dust_cap=(4200, 7, -5.0), surround=(1300, 4, -9.0),
            decoupling=(1400, 5.5, 0.65), cap_radiation=(-20.5, 11000)),
    Speaker("alnico 10", (1000, 7500), (1.065, 1.025), (9, 16), (-6.0, 1.0),
            dust_cap=(5400, 7, -6.0), surround=(1500, 4, -7.0),
            decoupling=(1800, 5.5, 0.65), cap_radiation=(-17.5, 12500)),
    Speaker("bass 10", (1000, 5000), (1.065, 1.025), (8, 14), (-8.0, -2.0),
            dust_cap=(3600, 6, -6.0), surround=(1000, 4, -7.0),
            decoupling=(1200, 3.0, 0.7), cap_radiation=(-22.5, 10000)),
    Speaker("bass 15", (700, 4000), (1.06, 1.025), (8, 13), (-9.0, -3.0),
            dust_cap=(2800, 6, -6.0), surround=(750, 4, -7.0),
            decoupling=(1200, 2.5, 0.7), cap_radiation=(-24.5, 9000)),
)}


CABINETS = (
    # --- closed 4x12s: resonance 80-120 Hz, presence 2-5 kHz, steep top ---
    Cabinet("1960", "4x12", "4x12", "closed", res_hz=100, res_q=1.10, sub_hz=50, open_hz=0,
            low_shelf=(160, -2.0),
            voice=((200, 3.0, 1.0), (900, -4.0, 0.7), (3900, 5.0, 1.2)),
            breakup=((1500, 3.0, 4), (2500, -4.0, 5), (4700, 3.0, 4), (5500, -3.0, 6)),
            top_hz=5800, top_order=4, speaker="25 W ceramic 12",
            character="scooped mids, sizzling 4 kHz break-up, tight lows"),
    Cabinet("Angora", "4x12", "4x12", "closed", res_hz=90, res_q=1.25, sub_hz=45, open_hz=0,
            low_shelf=(220, 2.0),
            voice=((400, -7.0, 0.9), (2000, 5.5, 1.0)),
            breakup=((1200, 2.5, 5), (3400, -5.0, 6), (4600, 3.0, 5)),
            top_hz=5400, top_order=4, speaker="75 W ceramic 12",
            character="modern heavy: weighty lows, deep 400 Hz scoop, hard 2 kHz"),
    Cabinet("Eagle", "4x12", "4x12", "closed", res_hz=112, res_q=0.90, sub_hz=55, open_hz=0,
            low_shelf=(180, -5.0),
            voice=((1200, -3.5, 1.0), (3000, 7.0, 1.0)),
            breakup=((1100, -3.0, 5), (2800, 3.0, 5), (5000, -4.0, 6)),
            top_hz=6300, top_order=4, speaker="30 W ceramic 12",
            character="bright and lean, upper-mid push at 2.4 kHz, smooth top"),
    Cabinet("Excel", "4x12", "4x12", "closed", res_hz=96, res_q=1.00, sub_hz=50, open_hz=0,
            low_shelf=(160, -2.0),
            voice=((300, -3.0, 1.0), (750, 3.0, 1.0), (2500, 7.0, 1.8), (3600, -6.0, 2.5), (4700, 5.0, 3.0)),
            breakup=((900, -3.0, 4), (1500, -3.5, 3)),
            top_hz=5500, top_order=4, speaker="75 W ceramic 12",
            character="strong 2.2 kHz hump, notch at 3.6 kHz, edgy 4.7 kHz"),
    Cabinet("Green", "4x12", "4x12", "closed", res_hz=80, res_q=1.35, sub_hz=45, open_hz=0,
            low_shelf=(200, 0.0),
            voice=((250, 3.0, 1.0), (1100, 5.0, 0.9), (3300, -3.5, 1.5)),
            breakup=((1300, 2.0, 4), (2600, -3.0, 4), (4100, 2.0, 5)),
            top_hz=4700, top_order=4, speaker="25 W ceramic 12",
            character="warm and woody, loose 80 Hz resonance, early soft top"),
    Cabinet("Igor", "4x12", "4x12", "closed", res_hz=105, res_q=1.45, sub_hz=55, open_hz=0,
            low_shelf=(180, 0.0),
            voice=((350, -8.0, 1.0), (900, -2.5, 1.5), (3500, 8.5, 1.6)),
            breakup=((2000, 4.0, 6), (2800, -5.0, 8), (5000, 4.0, 6)),
            top_hz=6000, top_order=4, speaker="75 W ceramic 12",
            character="aggressive: deep 350 Hz scoop, fierce 3.5 kHz, ragged break-up"),
    Cabinet("Ogre", "4x12", "4x12", "closed", res_hz=88, res_q=1.00, sub_hz=45, open_hz=0,
            low_shelf=(200, -1.0),
            voice=((250, 6.5, 0.9), (1500, -6.0, 1.0), (3000, 3.5, 1.5)),
            breakup=((2400, 3.0, 5), (4000, -3.0, 5)),
            top_hz=4900, top_order=4, speaker="30 W ceramic 12",
            character="dark and thick, big 250 Hz low mids, recessed 1.5 kHz"),
    Cabinet("Oversize", "4x12", "4x12", "closed", res_hz=80, res_q=1.50, sub_hz=45, open_hz=0,
            low_shelf=(180, 1.0),
            voice=((1000, 2.5, 0.6), (2800, 2.5, 1.2)),
            breakup=((1700, 2.0, 4), (3900, -3.0, 5), (5200, 2.5, 6)),
            top_hz=5900, top_order=4, speaker="30 W ceramic 12",
            character="the biggest and deepest: strong 80 Hz thump, full low end"),
    Cabinet("Sterling", "4x12", "4x12", "closed", res_hz=110, res_q=1.00, sub_hz=50, open_hz=0,
            low_shelf=(150, -1.0),
            voice=((1000, 1.5, 0.5), (6000, 3.0, 1.0)),
            breakup=((2100, 1.5, 5), (3300, -1.5, 5), (5300, 1.5, 6)),
            top_hz=6600, top_order=5, speaker="hi-fi ceramic 12",
            character="hi-fi: tight, full even mids, extended smooth top"),
    Cabinet("Tangerine", "4x12", "4x12", "closed", res_hz=95, res_q=1.20, sub_hz=50, open_hz=0,
            low_shelf=(200, 0.0),
            voice=((500, 6.5, 0.9), (1500, -3.0, 1.5), (2300, 4.0, 1.3), (3500, -5.0, 2.0)),
            breakup=((4500, 2.5, 5),),
            top_hz=5200, top_order=4, speaker="25 W ceramic 12",
            character="thick 500 Hz push, rounded top"),
    # --- closed 2x12s: less low end than the 4x12s, focused mids ---
    Cabinet("Damien", "2x12", "2x12", "closed", res_hz=125, res_q=0.90, sub_hz=60, open_hz=0,
            low_shelf=(200, -4.0),
            voice=((300, -3.5, 1.0), (1200, 6.5, 1.4), (2500, -2.5, 1.5), (3300, 3.5, 2.0)),
            breakup=((1900, -3.0, 5), (4200, 3.0, 5)),
            top_hz=5700, top_order=4, speaker="30 W ceramic 12",
            character="focused 1.2 kHz mids, firm but light low end"),
    Cabinet("Genzie", "2x12", "2x12", "closed", res_hz=100, res_q=1.40, sub_hz=55, open_hz=0,
            low_shelf=(200, 0.0),
            voice=((800, 5.5, 1.0), (2000, -3.5, 1.5), (3800, 6.0, 2.0)),
            breakup=((1500, 2.0, 5), (5200, 2.0, 6)),
            top_hz=5600, top_order=4, speaker="30 W ceramic 12",
            character="punchy 800 Hz, bright 3.8 kHz edge"),
    # --- open-back vintage combos: thin below ~110 Hz, back-wave comb ---
    Cabinet("Blackface", "combo", "1x12 combo", "open", res_hz=95, res_q=1.00, sub_hz=50, open_hz=120,
            low_shelf=(150, 1.0),
            voice=((450, -8.0, 0.6), (3200, 5.5, 1.0)),
            breakup=((1700, 2.0, 5), (4800, 2.0, 5)),
            top_hz=6200, top_order=4, speaker="alnico 12",
            character="scooped and clean, sparkling top"),
    Cabinet("Chordal", "combo", "2x12", "open", res_hz=100, res_q=0.90, sub_hz=50, open_hz=110,
            low_shelf=(200, -1.0),
            voice=((600, 2.5, 0.7), (4800, 7.0, 1.6)),
            breakup=((3500, 2.0, 6),),
            top_hz=6300, top_order=4, speaker="alnico 12",
            character="chiming and bright, flat clean mids, glassy 4.8 kHz"),
    Cabinet("Dazed", "combo", "narrow 1x12", "open", res_hz=110, res_q=1.60, sub_hz=55, open_hz=125,
            low_shelf=(200, -1.0),
            voice=((1000, 7.0, 1.3), (3200, -6.0, 1.5)),
            breakup=((1600, 3.0, 5), (2300, -3.0, 4)),
            top_hz=4400, top_order=4, speaker="small alnico 12",
            character="small and honky: 1 kHz nose, early dark top"),
    Cabinet("Top Boost", "combo", "2x12", "open", res_hz=90, res_q=1.35, sub_hz=45, open_hz=110,
            low_shelf=(200, -1.0),
            voice=((250, 3.0, 1.0), (800, -3.0, 1.2), (1600, 8.0, 1.2), (3800, 5.0, 2.0)),
            breakup=((2600, -2.0, 6), (5000, 2.5, 6)),
            top_hz=6100, top_order=4, speaker="alnico 12",
            character="chiming upper-mid push, jangly 3.8 kHz"),
    Cabinet("Tweed", "combo", "4x10 combo", "open", res_hz=105, res_q=1.50, sub_hz=50, open_hz=115,
            low_shelf=(200, -1.0),
            voice=((300, 6.0, 1.0), (700, -3.0, 1.2), (1600, 5.0, 1.0)),
            breakup=((2000, 2.0, 5), (3500, -3.0, 5)),
            top_hz=5000, top_order=4, speaker="alnico 10",
            character="loose and mid-rich, four small cones, soft top"),
    Cabinet("Zodiac", "combo", "2x12", "open", res_hz=95, res_q=1.20, sub_hz=45, open_hz=110,
            low_shelf=(200, -1.0),
            voice=((350, 5.0, 1.0), (1200, -6.0, 1.2), (2600, 5.0, 1.5)),
            breakup=((1800, 2.0, 5), (4300, -3.0, 5)),
            top_hz=5400, top_order=4, speaker="alnico 12",
            character="warm low mids, hollow 1.2 kHz, round top"),
    # --- bass cabinets: extended down to about 40 Hz ---
    Cabinet("Manatee", "bass", "8x10", "closed", res_hz=40, res_q=0.90, sub_hz=26, open_hz=0,
            low_shelf=(120, 6.0),
            voice=((800, 5.0, 1.0), (2500, 3.5, 1.5)),
            breakup=((1500, 2.0, 4), (3200, -3.0, 5)),
            top_hz=4000, top_order=4, speaker="bass 10",
            character="large sealed column: deep, even, growling mids"),
    Cabinet("Motown", "bass", "1x15", "closed", res_hz=40, res_q=0.70, sub_hz=26, open_hz=0,
            low_shelf=(200, 5.0),
            voice=((250, 3.5, 1.0), (1000, -3.5, 0.8)),
            breakup=((700, 1.5, 4), (1500, -2.0, 4)),
            top_hz=3400, top_order=3, speaker="bass 15",
            character="vintage single 15-inch: round, deep, dark top"),
)


@dataclass(frozen=True)
class Microphone:
    """One microphone.

    gradient    share of the pressure-gradient part of the pattern
                (0 omni, 0.5 cardioid, 0.63 supercardioid, 1 figure-8);
                it sets the polar pattern and the proximity effect.
    diaphragm   radius in metres; sets the high-frequency beaming.
    curve       (Hz, dB) far-field on-axis response, smoothly interpolated
                on a logarithmic frequency axis.
    """
    name: str
    kind: str
    gradient: float
    diaphragm: float
    curve: tuple
    character: str


MICROPHONES = (
    Microphone("121", "ribbon figure-8", gradient=1.0, diaphragm=0.012,
               curve=((20, -8.0), (30, -3.0), (45, -1.0), (70, 0.0), (1000, 0.0), (3000, -0.5), (4500, -1.8),
                      (6000, -3.8), (7500, -6.0), (10000, -10.0), (14000, -16.0),
                      (20000, -24.0)),
               character="smooth, dark top, strong proximity effect"),
    Microphone("409", "supercardioid dynamic", gradient=0.63, diaphragm=0.012,
               curve=((30, -14.0), (60, -8.0), (120, -3.0), (250, -0.5), (700, 1.0),
                      (1500, 2.5), (3000, 3.5), (4500, 3.0), (6000, 1.0), (8000, -1.5),
                      (10000, -4.5), (14000, -11.0), (20000, -22.0)),
               character="forward mids, rolled top"),
    Microphone("421", "large cardioid dynamic", gradient=0.5, diaphragm=0.016,
               curve=((30, -5.0), (60, -1.5), (100, 0.0), (200, 0.8), (1000, 0.0),
                      (2000, 0.5), (4000, 3.5), (5500, 3.0), (7000, 1.0), (9000, -1.0),
                      (12000, -3.5), (16000, -8.0), (20000, -16.0)),
               character="full lows, presence bump at 4 kHz"),
    Microphone("545", "older cardioid dynamic", gradient=0.5, diaphragm=0.011,
               curve=((40, -10.0), (80, -5.0), (150, -2.0), (300, 0.0), (1000, 0.0),
                      (2500, 1.5), (4500, 3.5), (6000, 3.0), (7500, 0.5), (9500, -1.5),
                      (13000, -6.0), (20000, -20.0)),
               character="like the 57, with a smoother presence"),
    Microphone("57", "cardioid dynamic", gradient=0.5, diaphragm=0.011,
               curve=((40, -12.0), (80, -6.0), (150, -2.5), (300, -0.5), (1000, 0.0),
                      (2000, 1.0), (3500, 3.0), (5000, 5.0), (5800, 4.5), (6600, 2.0),
                      (7500, 0.0), (9000, 0.0), (11000, -2.0), (13000, -5.0),
                      (16000, -10.0), (20000, -20.0)),
               character="classic 5-6 kHz presence peak, bass roll-off"),
    Microphone("i5", "cardioid dynamic", gradient=0.5, diaphragm=0.011,
               curve=((40, -14.0), (80, -7.0), (150, -3.0), (300, -0.8), (1000, 0.0),
                      (3000, 1.5), (5000, 3.0), (6500, 2.0), (8000, 0.5), (10000, -1.5),
                      (13000, -5.0), (16000, -9.0), (20000, -18.0)),
               character="flatter presence, tight lows"),
    Microphone("Reference", "omni measurement", gradient=0.0, diaphragm=0.0065,
               curve=((20, 0.0), (20000, 0.0)),
               character="flat, no proximity effect"),
    Microphone("U87", "large-diaphragm condenser", gradient=0.5, diaphragm=0.0135,
               curve=((20, -4.0), (40, -1.0), (80, 0.0), (1000, 0.0), (3000, 0.5),
                      (5000, 1.5), (6000, 3.5), (7000, 4.5), (9000, 4.0), (11000, 3.0),
                      (13000, 1.5), (15000, 0.0), (20000, -5.0)),
               character="nearly flat to 15 kHz, slight air, proximity effect"),
)

POSITIONS = ("On Axis", "Off Axis")
DISTANCES = ("Close", "Mid", "Far")
CABINET_BY_NAME = {c.name: c for c in CABINETS}


@dataclass(frozen=True)
class Placement:
    """Where the microphone is.

    grille      distance from the grille cloth, metres.
    layout      "arc": on a circle round the faced cone's centre at angle
                theta, swung outwards, facing the cone centre, then turned
                away by tilt;
                "cabinet": on a circle round the centre of all the cones of
                the cabinet at angle theta (-1: the shape's far angle, in
                the shape's far plane), facing that centre, then turned away
                by tilt;
                "edge": in front of the cone edge (lateral * cone radius),
                facing straight at the baffle.
    theta       angle of the arc, degrees.  At the grille the cone's near
                field has no far-field angle; there theta is the effective
                angle at which the microphone hears the radiating centre.
    tilt        microphone turned away from the cone centre, degrees.
    rho         radial point of the cone the microphone mostly hears,
                as a fraction of the cone radius (weights break-up modes).
    detail      how strongly the break-up of one cone point comes through
                (1 at the grille, less further away where the whole cone
                is heard at once).
    reflections "none": direct sound only; "early": baffle edges, floor and
                the wall behind the cabinet; "room": the whole room.
    """
    grille: float
    layout: str
    lateral: float
    theta: float
    tilt: float
    rho: float
    detail: float
    reflections: str


PLACEMENTS = {
    #                         grille layout  lateral theta tilt  rho  detail reflections
    ("On Axis", "Close"): Placement(0.03, "arc", 0.0, 0.0, 0.0, 0.00, 1.00, "none"),
    ("Off Axis", "Close"): Placement(0.03, "edge", 0.78, 34.0, 0.0, 0.78, 1.00, "none"),
    ("On Axis", "Mid"): Placement(0.30, "arc", 0.0, 0.0, 0.0, 0.00, 0.75, "early"),
    ("Off Axis", "Mid"): Placement(0.30, "arc", 0.0, 32.0, 12.0, 0.55, 0.75, "early"),
    ("On Axis", "Far"): Placement(1.50, "cabinet", 0.0, 0.0, 0.0, 0.00, 0.55, "room"),
    ("Off Axis", "Far"): Placement(1.50, "cabinet", 0.0, -1.0, 40.0, 0.55, 0.55, "room"),
}


@dataclass(frozen=True)
class Surface:
    """Pressure reflection factor of a surface: low-frequency value falling
    smoothly (first-order) to the high-frequency value above corner_hz."""
    low: float
    high: float
    corner_hz: float


# A damped live room: 5 m wide, 3 m high, the cabinet 0.45 m in front of
# the back wall, the front wall 5 m ahead of the baffle.
ROOM = {
    "x": (-2.3, 2.7),
    "y": (0.0, 3.0),
    "z_front": 5.0,
    "floor": Surface(0.45, 0.30, 2000),   # a rug in front of the cabinet
    "ceiling": Surface(0.35, 0.12, 800),
    "walls": Surface(0.40, 0.20, 1200),
    "order": 3,
    "window_s": 0.018,        # reflections later than this are not modelled
}

# The room's diffuse early response, which the image sources do not reach:
# decaying noise that starts after the first reflections.  The room's
# diffuse level is the same everywhere in it while the direct sound falls
# 6 dB per doubling of the distance, so against the direct sound the room
# grows with the distance: it matches the direct sound at the room's
# critical distance.  Below ROOM_TAIL_LOW_HZ the small room has a few
# modes, not a diffuse field; the image sources give those.
ROOM_CRITICAL_DISTANCE = 7.0  # m
ROOM_TAIL_ONSET_MS = {"Close": 1.0, "Mid": 2.0, "Far": 4.5}
ROOM_TAIL_LOW_HZ = 150.0
ROOM_TAIL_RISE_MS = 1.5
# reverberation time of the heavily damped room (a treated booth), per octave
ROOM_RT60 = ((125, 0.09), (250, 0.09), (500, 0.08), (1000, 0.075), (2000, 0.07),
             (4000, 0.06), (8000, 0.05))

CONE_DEPTH = 0.045            # grille to acoustic centre of the cone
CONE_FREQ = 2500.0            # above this the cone centre radiates alone
EDGE_DIFFRACTION = 0.45       # strength of a baffle edge as a secondary source
BACK_WAVE = 0.45              # strength of an open back's wave round the edges
# On the axis of a flat piston of radius a, at distance z, the velocity
# (pressure-gradient) part exceeds the pressure part by 1/(jkR) at low
# frequencies, R = sqrt(z^2 + a^2) being the distance to the rim: the
# whole cone, surround included, moves as one below the break-up.
PROXIMITY_RING = 1.0
# The near-field term of the gradient part does not grow without bound at
# low frequencies: the stiffness of a real diaphragm and the finite size of
# the cone turn it into a shelf, 1/(jkR + PROXIMITY_LIMIT), at most about
# +15 dB for a figure-8 and +10 dB for a cardioid.
PROXIMITY_LIMIT = 0.22
# A guitar amplifier's output valves drive the speaker from a high source
# impedance, so the speaker's low resonance is damped mechanically only:
# it rings with this much more Q than with a bass amplifier's transistor
# output (res_q in the cabinet table), up to the Q of the suspension and
# the box alone.
VALVE_AMP_RES_Q = 2.4
MECHANICAL_RES_Q = 2.2
OPEN_BACK_LOSS_DB = -6.0      # low end of a cone without a box behind it
REAR_WAVE = 0.05              # strength of an open back's wave into the room
CONE_MASS_RATIO = 1.0        # the cone's mass roll-off above its top
DUST_CAP_DOME_Q = 1.3         # the dust cap as a dome on its suspension
DUST_CAP_RHO = 0.3            # radius of the dust cap, fraction of the cone's
SURROUND_RHO = 0.5            # the surround's motion reaches in this far
PANEL_THICKNESS = 0.018       # m
BOX_MODE_DB = -14.0           # first standing wave in the box against the cone
BOX_MODE_LINING_DB = 4.0      # each further order is damped this much more
BOX_MODE_Q = 16.0
BOX_MODE_TOP_HZ = 1200.0
OPEN_BOX_MODE_DB = -8.0       # an open back lets most of the pressure out


# ---------------------------------------------------------------------------
# Building blocks (magnitudes on the design grid)
# ---------------------------------------------------------------------------

def high_pass_2(fc, q):
    x = FREQ_SAFE / fc
    return x * x / np.sqrt((1.0 - x * x) ** 2 + (x / q) ** 2)


def high_pass_1(fc):
    x = FREQ_SAFE / fc
    return x / np.sqrt(1.0 + x * x)


def low_pass(fc, order):
    return 1.0 / np.sqrt(1.0 + (FREQ / fc) ** (2 * order))


def resonant_low_pass(fc, q):
    x = FREQ / fc
    return 1.0 / np.sqrt((1.0 - x * x) ** 2 + (x / q) ** 2)


def peaking(f0, gain_db, q):
    """Magnitude of an analogue peaking filter."""
    a = 10.0 ** (gain_db / 40.0)
    x = FREQ_SAFE / f0
    num = (1.0 - x * x) ** 2 + (x * a / q) ** 2
    den = (1.0 - x * x) ** 2 + (x / (a * q)) ** 2
    return np.sqrt(num / den)


def mass_decoupling(f0, gain_db, q):
    """Output of a cone whose moving mass falls above f0: 1 + (g - 1) times
    a second-order high-pass, so the phase of the step shows as a dip just
    below it."""
    x = FREQ_SAFE / f0
    step = -x * x / (1.0 - x * x + 1j * x / q)
    return np.abs(1.0 + (10.0 ** (gain_db / 20.0) - 1.0) * step)


def low_shelf(corner, gain_db):
    """First-order shelf: gain_db below corner, 0 dB well above it."""
    g = 10.0 ** (gain_db / 20.0)
    w = FREQ_SAFE / corner
    if g >= 1.0:
        return np.sqrt((g * g + w * w) / (1.0 + w * w))
    return np.sqrt((1.0 + w * w) / (1.0 / (g * g) + w * w))


def surface_factor(surface):
    x = FREQ / surface.corner_hz
    return surface.high + (surface.low - surface.high) / np.sqrt(1.0 + x * x)


def curve(points):
    f = np.log10([p[0] for p in points])
    g = [p[1] for p in points]
    interp = PchipInterpolator(f, g, extrapolate=False)
    lf = np.log10(np.clip(FREQ_SAFE, 10 ** f[0], 10 ** f[-1]))
    return 10.0 ** (interp(lf) / 20.0)


def piston(ka_sin):
    """Far-field directivity 2 J1(x)/x of a rigid piston."""
    x = np.maximum(ka_sin, 1e-9)
    return 2.0 * j1(x) / x


@functools.lru_cache(maxsize=4096)
def speaker_directivity(theta_deg, radius):
    """Speaker directivity at angle theta off its axis.

    The cone radiates as a piston whose effective radius shrinks above
    CONE_FREQ (only the centre moves); the result is power-averaged over
    +-8 degrees because a real cone has no sharp nulls.  Behind the baffle
    plane the sound is shadowed by the box, increasingly with frequency.
    """
    a_eff = radius / np.sqrt(1.0 + (FREQ / CONE_FREQ) ** 2)
    front = min(theta_deg, 90.0)
    power = np.zeros_like(FREQ)
    for spread in (-8.0, -4.0, 0.0, 4.0, 8.0):
        t = np.radians(np.clip(front + spread, 0.0, 90.0))
        power += piston(WAVENUMBER * a_eff * abs(np.sin(t))) ** 2
    d = np.sqrt(power / 5.0)
    d = np.sqrt(d * d + 0.04 ** 2)
    if theta_deg > 90.0:
        t = (theta_deg - 90.0) / 90.0
        d = d * (1.0 / np.sqrt(1.0 + (FREQ / 300.0) ** 2)) ** t
    return d


@functools.lru_cache(maxsize=4096)
def diaphragm_beaming(phi_deg, radius):
    return piston(WAVENUMBER * radius * abs(np.sin(np.radians(phi_deg))))


def microphone_pickup(mic, phi_deg, distance):
    """Microphone polar response at angle phi, with the proximity effect of
    its gradient part for a source at the given distance (complex)."""
    c = np.cos(np.radians(phi_deg))
    near_field = 1.0 / (1j * WAVENUMBER * distance + PROXIMITY_LIMIT)
    gradient = mic.gradient * c * (1.0 + near_field)
    pattern = (1.0 - mic.gradient) + gradient
    return pattern * diaphragm_beaming(round(phi_deg, 1), mic.diaphragm)


def minimum_phase(magnitude):
    """Minimum-phase spectrum for the given magnitude (rows = paths)."""
    logm = np.log(np.maximum(magnitude, 1e-6))
    cep = np.fft.irfft(logm, n=NFFT, axis=-1)
    fold = np.zeros_like(cep)
    fold[..., 0] = cep[..., 0]
    fold[..., 1:NFFT // 2] = 2.0 * cep[..., 1:NFFT // 2]
    fold[..., NFFT // 2] = cep[..., NFFT // 2]
    return np.exp(np.fft.rfft(fold, axis=-1))


def seeded(*names):
    return np.random.default_rng(zlib.crc32("/".join(names).encode("utf-8")))


# ---------------------------------------------------------------------------
# Model
# ---------------------------------------------------------------------------

def mode_order(freq):
    """Axisymmetric break-up mode a frequency belongs to: the first near
    900 Hz, a new one every half octave above it."""
    return max(1, 1 + int(np.floor(2.0 * np.log2(max(freq, 900.0) / 900.0))))


BESSEL_ZEROS = jn_zeros(0, 16)


def modal_weight(freq, rho, detail):
    """How a break-up mode shows at radial point rho of the cone."""
    m = mode_order(freq)
    return detail * float(j0(BESSEL_ZEROS[m - 1] * rho))


@dataclass
class SpeakerUnit:
    index: int
    res_hz: float
    breakup_scale: float


def speaker_units(cab, shape):
    """Every speaker of a cabinet differs a little from its neighbours."""
    units = []
    rng = seeded("units", cab.name)
    for i in range(len(shape.speakers)):
        if i == shape.miked:
            units.append(SpeakerUnit(i, cab.res_hz, 1.0))
        else:
            units.append(SpeakerUnit(i, cab.res_hz * (1.0 + 0.04 * rng.uniform(-1, 1)),
                                     1.0 + 0.015 * rng.uniform(-1, 1)))
    return units


@dataclass(frozen=True)
class Mode:
    """One resonance heard through a cone: frequency, quality factor and
    signed strength against the rigid cone; a cone mode also has a shape,
    `diameters` nodal diameters turned by `angle` and `radial` rings."""
    hz: float
    q: float
    strength: float
    diameters: int = 0
    radial: int = 1
    angle: float = 0.0


def between(pair, x, geometric=False):
    """Value at fraction x of the way from pair[0] to pair[1]."""
    lo, hi = pair
    return lo * (hi / lo) ** x if geometric else lo + (hi - lo) * x


@functools.lru_cache(maxsize=None)
def cone_modes(speaker_name):
    """Break-up modes of a speaker model, drawn once within its table."""
    sp = SPEAKERS[speaker_name]
    rng = seeded("cone modes", speaker_name)
    lo, hi = sp.modes_hz
    modes = []
    f = lo
    while f <= hi:
        x = np.log(f / lo) / np.log(hi / lo)
        # spokes (nodal diameters) become more common higher up, and
        # modes with more rings take over
        diameters = int(rng.choice(4, p=(0.55 - 0.25 * x, 0.2, 0.15 + 0.1 * x, 0.1 + 0.15 * x)))
        level_db = between(sp.level_db, x) + rng.uniform(-3.0, 0.0)
        modes.append(Mode(hz=float(f), q=between(sp.q, x, geometric=True),
                          strength=float(rng.choice((-1.0, 1.0)) * 10.0 ** (level_db / 20.0)),
                          diameters=diameters, radial=1 + int(3 * x),
                          angle=float(rng.uniform(0.0, 2.0 * np.pi))))
        f *= between(sp.spacing, x, geometric=True) * np.exp(rng.normal(0.0, 0.03))
    return tuple(modes)


# largest value of J_n, n = 0..3: mode shapes are scaled to a peak of one
BESSEL_PEAKS = (1.0, 0.5819, 0.4865, 0.4344)


def cone_mode_visibility(mode, rho, detail, view_deg):
    """How strongly a cone mode reaches the microphone.

    Close to the grille the microphone hears the cone point at radius rho
    (weight `detail`): the mode's shape J_n there, which is zero at the
    dust cap for every mode with nodal diameters, and which stands out more
    towards the rim.  Further away it hears
    the whole cone: a ring mode adds its net volume velocity, a mode with
    n nodal diameters cancels on the axis and grows as sin^n of the angle
    off it."""
    n = mode.diameters
    z = jn_zeros(n, mode.radial)[-1]
    turn = np.cos(n * mode.angle)
    # in front of a large piston the rigid motion's own pressure falls to
    # half at its rim, so the local bending stands out more there
    local = float(jv(n, z * rho)) / BESSEL_PEAKS[n] * turn * (1.0 + rho ** 2)
    if n == 0:
        whole = 2.0 * float(j1(z)) / z
    else:
        whole = 0.5 * np.sin(np.radians(min(view_deg, 90.0))) ** n * turn
    return detail * local + (1.0 - detail) * whole


def cap_and_surround_modes(speaker_name, rho, detail):
    """The dust cap and the surround ring on their own: each is heard most
    in front of it and, as a small part of the cone, a little everywhere
    further away."""
    sp = SPEAKERS[speaker_name]
    near_cap = max(0.0, 1.0 - (rho / DUST_CAP_RHO) ** 2)
    near_surround = float(np.clip((rho - SURROUND_RHO) / (1.0 - SURROUND_RHO), 0.0, 1.0))
    modes = []
    for (hz, q, level_db), near in ((sp.dust_cap, near_cap), (sp.surround, near_surround)):
        weight = detail * near + (1.0 - detail) * 0.5
        modes.append(Mode(hz, q, weight * 10.0 ** (level_db / 20.0)))
    return modes


def box_modes(cab, shape, unit_index):
    """Standing waves inside the box as the cone of one speaker feels them.

    Axial modes across the inner width and height and, with a closed back,
    from front to back; each pushes on the cone with its pressure at the
    cone's place.  The lining damps the higher ones more; an open back lets
    most of the pressure out."""
    x, y = shape.speakers[unit_index]
    axes = [(shape.width - 2 * PANEL_THICKNESS, x + shape.width / 2 - PANEL_THICKNESS),
            (shape.height - 2 * PANEL_THICKNESS, y - PANEL_THICKNESS)]
    level_db = BOX_MODE_DB
    if cab.back == "closed":
        axes.append((shape.depth - 2 * PANEL_THICKNESS, 0.0))   # the cone sits at the front
    else:
        level_db += OPEN_BOX_MODE_DB
    modes = []
    for length, at in axes:
        n = 1
        while n * SPEED_OF_SOUND / (2 * length) <= BOX_MODE_TOP_HZ:
            pressure = np.cos(n * np.pi * at / length)
            modes.append(Mode(n * SPEED_OF_SOUND / (2 * length), BOX_MODE_Q,
                              float(pressure) * 10.0 ** ((level_db - BOX_MODE_LINING_DB * (n - 1)) / 20.0)))
            n += 1
    return modes


def panel_modes(shape):
    return [Mode(hz, q, 10.0 ** (level_db / 20.0)) for hz, q, level_db in shape.panels]


def resonance(mode):
    """A mode's response: a second-order band-pass, 1 at its frequency."""
    s = 1j * FREQ_SAFE / mode.hz
    return (s / mode.q) / (1.0 + s / mode.q + s * s)


def modal_factor(cab, shape, unit, rho, detail, view_deg):
    """Complex factor of everything that rings on top of the rigid cone:
    break-up modes, the dust cap, the box's standing waves and panels."""
    factor = np.ones(FREQ.shape, dtype=complex)
    for mode in cone_modes(cab.speaker):
        shifted = dataclasses.replace(mode, hz=mode.hz * unit.breakup_scale)
        factor += cone_mode_visibility(mode, rho, detail, view_deg) * mode.strength * \
            resonance(shifted)
    for mode in cap_and_surround_modes(cab.speaker, rho, detail) + \
            box_modes(cab, shape, unit.index) + panel_modes(shape):
        factor += mode.strength * resonance(mode)
    return factor


def speaker_magnitude(cab, unit, rho, detail):
    res_q = cab.res_q if cab.group == "bass" else \
        min(cab.res_q * VALVE_AMP_RES_Q, MECHANICAL_RES_Q)
    mag = high_pass_2(unit.res_hz, res_q) * high_pass_1(cab.sub_hz)
    if cab.back == "open":
        mag = mag * low_shelf(cab.open_hz, OPEN_BACK_LOSS_DB)
    mag = mag * low_shelf(*cab.low_shelf)
    for f0, g, q in cab.voice:
        mag = mag * peaking(f0, g, q)
    for f0, g, q in cab.breakup:
        f = f0 * unit.breakup_scale
        mag = mag * peaking(f, g * modal_weight(f, rho, detail), q)
    mag = mag * mass_decoupling(*SPEAKERS[cab.speaker].decoupling)
    mag = mag * low_pass(cab.top_hz, cab.top_order)
    # the cone's mass: a second roll-off a little above
    mag = mag * low_pass(cab.top_hz * CONE_MASS_RATIO, 2)
    # above it the dust cap radiates on its own, up to its own resonance
    # (their powers add)
    cap_db, cap_top_hz = SPEAKERS[cab.speaker].cap_radiation
    cap = 10.0 ** (cap_db / 20.0) * high_pass_2(cab.top_hz, 0.7) * \
        resonant_low_pass(cap_top_hz, DUST_CAP_DOME_Q)
    return np.sqrt(mag * mag + cap * cap)


@dataclass
class Path:
    source: np.ndarray         # position of the (image) source
    axis: np.ndarray           # direction the (image) source faces
    unit: int                  # speaker the sound comes from
    gain: float                # extra factor (sign, diffraction strength)
    kind: str                  # "cone", "edge", "back"
    reflections: tuple         # number of (floor, ceiling, wall) bounces
    extra_length: float        # path inside/around the cabinet before source
    theta_override: float = -1.0


def cabinet_centre(shape):
    xs = [p[0] for p in shape.speakers]
    ys = [p[1] for p in shape.speakers]
    return np.array([float(np.mean(xs)), float(np.mean(ys)), -CONE_DEPTH])


def microphone_geometry(shape, placement):
    """Microphone position and the unit vector it points along."""
    sx, sy = shape.speakers[shape.miked]
    if placement.layout == "edge":
        lateral = placement.lateral * shape.cone_radius
        pos = np.array([sx + lateral, sy, placement.grille])
        return pos, np.array([0.0, 0.0, -1.0])
    r = placement.grille + CONE_DEPTH
    forward = np.array([0.0, 0.0, 1.0])
    if placement.layout == "cabinet":
        # the whole cabinet as one source; off axis the microphone swings in
        # the plane in which the cones' arrivals stay together in time
        centre = cabinet_centre(shape)
        swing = np.array([0.0, 1.0, 0.0] if shape.far_swing == "upwards" else [1.0, 0.0, 0.0])
        theta = shape.far_angle if placement.theta < 0 else placement.theta
    else:
        # swing outwards: the faced speaker stays the nearest one
        centre = np.array([sx, sy, -CONE_DEPTH])
        swing = np.array([-1.0 if sx < 0 else 1.0, 0.0, 0.0])
        theta = placement.theta
    th = np.radians(theta)
    pos = centre + r * (np.sin(th) * swing + np.cos(th) * forward)
    # face the centre, then turn away from it by the tilt
    turned = np.radians(theta + placement.tilt)
    axis = -(np.sin(turned) * swing + np.cos(turned) * forward)
    return pos, axis


def direct_sources(cab, shape, placement):
    """Cone, baffle-edge and back-wave sources of a cabinet (no room)."""
    sources = []
    forward = np.array([0.0, 0.0, 1.0])
    half_w = shape.width / 2.0
    for i, (sx, sy) in enumerate(shape.speakers):
        cone = np.array([sx, sy, -CONE_DEPTH])
        sources.append(Path(cone, forward, i, 1.0, "cone", (0, 0, 0), 0.0,
                            placement.theta if (i == shape.miked and placement.grille < 0.1)
                            else -1.0))
        edges = (np.array([-half_w, sy, 0.0]), np.array([half_w, sy, 0.0]),
                 np.array([sx, shape.height, 0.0]))
        if placement.reflections != "none":
            # each edge re-radiates along its length: three points per edge
            for e in edges:
                along = np.array([0.0, 1.0, 0.0]) if e[1] == sy else np.array([1.0, 0.0, 0.0])
                for offset in (-0.12, 0.0, 0.12):
                    q = e + offset * along
                    sources.append(Path(q, forward, i, -EDGE_DIFFRACTION / 9.0, "edge",
                                        (0, 0, 0), float(np.linalg.norm(q - cone))))
        if cab.back == "open":
            # the back wave leaves the open back and bends round the top and
            # side edges of the box towards the front
            for e in edges:
                inside = shape.depth + float(np.linalg.norm(e[:2] - cone[:2]))
                sources.append(Path(e, forward, i, -BACK_WAVE / 3.0, "back",
                                    (0, 0, 0), inside))
            # and it radiates backwards into the room: heard only through
            # its reflections (the box hides its direct path)
            sources.append(Path(np.array([sx, sy, -shape.depth]), -forward, i,
                                -REAR_WAVE, "rear", (0, 0, 0), 0.0))
    return sources


def image_sources(path, shape, placement):
    """The path itself and its mirror images in the floor and walls."""
    images = [] if path.kind == "rear" else [path]
    mode = placement.reflections
    if mode == "none":
        return images
    x0, x1 = ROOM["x"]
    y0, y1 = ROOM["y"]
    z_back = -shape.depth - shape.wall_gap
    z1 = ROOM["z_front"]
    order = ROOM["order"] if mode == "room" else 1
    if path.kind in ("edge", "back"):
        # diffracted sound is weak; only its floor image matters
        order = 1
    src = path.source
    for nx in range(-order, order + 1):
        for ny in range(-order, order + 1):
            for nz in range(-order, order + 1):
                if nx == ny == nz == 0:
                    continue
                if abs(nx) + abs(ny) + abs(nz) > order:
                    continue
                pos, axis, counts = src.copy(), path.axis.copy(), [0, 0, 0]
                ok = True
                for dim, n, lo, hi in ((0, nx, x0, x1), (1, ny, y0, y1), (2, nz, z_back, z1)):
                    if n == 0:
                        continue
                    # reflect |n| times alternately off the two walls
                    p = pos[dim]
                    walls = []
                    side = lo if n < 0 else hi
                    for _ in range(abs(n)):
                        p = 2.0 * side - p
                        walls.append(side)
                        side = hi if side == lo else lo
                    pos[dim] = p
                    if abs(n) % 2 == 1:
                        axis[dim] = -axis[dim]
                    for w in walls:
                        if dim == 1 and w == y0:
                            counts[0] += 1
                        elif dim == 1:
                            counts[1] += 1
                        else:
                            counts[2] += 1
                if mode == "early" or path.kind in ("edge", "back"):
                    # only the floor and the wall behind the cabinet
                    if nx != 0 or ny > 0 or nz > 0:
                        ok = False
                if ok:
                    images.append(Path(pos, axis, path.unit, path.gain, path.kind,
                                       tuple(counts), path.extra_length))
    return images


def angle_between(a, b):
    c = float(np.dot(a, b) / (np.linalg.norm(a) * np.linalg.norm(b)))
    return float(np.degrees(np.arccos(np.clip(c, -1.0, 1.0))))


@functools.lru_cache(maxsize=None)
def room_tail(position, distance):
    """Spectrum of the room's diffuse early response for one placement, at
    the critical distance: noise seeded by the placement, each octave
    decaying at its own rate."""
    t = np.arange(NFFT) / SAMPLE_RATE
    noise = np.fft.rfft(seeded("room", position, distance).standard_normal(NFFT))
    noise *= high_pass_2(ROOM_TAIL_LOW_HZ, 0.7)
    centres = np.log2([c for c, _ in ROOM_RT60])
    octave = np.clip(np.log2(FREQ_SAFE), centres[0], centres[-1])
    tail = np.zeros(NFFT)
    for k, (_, rt60) in enumerate(ROOM_RT60):
        # triangular weights on the octave axis add up to one everywhere
        weight = np.clip(1.0 - np.abs(octave - centres[k]), 0.0, 1.0)
        tail += np.fft.irfft(noise * weight, n=NFFT) * 10.0 ** (-3.0 * t / rt60)
    since = np.maximum(t - ROOM_TAIL_ONSET_MS[distance] / 1000.0, 0.0)
    tail *= 1.0 - np.exp(-since * 1000.0 / ROOM_TAIL_RISE_MS)
    tail /= np.sqrt(np.sum(tail ** 2))
    return np.fft.rfft(tail)


def diffuse_pickup(mic):
    """RMS pickup of a microphone over all directions (no proximity)."""
    return np.sqrt((1.0 - mic.gradient) ** 2 + mic.gradient ** 2 / 3.0)


def build_response(cab, mic, position, distance):
    """Returns (samples as float, descriptive numbers)."""
    shape = SHAPES[cab.shape]
    placement = PLACEMENTS[(position, distance)]
    mic_pos, mic_axis = microphone_geometry(shape, placement)
    units = speaker_units(cab, shape)

    # speaker spectra (minimum phase), one per unit
    spk = {}
    for u in units:
        rho = placement.rho if u.index == shape.miked else 0.3
        detail = placement.detail if u.index == shape.miked else 0.5 * placement.detail
        sx, sy = shape.speakers[u.index]
        view = angle_between(mic_pos - np.array([sx, sy, -CONE_DEPTH]), np.array([0.0, 0.0, 1.0]))
        spk[u.index] = minimum_phase(speaker_magnitude(cab, u, rho, detail)) * \
            modal_factor(cab, shape, u, rho, detail, view)

    paths = []
    for p in direct_sources(cab, shape, placement):
        paths.extend(image_sources(p, shape, placement))

    # time zero is the arrival of the earliest cone: the direct sound comes
    # first and the far microphones are time-aligned to it
    reference_length = min(float(np.linalg.norm(mic_pos - p.source))
                           for p in paths if p.kind == "cone" and p.reflections == (0, 0, 0))
    window = ROOM["window_s"] * SPEED_OF_SOUND

    surfaces = (surface_factor(ROOM["floor"]), surface_factor(ROOM["ceiling"]),
                surface_factor(ROOM["walls"]))
    diffraction_lp = 1.0 / np.sqrt(1.0 + FREQ_SAFE / 1000.0)
    back_lp = low_pass(900.0, 2)          # amplifier chassis and box interior

    rows, gains, delays, units_of_row = [], [], [], []
    for p in paths:
        v = mic_pos - p.source
        dist = float(np.linalg.norm(v))
        length = dist + p.extra_length
        delay = length - reference_length
        if delay > window:
            continue
        theta = p.theta_override if (p.theta_override >= 0.0 and p.reflections == (0, 0, 0)) \
            else angle_between(v, p.axis)
        if p.kind == "cone":
            mag = speaker_directivity(round(theta, 1), shape.cone_radius)
        elif p.kind == "rear":
            mag = speaker_directivity(round(theta, 1), shape.cone_radius) * back_lp
        else:
            # a diffracting edge radiates in all directions
            mag = diffraction_lp.copy()
            if p.kind == "back":
                mag = mag * back_lp
        phi = angle_between(-v, mic_axis)
        # near a radiating disc the gradient term goes with the distance to
        # a ring round its centre, not to the centre itself (see
        # PROXIMITY_RING); far away the two are the same
        prox_distance = np.sqrt(length ** 2 + (PROXIMITY_RING * shape.cone_radius) ** 2)
        pick = microphone_pickup(mic, phi, prox_distance)
        mag = mag * np.abs(pick)
        sign = float(np.sign(np.real(pick[np.argmin(np.abs(FREQ - 1000.0))]))) or 1.0
        for count, surface in zip(p.reflections, surfaces):
            if count:
                mag = mag * surface ** count
        rows.append(mag)
        gains.append(p.gain * sign * reference_length / length)
        delays.append(delay / SPEED_OF_SOUND)
        units_of_row.append(p.unit)

    mp = minimum_phase(np.array(rows))
    mp *= np.array(gains)[:, None]
    mp *= np.exp(-1j * np.outer(delays, OMEGA))
    units_of_row = np.array(units_of_row)
    total = np.zeros(FREQ.shape, dtype=complex)
    for unit, spectrum in spk.items():
        total += spectrum * mp[units_of_row == unit].sum(axis=0)
    # the room hears every speaker of the cabinet; their powers add
    # close to a cone the direct sound comes from its whole area, not from
    # a point: it falls with the distance to the cone's rim
    room_level = np.hypot(reference_length, shape.cone_radius) / ROOM_CRITICAL_DISTANCE
    total += room_tail(position, distance) * room_level * diffuse_pickup(mic) * \
        np.sqrt(len(spk)) * np.mean(list(spk.values()), axis=0)
    total *= minimum_phase(curve(mic.curve))
    h = np.fft.irfft(total, n=NFFT)

    info = {
        "paths": len(rows),
        "mic_distance": reference_length,
        "last_delay_ms": 1000.0 * max(delays),
        "cut_energy_db": 10.0 * np.log10(np.sum(h[LENGTH:NFFT // 2] ** 2) /
                                          np.sum(h[:NFFT // 2] ** 2) + 1e-30),
        "end_db": 20.0 * np.log10(np.max(np.abs(h[LENGTH - 64:LENGTH])) /
                                  np.max(np.abs(h[:LENGTH]))),
    }
    return h[:LENGTH], info


# ---------------------------------------------------------------------------
# File writing
# ---------------------------------------------------------------------------

def to_int24(h):
    scaled = np.round(h * (PEAK / np.max(np.abs(h)))).astype(np.int64)
    peak_at = int(np.argmax(np.abs(scaled)))
    if int(np.max(np.abs(scaled))) != PEAK:
        raise RuntimeError("peak scaling failed")
    return scaled, peak_at


def annotation(cab, mic, position, distance, info):
    placement = PLACEMENTS[(position, distance)]
    text = (
        "Quillon cabinet response generator {ver}\n"
        "cab={c.name};shape={c.shape};back={c.back};res={c.res_hz}Hz/Q{c.res_q};"
        "sub={c.sub_hz};open={c.open_hz};shelf={sh};top={c.top_hz}Hz/{c.top_order};"
        "voice={voice};breakup={bu};speaker={c.speaker}\n"
        "mic={m.name};gradient={m.gradient};diaphragm={dia}mm\n"
        "pos={pos};dist={dist};grille={p.grille}m;theta={p.theta};tilt={p.tilt};"
        "rho={p.rho};refl={p.reflections};paths={paths}\n"
    ).format(
        ver=GENERATOR_VERSION, c=cab, m=mic, p=placement, pos=position, dist=distance,
        sh="{}:{:+g}".format(*cab.low_shelf),
        voice=",".join("{}:{:+g}".format(f, g) for f, g, _ in cab.voice),
        bu=",".join("{}:{:+g}".format(f, g) for f, g, _ in cab.breakup),
        dia=round(mic.diaphragm * 1000, 1), paths=info["paths"])
    data = text.encode("ascii")
    if len(data) > ANNOTATION_SIZE:
        raise RuntimeError("annotation too long ({} bytes)".format(len(data)))
    return data + b"\0" * (ANNOTATION_SIZE - len(data))


def wav_bytes(samples, note):
    data = bytearray()
    for s in samples:
        data += int(s).to_bytes(3, "little", signed=True)
    body = b"WAVE"
    body += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, SAMPLE_RATE, SAMPLE_RATE * 3, 3, 24)
    body += b"data" + struct.pack("<I", len(data)) + bytes(data)
    body += b"AFAn" + struct.pack("<I", len(note)) + note
    out = b"RIFF" + struct.pack("<I", len(body)) + body
    if len(out) != 3576:
        raise RuntimeError("wrong file size {}".format(len(out)))
    return out


def response_name(cab, mic, position, distance):
    return " ".join((cab.name, mic.name, position, distance))


# ---------------------------------------------------------------------------
# Plots
# ---------------------------------------------------------------------------

def smoothed_db(samples, fraction=12):
    n = 1 << 15
    power = np.abs(np.fft.rfft(samples / PEAK, n)) ** 2
    f = np.arange(n // 2 + 1) * SAMPLE_RATE / n
    grid = np.geomspace(20.0, 20000.0, 400)
    out = np.empty_like(grid)
    half = 2.0 ** (0.5 / fraction)
    for i, g in enumerate(grid):
        lo = int(np.searchsorted(f, g / half))
        hi = max(int(np.searchsorted(f, g * half, side="right")), lo + 1)
        out[i] = 10.0 * np.log10(np.mean(power[lo:hi]) + 1e-20)
    return grid, out


def plot_all(responses, docs_dir):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.ticker import FixedLocator, FuncFormatter

    os.makedirs(docs_dir, exist_ok=True)
    colours = plt.get_cmap("tab10")
    ticks = [20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000]

    def setup(ax, title):
        ax.set_xscale("log")
        ax.set_xlim(20, 20000)
        ax.xaxis.set_major_locator(FixedLocator(ticks))
        ax.xaxis.set_major_formatter(FuncFormatter(
            lambda v, _: "{:g}k".format(v / 1000) if v >= 1000 else "{:g}".format(v)))
        ax.xaxis.set_minor_formatter(FuncFormatter(lambda v, _: ""))
        ax.set_ylim(-50, 15)
        ax.grid(True, which="both", alpha=0.3)
        ax.set_title(title, fontsize=10)
        ax.set_xlabel("Hz")
        ax.set_ylabel("dB (1/12 octave; 0 dB = 57 at 1-3 kHz)")

    def save(fig, name):
        fig.tight_layout()
        fig.savefig(os.path.join(docs_dir, name), dpi=80, metadata={"Software": None})
        plt.close(fig)

    def ref_level(cab_name, position, distance):
        g, d = smoothed_db(responses[" ".join((cab_name, "57", position, distance))])
        return np.mean(d[(g >= 1000) & (g <= 3000)])

    for cab in CABINETS:
        fig, axes = plt.subplots(1, 2, figsize=(13, 5))
        for ax, distance in zip(axes, ("Close", "Far")):
            ref = ref_level(cab.name, "On Axis", distance)
            for k, mic in enumerate(MICROPHONES):
                g, d = smoothed_db(responses[response_name(cab, mic, "On Axis", distance)])
                ax.plot(g, d - ref, color=colours(k), lw=1.2, label=mic.name)
            setup(ax, "{} ({}) - On Axis {}".format(cab.name, cab.group, distance))
            ax.legend(fontsize=8, loc="lower left", ncol=2)
        save(fig, "{}.png".format(cab.name.replace(" ", "_")))

    # position and distance for one cabinet and one microphone
    cab, mic = CABINETS[0], MICROPHONES[4]
    fig, axes = plt.subplots(1, 2, figsize=(13, 5))
    ref = ref_level(cab.name, "On Axis", "Close")
    for k, distance in enumerate(DISTANCES):
        for position, style in (("On Axis", "-"), ("Off Axis", "--")):
            g, d = smoothed_db(responses[response_name(cab, mic, position, distance)])
            axes[0].plot(g, d - ref, color=colours(k), ls=style, lw=1.2,
                         label="{} {}".format(position, distance))
    setup(axes[0], "{} {} - position and distance".format(cab.name, mic.name))
    axes[0].legend(fontsize=8, loc="lower left")
    t = np.arange(LENGTH) / SAMPLE_RATE * 1000.0
    for k, distance in enumerate(DISTANCES):
        x = responses[response_name(cab, mic, "On Axis", distance)] / PEAK
        # envelope: peak magnitude over 0.2 ms windows
        env = np.array([np.max(np.abs(x[max(0, i - 4):i + 5])) for i in range(LENGTH)])
        axes[1].plot(t, 20.0 * np.log10(env + 1e-9), color=colours(k), lw=0.9,
                     label="On Axis " + distance)
    axes[1].set_xlim(0, t[-1])
    axes[1].set_ylim(-90, 3)
    axes[1].grid(True, alpha=0.3)
    axes[1].set_xlabel("ms")
    axes[1].set_ylabel("envelope, dB below the peak")
    axes[1].set_title("{} {} - decay of the impulse responses".format(cab.name, mic.name),
                      fontsize=10)
    axes[1].legend(fontsize=8, loc="upper right")
    save(fig, "position_and_distance.png")

    # all cabinets through one microphone
    fig, axes = plt.subplots(1, 2, figsize=(13, 5))
    for ax, cabs, title in ((axes[0], CABINETS[:10], "4x12 cabinets"),
                            (axes[1], CABINETS[10:], "2x12, combos and bass")):
        for k, cab in enumerate(cabs):
            g, d = smoothed_db(responses[response_name(cab, MICROPHONES[4], "On Axis", "Close")])
            ref = np.mean(d[(g >= 1000) & (g <= 3000)])
            ax.plot(g, d - ref, color=colours(k % 10), ls="-" if k < 10 else "--",
                    lw=1.1, label=cab.name)
        setup(ax, "{} - 57 On Axis Close".format(title))
        ax.legend(fontsize=8, loc="lower left", ncol=2)
    save(fig, "cabinets.png")

    plot_fine_structure(responses, plt, save)
    plot_decay(responses, plt, save, colours)
    plot_envelope(responses, plt, save, colours, setup)


FINE_STRUCTURE_EXAMPLES = ("1960 57 On Axis Close", "1960 57 Off Axis Close",
                           "Blackface U87 On Axis Mid", "Manatee 421 Off Axis Far")
DECAY_EXAMPLES = ("1960 57 On Axis Close", "1960 57 On Axis Mid", "1960 57 On Axis Far",
                  "Blackface U87 Off Axis Close", "Manatee 421 On Axis Close")


def plot_fine_structure(responses, plt, save):
    """Level over 1-5 kHz against its 1/3-octave smoothed curve."""
    fig, axes = plt.subplots(2, 2, figsize=(13, 8), sharex=True)
    for ax, name in zip(axes.flat, FINE_STRUCTURE_EXAMPLES):
        freq, level, smooth = response_measures.level_and_smoothed_db(responses[name] / PEAK)
        ax.plot(freq, level, lw=0.9, label="response")
        ax.plot(freq, smooth, lw=1.6, label="1/3-octave smoothed")
        ax.set_title("{} - fine structure {:.2f} dB".format(
            name, response_measures.fine_structure_db(responses[name])), fontsize=10)
        ax.grid(True, alpha=0.3)
        ax.set_ylabel("dB")
        ax.legend(fontsize=8, loc="lower left")
    for ax in axes[1]:
        ax.set_xlabel("Hz")
    save(fig, "fine_structure.png")


FAMILY_TITLES = (("4x12", "4x12 cabinets"), ("2x12", "2x12 cabinets"),
                 ("combo", "vintage combos"), ("bass", "bass cabinets"))


def plot_envelope(responses, plt, save, colours, setup):
    """Each family's median 1/3-octave envelope over the real responses'
    median and 10-90 % range."""
    real = response_measures.REAL_ENVELOPE_DB
    real_bands = sorted(real)
    bands = response_measures.ENVELOPE_BANDS_HZ
    fig, ax = plt.subplots(figsize=(9, 5))
    ax.fill_between(real_bands, [real[b][1] for b in real_bands], [real[b][2] for b in real_bands],
                    color="grey", alpha=0.25, lw=0, label="real cabinets, 10-90 %")
    ax.plot(real_bands, [real[b][0] for b in real_bands], color="black", ls="--", lw=1.2,
            label="real cabinets, median")
    for k, (group, title) in enumerate(FAMILY_TITLES):
        envelopes = [response_measures.envelope_db(samples / PEAK) for name, samples in responses.items()
                     if CABINET_BY_NAME[name.rsplit(" ", 4)[0]].group == group]
        median = np.median([[e[b] for b in bands] for e in envelopes], axis=0)
        ax.plot(bands, median, color=colours(k), lw=1.6, marker="o", ms=3,
                label="{} ({} responses)".format(title, len(envelopes)))
    setup(ax, "Spectral envelope: median of each family against real cabinets")
    ax.set_xlim(50, 16000)
    ax.set_ylim(-50, 15)
    ax.set_ylabel("dB (1/3 octave) against the 1-3 kHz mean")
    ax.legend(fontsize=8, loc="lower left")
    save(fig, "envelope.png")


def plot_decay(responses, plt, save, colours):
    """Energy decay curves, continued past the cut as the decay measure
    continues them."""
    fig, ax = plt.subplots(figsize=(9, 5))
    cut_ms = LENGTH * 1000.0 / SAMPLE_RATE
    for k, name in enumerate(DECAY_EXAMPLES):
        t_ms, remaining_db, after_cut_db, slope = response_measures.energy_decay_db(responses[name])
        decay = response_measures.decay_ms(responses[name])
        ax.plot(t_ms, remaining_db, color=colours(k), lw=1.2,
                label="{} ({:.1f} ms)".format(name, decay))
        beyond = np.linspace(cut_ms, max(cut_ms, decay) + 5.0, 20)
        ax.plot(beyond, after_cut_db + slope * (beyond - cut_ms), color=colours(k), lw=1.0, ls=":")
    ax.axhline(-response_measures.DECAY_DROP_DB, color="grey", lw=0.8)
    ax.axvline(cut_ms, color="grey", lw=0.8, ls="--")
    ax.set_xlim(0, 50)
    ax.set_ylim(-60, 1)
    ax.grid(True, alpha=0.3)
    ax.set_xlabel("ms (dashed: end of the 1024 samples; dotted: estimated beyond it)")
    ax.set_ylabel("remaining energy, dB")
    ax.set_title("Energy decay: time to fall 40 dB", fontsize=10)
    ax.legend(fontsize=8, loc="upper right")
    save(fig, "decay.png")


# ---------------------------------------------------------------------------

def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(root, "resources", "responses"))
    ap.add_argument("--docs", default=os.path.join(root, "docs", "responses"))
    ap.add_argument("--no-plots", action="store_true")
    ap.add_argument("--only", help="generate one cabinet only (for tuning)")
    ap.add_argument("--report", action="store_true", help="print per-response numbers")
    args = ap.parse_args(argv)

    os.makedirs(args.out, exist_ok=True)
    responses = {}
    problems = []
    worst = {"peak_at": 0, "cut_energy_db": -999.0, "end_db": -999.0}
    for cab in CABINETS:
        if args.only and cab.name != args.only:
            continue
        for mic in MICROPHONES:
            for position in POSITIONS:
                for distance in DISTANCES:
                    name = response_name(cab, mic, position, distance)
                    h, info = build_response(cab, mic, position, distance)
                    samples, peak_at = to_int24(h)
                    if peak_at >= PEAK_WINDOW:
                        problems.append("{}: peak at sample {}".format(name, peak_at))
                    worst["peak_at"] = max(worst["peak_at"], peak_at)
                    for key in ("cut_energy_db", "end_db"):
                        worst[key] = max(worst[key], info[key])
                    if args.report:
                        print("{:40s} peak@{:2d} paths={:4d} cut={:6.1f} dB end={:6.1f} dB"
                              .format(name, peak_at, info["paths"], info["cut_energy_db"],
                                      info["end_db"]))
                    responses[name] = samples
                    with open(os.path.join(args.out, name + ".wav"), "wb") as fh:
                        fh.write(wav_bytes(samples, annotation(cab, mic, position, distance, info)))
    print("{} responses written to {}; latest peak at sample {}; energy beyond the "
          "cut at most {:.1f} dB; last 64 samples at least {:.1f} dB below the peak".format(
              len(responses), args.out, worst["peak_at"], worst["cut_energy_db"],
              -worst["end_db"]))
    if not args.no_plots and not args.only:
        plot_all(responses, args.docs)
    for p in problems:
        print("problem: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
