#!/usr/bin/env bash
# Runs a test signal through the built LV2 bundle in an LV2 host (lv2-render, on
# lilv) and compares the result with the same signal rendered by quillon-render:
# with the default settings, and with a factory preset chosen from the bundle's
# presets against the renderer given that preset's element.
#
#   lv2_matches_engine.sh LV2_DIR PLUGIN_URI LV2_RENDER QUILLON_RENDER WORK_DIR
set -euo pipefail
lv2dir="$1" uri="$2" host="$3" render="$4" work="$5"
bank="$(dirname "$0")/../../resources/presets/factory-presets.xml"
mkdir -p "$work"

/usr/bin/python3 - "$work" <<'PY'
import sys, wave, numpy as np
rng = np.random.default_rng(3)
x = (rng.uniform(-8000, 8000, size=(96000, 2))).astype('<i2')
with wave.open(sys.argv[1] + '/input.wav', 'wb') as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(48000); w.writeframes(x.tobytes())
(x / 32768.0).astype('<f4').tofile(sys.argv[1] + '/input.f32')
PY

# The eighth program, "1960 Crunch", as its own preset file. JUCE numbers the
# bundle's presets from 1.
/usr/bin/python3 - "$bank" "$work/crunch.qlx" <<'PY'
import sys, xml.etree.ElementTree as E
preset = list(E.parse(sys.argv[1]).getroot().iter('PRESET'))[7]
assert preset.get('name') == '1960 Crunch', preset.get('name')
E.ElementTree(preset.find('QUILLONSETTINGS')).write(sys.argv[2], encoding='UTF-8', xml_declaration=True)
PY

"$host" "$lv2dir" "$uri" 48000 2 512 "$work/input.f32" "$work/lv2.f32"
"$render" "$work/input.wav" "$work/engine.wav" --float --force
"$host" "$lv2dir" "$uri" 48000 2 512 "$work/input.f32" "$work/lv2-preset.f32" "$uri:preset8"
"$render" "$work/input.wav" "$work/engine-preset.wav" --float --force --preset "$work/crunch.qlx"

/usr/bin/python3 - "$work" <<'PY'
import sys, numpy as np
work = sys.argv[1]

def lv2(name):
    return np.fromfile(f'{work}/{name}.f32', dtype='<f4').reshape(-1, 2)

def engine(name):
    data = open(f'{work}/{name}.wav', 'rb').read()
    return np.frombuffer(data[data.index(b'data') + 8:], dtype='<f4').reshape(-1, 2)

# The LV2 host hears the plug-in from its first sample: it fades into its responses
# and is late by its reported latency. quillon-render starts settled and on time, so
# the two agree once the start has been forgotten, up to rounding, which the
# single-precision 20 Hz high-pass magnifies to about 1e-3 of the peak.
latency, start = 16, 24000
ok = True
for what, host, ref in (("default settings", "lv2", "engine"), ("preset 1960 Crunch", "lv2-preset", "engine-preset")):
    h, r = lv2(host), engine(ref)
    a, b = h[start + latency:], r[start:len(h) - latency]
    scale, diff = np.max(np.abs(b)), np.max(np.abs(a - b))
    print(f"{what}: LV2 host vs quillon-render: peak {scale:.4f}, largest difference {diff:.2e}")
    ok = ok and scale > 1e-3 and diff < 5e-3 * scale

change = np.max(np.abs(lv2('lv2-preset')[start:] - lv2('lv2')[start:]))
print(f"the preset changes the LV2 output by up to {change:.4f}")
sys.exit(0 if ok and change > 0.05 else 1)
PY
