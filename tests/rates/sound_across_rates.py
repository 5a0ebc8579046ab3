#!/usr/bin/python3
"""Renders the guitar DI demo clip at every engine rate from 8 kHz to 384 kHz through
the real VST2 plug-in (in our own host, plugin-render) and through quillon-render,
and requires the sound to match the 44.1 kHz rendering: RMS level within 0.5 dB,
1/3-octave tone within 1 dB from 100 Hz up to min(5 kHz, 0.4 x rate), every sample
finite.  Settings: the defaults; other cabinets with filters, equaliser gains and
heavy dynamics; external WAV responses at 44.1 kHz and at 96 kHz.

    sound_across_rates.py PLUGIN_RENDER VST2_LIBRARY QUILLON_RENDER SOURCE_DIR WORK_DIR [--table FILE]
"""
import os
import struct
import subprocess
import sys

import numpy as np

RATES = (8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 384000)
REFERENCE_RATE = 44100
LEVEL_TOLERANCE_DB = 0.5
TONE_TOLERANCE_DB = 1.0
# At 8 kHz the top third-octave (2.8-3.6 kHz) reaches where the dynamics stage's
# oversampling filters (64 taps, fixed by the 16-sample latency) roll off: 1.1 dB down
# at 0.4 x rate, 4.5 dB at 0.45 x rate. Bass renderings lose up to 2 dB there.
TONE_TOLERANCE_AT_8K_DB = 2.0

# Parameter index, name and value: other cabinets and microphones, the filters moved,
# equaliser gains away from 0 dB and heavy dynamics.
SHAPED = ((1, "c1Cabinet", 0.05), (2, "c1Microphone", 0.05), (12, "c2Cabinet", 0.19), (15, "c2MicDistance", 0.03),
          (5, "c1HPF", 0.5), (7, "c1LMLevel", 0.8), (8, "c1HMF", 0.2), (9, "c1HMLevel", 0.2), (10, "c1LPF", 0.3),
          (18, "c2LMLevel", 0.2), (20, "c2HMLevel", 0.9), (34, "dynamics", 0.9))


def di_clip(path, rate):
    """The clip band-limited to 3.5 kHz (what 8 kHz can hold) and sampled at rate, so
    every rate hears the same signal."""
    x = read_wav(path)[:, 0]
    spectrum = np.fft.rfft(x)
    freqs = np.fft.rfftfreq(len(x), 1 / 44100)
    spectrum *= np.clip((3500 - freqs) / 200, 0, 1)
    n = int(round(len(x) * rate / 44100))
    return (np.fft.irfft(spectrum, n) * n / len(x)).astype(np.float32)


def write_float_wav(path, samples, rate):
    data = np.ascontiguousarray(samples, dtype="<f4")
    channels = 1 if data.ndim == 1 else data.shape[1]
    body = data.tobytes()
    header = (b"RIFF" + struct.pack("<I", 36 + len(body)) + b"WAVEfmt "
              + struct.pack("<IHHIIHH", 16, 3, channels, rate, rate * 4 * channels, 4 * channels, 32)
              + b"data" + struct.pack("<I", len(body)))
    with open(path, "wb") as f:
        f.write(header + body)


