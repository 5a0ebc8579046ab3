#!/usr/bin/python3
"""How fast quillon-render turns a 60 s stereo 48 kHz file around, as a whole process
(start, read, render, write) at its default settings, beside fconvolver (Debian's
jconvolver package, offline zita-convolver) doing only the two cabinets' four
convolutions (each input channel with each channel's response) on the same file.

    bench/render_speed.py [build/bin/quillon-render] [--runs 5]

Prints the median wall and CPU time of each and how many times faster than real time."""

import argparse
import resource
import statistics
import subprocess
import tempfile
import time
import wave
from pathlib import Path

import numpy as np

ROOT = Path(__file__).resolve().parent.parent
SECONDS, RATE = 60, 48000
RESPONSE = ROOT / "resources/responses/1960 121 On Axis Close.wav"  # both channels' default


def write_input(path):
    """The guitar DI clip, repeated for a minute, on both channels."""
    with wave.open(str(ROOT / "examples/di-guitar.wav")) as clip:  # mono, 24-bit
        raw = np.frombuffer(clip.readframes(clip.getnframes()), dtype=np.uint8).reshape(-1, 3).astype(np.int32)
    frames = ((raw[:, 0] << 8 | raw[:, 1] << 16 | raw[:, 2] << 24) >> 16).astype(np.int16)
    mono = np.resize(frames, SECONDS * RATE)
    stereo = np.stack([mono, np.roll(mono, 4800)], axis=1).astype("<i2")
    with wave.open(str(path), "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(stereo.tobytes())


def fconvolver_config(path):
    """Two inputs, four outputs: left and right through both cabinet channels' responses,
    with partitions the size of the renderer's blocks."""
    lines = [f"/convolver/new 2 4 512 2048 1.0", f"/cd {RESPONSE.parent}"]
    for out, (inp, _) in enumerate([(1, 1), (1, 2), (2, 1), (2, 2)], start=1):
        lines.append(f"/impulse/read {inp} {out} 1 0 0 0 1 {RESPONSE.name}")
    path.write_text("\n".join(lines) + "\n")


def timed(command, runs):
    """Median wall and CPU seconds of runs after one warm-up."""
    walls, cpus = [], []
    for run in range(runs + 1):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wall = time.perf_counter() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        if run > 0:
            walls.append(wall)
            cpus.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    return statistics.median(walls), statistics.median(cpus)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("renderer", nargs="?", default=str(ROOT / "build/bin/quillon-render"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        folder = Path(folder)
        source, config = folder / "minute.wav", folder / "cabinets.conf"
        write_input(source)
        fconvolver_config(config)

        rows = [
            ("quillon-render, default settings", [args.renderer, str(source), str(folder / "quillon.wav"), "--force", "-q"]),
            ("fconvolver, four convolutions", ["fconvolver", "-M", "-V", str(config), str(source), str(folder / "fconvolver.wav")]),
        ]
        print(f"{SECONDS} s of stereo at {RATE} Hz, median of {args.runs} runs:")
        print(f"{'':36} {'wall s':>8} {'cpu s':>8} {'x real time':>12}")
        for name, command in rows:
            wall, cpu = timed(command, args.runs)
            print(f"{name:36} {wall:8.3f} {cpu:8.3f} {SECONDS / wall:12.0f}")


if __name__ == "__main__":
    main()
