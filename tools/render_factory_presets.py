#!/usr/bin/python3
"""Renders every factory preset over both DI demo clips with quillon-render, prints
each rendering's peak and RMS level and fails when a peak reaches full scale; with
--sheet, also draws a contact sheet of the presets' spectra against the DI clips'.

    /usr/bin/python3 tools/render_factory_presets.py build/bin/quillon-render [--sheet docs/factory-presets.png]

Needs python3-numpy, and python3-matplotlib for the sheet.
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from plot_render_spectra import long_term_spectrum, read_wav  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BANK = os.path.join(ROOT, "resources", "presets", "factory-presets.xml")
CLIPS = {"guitar": os.path.join(ROOT, "examples", "di-guitar.wav"),
         "bass": os.path.join(ROOT, "examples", "di-bass.wav")}


def presets():
    """(name, description, QUILLONSETTINGS element) in program order."""
    for preset in ElementTree.parse(BANK).getroot().iter("PRESET"):
        yield preset.get("name"), preset.get("description"), preset.find("QUILLONSETTINGS")


def render(renderer, element, clip, folder, stem):
    """The rendering of one preset file (the element as the plug-in applies it: over the defaults)."""
    preset = os.path.join(folder, stem + ".qlx")
    ElementTree.ElementTree(element).write(preset, encoding="UTF-8", xml_declaration=True)
    out = os.path.join(folder, stem + ".wav")
    subprocess.run([renderer, clip, out, "--preset", preset, "--float", "--force"], check=True, stdout=subprocess.DEVNULL)
    frames, rate = read_wav(out, mono=False)
    return frames, frames.mean(axis=1), rate


def decibels(x):
    return 20 * math.log10(max(float(np.max(np.abs(x))), 1e-12))


def rms_decibels(x):
    return 10 * math.log10(max(float(np.mean(np.square(x))), 1e-24))


def draw_sheet(path, spectra, dis):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    columns = 4
    rows = math.ceil(len(spectra) / columns)
    figure, axes = plt.subplots(rows, columns, figsize=(4 * columns, 2.6 * rows), sharex=True, sharey=True)
    for ax in axes.flat[len(spectra):]:
        ax.axis("off")
    for ax, (name, curves) in zip(axes.flat, spectra):
        for clip, colour in (("guitar", "tab:orange"), ("bass", "tab:blue")):
            f, db = dis[clip]
            ax.semilogx(f, db, color=colour, alpha=0.3, linewidth=0.8)
            f, db = curves[clip]
            ax.semilogx(f, db, color=colour, linewidth=1.3, label=clip)
        ax.set_title(name, fontsize=10)
        ax.grid(True, which="both", alpha=0.25)
    axes.flat[0].set_xlim(30, 20000)
    axes.flat[0].set_ylim(-60, 25)
    axes.flat[0].legend(fontsize=8, loc="lower left")
    figure.suptitle("Factory presets: long-term spectra of the DI clips (faint) and their renderings, "
                    "dB against each curve's 0.5-2 kHz average")
    figure.tight_layout()
    figure.savefig(path, dpi=70)


def normalised_spectrum(x, rate):
    f, db = long_term_spectrum(x, rate)
    return f, db - db[(f > 500) & (f < 2000)].mean()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("renderer")
    parser.add_argument("--sheet")
    args = parser.parse_args()

    clipped, spectra = [], []
    with tempfile.TemporaryDirectory() as folder:
        for number, (name, description, element) in enumerate(presets()):
            peaks, levels, curves = {}, {}, {}
            for clip, wav in CLIPS.items():
                samples, mono, rate = render(args.renderer, element, wav, folder, "%d-%s" % (number, clip))
                peaks[clip] = decibels(samples)
                levels[clip] = rms_decibels(samples)
                curves[clip] = normalised_spectrum(mono, rate)
                if peaks[clip] >= 0.0:
                    clipped.append("%s (%s)" % (name, clip))
            spectra.append((name, curves))
            print("%-20s peak/RMS dBFS: guitar %5.1f %5.1f  bass %5.1f %5.1f  %s"
                  % (name, peaks["guitar"], levels["guitar"], peaks["bass"], levels["bass"], description))

    if args.sheet:
        dis = {clip: normalised_spectrum(*read_wav(wav)) for clip, wav in CLIPS.items()}
        draw_sheet(args.sheet, spectra, dis)

    if clipped:
        print("at or above full scale: " + ", ".join(clipped), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