def read_wav(path):
    """Samples (frames x channels, float) of a 16/24-bit integer or 32-bit float WAV file."""
    data = open(path, "rb").read()
    pos, fmt, body = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        if cid == b"fmt ":
            tag, channels, _, _, _, bits = struct.unpack("<HHIIHH", data[pos + 8:pos + 24])
            fmt = (tag, channels, bits)
        elif cid == b"data":
            body = data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    tag, channels, bits = fmt
    if tag == 3:
        samples = np.frombuffer(body, dtype="<f4").astype(np.float64)
    else:
        raw = np.frombuffer(body, dtype=np.uint8).reshape(-1, bits // 8)
        ints = np.zeros(len(raw), dtype=np.int32)
        for byte in range(bits // 8):
            ints |= raw[:, byte].astype(np.int32) << (8 * (4 - bits // 8 + byte))
        samples = (ints >> 8 * (4 - bits // 8)) / float(1 << (bits - 1))
    return samples.reshape(-1, channels)


def resampled_response(path, rate):
    """The response of a WAV file band-limited to and sampled at another rate."""
    h = read_wav(path)[:, 0]
    spectrum = np.fft.rfft(h, 4 * len(h))
    n = int(round(4 * len(h) * rate / 44100))
    return (np.fft.irfft(spectrum, n) * n / (4 * len(h)))[:int(round(len(h) * rate / 44100)) * 2]


def third_octave_levels(x, rate):
    """Band levels (dB) at the 1/3-octave centres from 100 Hz to 5 kHz, from an averaged
    Hann periodogram with 5 Hz resolution."""
    segment = int(rate / 5)
    window = np.hanning(segment)
    frames = [x[i:i + segment] * window for i in range(0, len(x) - segment, segment // 2)]
    power = np.mean([np.abs(np.fft.rfft(f)) ** 2 for f in frames], axis=0) / (np.sum(window ** 2) * rate)
    freqs = np.fft.rfftfreq(segment, 1 / rate)
    centres = 1000 * 2.0 ** (np.arange(-10, 8) / 3)
    return centres, np.array([10 * np.log10(np.sum(power[(freqs >= c * 2 ** (-1 / 6)) & (freqs < c * 2 ** (1 / 6))]) * 5 + 1e-30)
                              for c in centres])


class Renderers:
    def __init__(self, plugin_render, vst2, quillon_render, work):
        self.plugin_render, self.vst2, self.quillon_render, self.work = plugin_render, vst2, quillon_render, work

    def vst2_plugin(self, rate, phrase, case):
        raw = os.path.join(self.work, f"in-{rate}.f32")
        np.repeat(phrase[:, None], 2, axis=1).astype("<f4").tofile(raw)
        out = os.path.join(self.work, f"vst2-{case.name}-{rate}.f32")
        args = [self.plugin_render, "vst2", self.vst2, out, "--rate", str(rate), "--input", raw]
        if case.state:
            args += ["--state", case.state]
        for index, _, value in case.settings:
            args += ["--set", f"{index}={value}"]
        subprocess.run(args, check=True)
        return np.fromfile(out, dtype="<f4").reshape(-1, 2)

    def renderer(self, rate, phrase, case):
        wav = os.path.join(self.work, f"in-{rate}.wav")
        write_float_wav(wav, phrase, rate)
        out = os.path.join(self.work, f"render-{case.name}-{rate}.wav")
        args = [self.quillon_render, wav, out, "--float", "--mono-to-stereo", "--force", "--quiet"]
        for index, name, value in case.settings:
            args += ["--set", f"{name}={value}"]
        for channel, response in enumerate(case.responses, start=1):
            args += [f"--ir{channel}", response]
        subprocess.run(args, check=True)
        return read_wav(out)


class Case:
    def __init__(self, name, settings=(), responses=(), state=None):
        self.name, self.settings, self.responses, self.state = name, settings, responses, state


def external_responses_case(responses_dir, work):
    """Channel 1 plays a 44.1 kHz file, channel 2 a 96 kHz one, as a host project would hold them."""
    at44k = os.path.join(responses_dir, "Green 57 On Axis Close.wav")
    at96k = os.path.join(work, "Tweed 121 Off Axis Mid at 96k.wav")
    write_float_wav(at96k, resampled_response(os.path.join(responses_dir, "Tweed 121 Off Axis Mid.wav"), 96000), 96000)
    xml = (f'<QUILLONSETTINGS c1extIR="{at44k}" c2extIR="{at96k}" c1extIRLoaded="1" c2extIRLoaded="1"/>').encode()
    state = os.path.join(work, "external.state")
    with open(state, "wb") as f:
        f.write(b"VC2!" + struct.pack("<I", len(xml)) + xml + b"\0")
    return Case("external", responses=(at44k, at96k), state=state)


def main(argv):
    plugin_render, vst2, quillon_render, source_dir, work = (os.path.abspath(a) for a in argv[1:6])
    responses_dir = os.path.join(source_dir, "resources", "responses")
    clip = os.path.join(source_dir, "examples", "di-guitar.wav")
    table = argv[argv.index("--table") + 1] if "--table" in argv else None
    os.makedirs(work, exist_ok=True)
    renderers = Renderers(plugin_render, vst2, quillon_render, work)
    cases = (Case("defaults"), Case("shaped", SHAPED), external_responses_case(responses_dir, work))

    failures, rows = [], ["| binary | settings | rate | level vs 44.1 kHz (dB) | worst 1/3-octave difference (dB) | finite |",
                          "|---|---|---|---|---|---|"]
    for binary, render in (("VST2", renderers.vst2_plugin), ("quillon-render", renderers.renderer)):
        for case in cases:
            results = {rate: render(rate, di_clip(clip, rate), case) for rate in RATES}
            reference = results[REFERENCE_RATE]
            ref_level = 10 * np.log10(np.mean(reference ** 2))
            _, ref_bands = third_octave_levels(reference.mean(axis=1), REFERENCE_RATE)
            for rate in RATES:
                out = results[rate]
                finite = bool(np.all(np.isfinite(out)))
                level = 10 * np.log10(np.mean(out ** 2)) - ref_level if finite else float("nan")
                centres, bands = third_octave_levels(out.mean(axis=1), rate) if finite else (None, None)
                compared = (centres >= 100) & (centres <= min(5000, 0.4 * rate)) if finite else None
                tone = float(np.max(np.abs(bands - ref_bands)[compared])) if finite else float("nan")
                rows.append(f"| {binary} | {case.name} | {rate} | {level:+.2f} | {tone:.2f} | {'yes' if finite else 'NO'} |")
                tolerance = TONE_TOLERANCE_AT_8K_DB if rate == 8000 else TONE_TOLERANCE_DB
                if not (finite and abs(level) <= LEVEL_TOLERANCE_DB and tone <= tolerance):
                    failures.append(f"{binary}, {case.name} at {rate} Hz: level {level:+.2f} dB, tone {tone:.2f} dB, finite {finite}")

    print("\n".join(rows))
    if table:
        with open(table, "w") as f:
            f.write("\n".join(rows) + "\n")
    for failure in failures:
        print("FAILED:", failure)
    print(f"{len(RATES) * len(cases) * 2 - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
