#!/usr/bin/python3
"""A project or preset plays its external response where the file is missing.

Through the real VST2 and VST3 in our hosts, the LV2 in lilv (its state saved to a
file and restored from it) and quillon-render, each step a new process, as a project
reopened elsewhere: a 48 kHz WAV response is imported, the state or preset is saved,
the file is removed, and the saved state or preset is opened again.
The output must equal the output with the file present within 1e-6 of its peak, at
44.1 and 96 kHz. Prints the sizes of states and presets with and without the copy.

    responses_travel.py PLUGIN_RENDER VST2_LIBRARY VST3_BUNDLE QUILLON_RENDER LV2_RENDER LV2_DIR LV2_URI WORK_DIR
"""
import os
import struct
import subprocess
import sys

import numpy as np

RATES = (44100, 96000)
PRESET_LIMIT = 64 * 1024


def write_wav(path, samples, rate, bits=24):
    scaled = np.round(np.clip(samples, -1, 1 - 2 ** -23) * 2 ** 23).astype("<i4")
    body = b"".join(int(v).to_bytes(3, "little", signed=True) for v in scaled) if bits == 24 else samples.astype("<f4").tobytes()
    channels, width, tag = 1, bits // 8, 1 if bits == 24 else 3
    header = (b"RIFF" + struct.pack("<I", 36 + len(body)) + b"WAVEfmt "
              + struct.pack("<IHHIIHH", 16, tag, channels, rate, rate * width, width, bits)
              + b"data" + struct.pack("<I", len(body)))
    with open(path, "wb") as f:
        f.write(header + body)


def response_48k():
    """A spike, then a decaying resonance and some noise: bright, as close-miked cabinets are."""
    n = np.arange(3000)
    rng = np.random.default_rng(28)
    x = 0.4 * np.exp(-n / 200) * np.sin(0.05 * n) + 0.1 * np.exp(-n / 30) * rng.uniform(-1, 1, len(n))
    x[0] = 0.8
    return x


def float_samples(path):
    """The samples of a 32-bit float WAV file, whatever chunks come before them."""
    data = open(path, "rb").read()
    pos = 12
    while data[pos:pos + 4] != b"data":
        pos += 8 + struct.unpack("<I", data[pos + 4:pos + 8])[0]
    size = struct.unpack("<I", data[pos + 4:pos + 8])[0]
    return np.frombuffer(data[pos + 8:pos + 8 + size], dtype="<f4")


def state_block(text):
    body = text.encode()
    return b"VC2!" + struct.pack("<I", len(body)) + body + b"\0"


