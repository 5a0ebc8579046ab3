"""How far apart the cabinet photographs are: finds near-duplicates.

    python3 tools/artwork/distinct.py [resources/images] [--pairs N] [--threshold T]

The editor shows one photograph at a time, so two cabinets are hard to tell
apart when their pictures differ little where the cabinet stands. For each
pair of photographs:

  - both are reduced 4 times (box filter: 97 x 63 for the 388 x 252 set),
    which keeps what one sees at a glance (colours, the layout of the front,
    piping, panels) and drops texture, grain and render noise;
  - converted to CIE L*a*b* (D65);
  - the distance is the mean CIE76 colour difference (delta E) over the middle
    of the frame, where every cabinet stands (x 25..78 %, y 12..92 % of the
    frame); the studio around it is the same in every photograph.

The pictures of one overlay set share camera and speaker layout, so for them
the measure compares the fronts pixel by pixel; for cabinets of different
sets, shape and size add to it as they do to the eye.

A second number, the colour-distribution distance, ignores where colours
are: 1 minus the intersection of the two crops' 8 x 8 x 8 L*a*b* histograms
(0: the same colours in the same amounts, 1: no colour in common). It is
shown for the closest pairs but does not decide.

Photographs closer than the threshold, delta E 12, are near-duplicates, and
the script then exits with status 1. Pale covering and black cloth on the
same box ("Angora" and "Sterling" as they were) measured 4.2, a black box
with a pale cloth twice over ("1960" and "Excel") 6.4; fronts that differ
only in the covering's colour (a black and a green box with the same cloth)
measured 10.2, and still looked alike at a glance. Every pair must now be
at least 12 apart.
"""

import argparse
import itertools
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue as cat  # noqa: E402

REDUCE = 4
CROP = (0.25, 0.78, 0.12, 0.92)  # x0, x1, y0, y1 as fractions of the frame
THRESHOLD = 12.0


def srgb_to_lab(rgb):
    """(..., 3) sRGB in 0..1 to CIE L*a*b* (D65 white)."""
    c = np.where(rgb <= 0.04045, rgb / 12.92, ((rgb + 0.055) / 1.055) ** 2.4)
    m = np.array([[0.4124564, 0.3575761, 0.1804375],
                  [0.2126729, 0.7151522, 0.0721750],
                  [0.0193339, 0.1191920, 0.9503041]])
    xyz = c @ m.T / np.array([0.95047, 1.0, 1.08883])
    e = 216 / 24389
    k = 24389 / 27
    f = np.where(xyz > e, np.cbrt(xyz), (k * xyz + 16) / 116)
    L = 116 * f[..., 1] - 16
    a = 500 * (f[..., 0] - f[..., 1])
    b = 200 * (f[..., 1] - f[..., 2])
    return np.stack([L, a, b], -1)


def reduced_lab(path):
    im = Image.open(path).convert("RGB")
    w, h = im.size
    small = im.resize((w // REDUCE, h // REDUCE), Image.BOX)
    lab = srgb_to_lab(np.asarray(small).astype(np.float64) / 255.0)
    sh, sw = lab.shape[:2]
    x0, x1, y0, y1 = CROP
    return lab[int(y0 * sh):int(y1 * sh), int(x0 * sw):int(x1 * sw)]


def delta_e(a, b):
    return float(np.sqrt(((a - b) ** 2).sum(-1)).mean())


def histogram(lab, bins=8):
    rng = [(0, 100), (-60, 60), (-60, 60)]
    h, _ = np.histogramdd(lab.reshape(-1, 3), bins=bins, range=rng)
    return h / h.sum()


def colour_distance(ha, hb):
    return float(1.0 - np.minimum(ha, hb).sum())


def distances(src):
    labs = {c: reduced_lab(os.path.join(src, "photos", c + ".png")) for c in cat.CABINETS}
    hists = {c: histogram(v) for c, v in labs.items()}
    out = []
    for a, b in itertools.combinations(cat.CABINETS, 2):
        out.append((delta_e(labs[a], labs[b]), colour_distance(hists[a], hists[b]), a, b))
    out.sort()
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("images", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "..",
                                                              "resources", "images"))
    ap.add_argument("--pairs", type=int, default=8, help="how many of the closest pairs to list")
    ap.add_argument("--threshold", type=float, default=THRESHOLD)
    a = ap.parse_args()
    d = distances(a.images)
    print(f"{'delta E':>8} {'colours':>8}  pair")
    for de, hd, x, y in d[:a.pairs]:
        flag = "  near-duplicate" if de < a.threshold else ""
        print(f"{de:8.1f} {hd:8.2f}  {x} / {y}{flag}")
    near = [p for p in d if p[0] < a.threshold]
    print(f"{len(d)} pairs, closest delta E {d[0][0]:.1f}, threshold {a.threshold:g}: "
          f"{len(near)} near-duplicate{'s' if len(near) != 1 else ''}")
    return 1 if near else 0


if __name__ == "__main__":
    sys.exit(main())