def juce_base64(data):
    """A memory block as JUCE's LV2 wrapper keeps it: its size, a dot, then six bits a character."""
    table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    bits = int.from_bytes(data, "little")
    return f"{len(data)}." + "".join(table[(bits >> (6 * i)) & 63] for i in range((len(data) * 8 + 5) // 6))


def lv2_state_file(path, uri, block):
    with open(path, "w") as f:
        f.write("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n"
                f'<> a pset:Preset ;\n  lv2:appliesTo <{uri}> ;\n  state:state [ <{uri}:StateString> "{juce_base64(block)}" ] .\n')


def lv2_steps(lv2_render, lv2_dir, uri, work, rate, failures, rows, sizes):
    cab = os.path.join(work, "My Cab.wav")
    write_wav(cab, response_48k(), 48000)
    imported, saved = os.path.join(work, "lv2-import.ttl"), os.path.join(work, f"lv2-{rate}")
    lv2_state_file(imported, uri, state_block(f'<QUILLONSETTINGS c1extIR="{cab}" c1extIRLoaded="1"/>'))
    signal = os.path.join(work, f"lv2-in-{rate}.f32")
    np.random.default_rng(5).uniform(-0.25, 0.25, 2 * rate).astype("<f4").tofile(signal)
    present, moved = os.path.join(work, f"lv2-{rate}-present.f32"), os.path.join(work, f"lv2-{rate}-moved.f32")

    os.makedirs(saved, exist_ok=True)
    subprocess.run([lv2_render, lv2_dir, uri, str(rate), "2", "256", signal, present, imported, saved], check=True)
    built_in = os.path.join(work, f"lv2-{rate}-built-in.f32")
    subprocess.run([lv2_render, lv2_dir, uri, str(rate), "2", "256", signal, built_in], check=True)
    os.remove(cab)
    subprocess.run([lv2_render, lv2_dir, uri, str(rate), "2", "256", signal, moved, os.path.join(saved, "state.ttl")], check=True)

    compare(f"LV2 at {rate} Hz", np.fromfile(present, dtype="<f4"), np.fromfile(moved, dtype="<f4"), np.fromfile(built_in, dtype="<f4"),
            failures, rows)
    sizes.append(f"| LV2 state file at {rate} Hz | | {os.path.getsize(os.path.join(saved, 'state.ttl'))} |")


def compare(name, with_file, with_copy, built_in, failures, rows):
    """The copy must sound as the file did, and the file unlike the built-in response it replaced."""
    peak = float(np.max(np.abs(with_file)))
    difference = float(np.max(np.abs(with_file - with_copy))) if with_file.shape == with_copy.shape else float("inf")
    imported = with_file.shape == built_in.shape and float(np.max(np.abs(with_file - built_in))) > 0.01 * peak
    ok = peak > 1e-3 and difference <= 1e-6 * peak and imported
    rows.append(f"| {name} | {peak:.4f} | {difference:.2e} | {'yes' if ok else 'NO'} |")
    if not ok:
        failures.append(f"{name}: largest difference {difference:.3g} against a peak of {peak:.3g}")


def plugin_steps(plugin_render, fmt, plugin, work, rate, failures, rows, sizes):
    cab = os.path.join(work, "My Cab.wav")
    write_wav(cab, response_48k(), 48000)
    imported = os.path.join(work, f"{fmt}-import.state")
    with open(imported, "wb") as f:
        f.write(state_block(f'<QUILLONSETTINGS c1extIR="{cab}" c1extIRLoaded="1"/>'))
    saved, plain = os.path.join(work, f"{fmt}-{rate}.state"), os.path.join(work, f"{fmt}-{rate}-plain.state")
    present, moved = os.path.join(work, f"{fmt}-{rate}-present.f32"), os.path.join(work, f"{fmt}-{rate}-moved.f32")

    subprocess.run([plugin_render, fmt, plugin, present, "--rate", str(rate), "--state", imported, "--save-state", saved], check=True)
    subprocess.run([plugin_render, fmt, plugin, os.path.join(work, "plain.f32"), "--rate", str(rate), "--save-state", plain], check=True)
    os.remove(cab)
    subprocess.run([plugin_render, fmt, plugin, moved, "--rate", str(rate), "--state", saved], check=True)

    compare(f"{fmt.upper()} at {rate} Hz", np.fromfile(present, dtype="<f4"), np.fromfile(moved, dtype="<f4"),
            np.fromfile(os.path.join(work, "plain.f32"), dtype="<f4"), failures, rows)
    sizes.append(f"| {fmt.upper()} state at {rate} Hz | {os.path.getsize(plain)} | {os.path.getsize(saved)} |")
    if b"CARRIEDRESPONSE" not in open(saved, "rb").read():
        failures.append(f"{fmt} state at {rate} Hz carries no response")


def renderer_steps(quillon_render, work, rate, failures, rows, sizes):
    cab = os.path.join(work, "My Cab.wav")
    write_wav(cab, response_48k(), 48000)
    source = os.path.join(work, f"in-{rate}.wav")
    t = np.arange(rate) / rate
    write_wav(source, 0.3 * np.sin(2 * np.pi * 110 * t) * np.exp(-3 * t) + 0.05 * np.random.default_rng(7).uniform(-1, 1, rate), rate, 32)
    preset, plain = os.path.join(work, f"cab-{rate}.qlx"), os.path.join(work, f"plain-{rate}.qlx")
    present, moved = os.path.join(work, f"render-{rate}-present.wav"), os.path.join(work, f"render-{rate}-moved.wav")

    subprocess.run([quillon_render, source, present, "--float", "--force", "--quiet", "--ir1", cab, "--save-preset", preset], check=True)
    subprocess.run([quillon_render, source, os.path.join(work, "plain.wav"), "--float", "--force", "--quiet", "--save-preset", plain], check=True)
    os.remove(cab)
    report = subprocess.run([quillon_render, source, moved, "--float", "--force", "--preset", preset], check=True,
                            capture_output=True, text=True).stdout

    compare(f"quillon-render at {rate} Hz", float_samples(present), float_samples(moved), float_samples(os.path.join(work, "plain.wav")),
            failures, rows)
    sizes.append(f"| preset ({rate} Hz run) | {os.path.getsize(plain)} | {os.path.getsize(preset)} |")
    if "c1 My Cab.wav (in project)" not in report:
        failures.append(f"quillon-render's report does not say the copy played: {report.strip()}")
    if os.path.getsize(preset) >= PRESET_LIMIT:
        failures.append(f"a preset carrying one response takes {os.path.getsize(preset)} bytes")


def main(argv):
    plugin_render, vst2, vst3, quillon_render, lv2_render, lv2_dir = (os.path.abspath(a) for a in argv[1:7])
    uri, work = argv[7], os.path.abspath(argv[8])
    os.makedirs(work, exist_ok=True)
    failures, rows, sizes = [], ["| through | peak | largest difference | equal |", "|---|---|---|---|"], \
        ["| document | bytes without a copy | bytes with one |", "|---|---|---|"]
    for rate in RATES:
        plugin_steps(plugin_render, "vst2", vst2, work, rate, failures, rows, sizes)
        plugin_steps(plugin_render, "vst3", vst3, work, rate, failures, rows, sizes)
        renderer_steps(quillon_render, work, rate, failures, rows, sizes)
        lv2_steps(lv2_render, lv2_dir, uri, work, rate, failures, rows, sizes)
    print("\n".join(rows + [""] + sizes))
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
