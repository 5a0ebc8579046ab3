#!/usr/bin/env bash
# Runs a test signal through the built LV2 bundle in an LV2 host (lv2-render, on
# lilv) and compares the result with the same signal rendered by quillon-render.
#
#   lv2_matches_engine.sh LV2_DIR PLUGIN_URI LV2_RENDER QUILLON_RENDER WORK_DIR
set -euo pipefail
lv2dir="$1" uri="$2" host="$3" render="$4" work="$5"
mkdir -p "$work"

/usr/bin/python3 - "$work" <<'PY'
import sys, wave, numpy as np
rng = np.random.default_rng(3)
x = (rng.uniform(-8000, 8000, size=(96000, 2))).astype('<i2')
with wave.open(sys.argv[1] + '/input.wav', 'wb') as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(48000); w.writeframes(x.tobytes())
(x / 32768.0).astype('<f4').tofile(sys.argv[1] + '/input.f32')
PY

"$host" "$lv2dir" "$uri" 48000 2 512 "$work/input.f32" "$work/lv2.f32"
"$render" "$work/input.wav" "$work/engine.wav" --float --force

/usr/bin/python3 - "$work" <<'PY'
import sys, numpy as np
work = sys.argv[1]
lv2 = np.fromfile(work + '/lv2.f32', dtype='<f4').reshape(-1, 2)
data = open(work + '/engine.wav', 'rb').read()
engine = np.frombuffer(data[data.index(b'data') + 8:], dtype='<f4').reshape(-1, 2)

# The LV2 host hears the plug-in from its first sample: it fades into its responses
# and is late by its reported latency. quillon-render starts settled and on time, so
# the two agree once the start has been forgotten, up to rounding, which the
# single-precision 20 Hz high-pass magnifies to about 1e-3 of the peak.
latency, start = 16, 24000
a, b = lv2[start + latency:], engine[start:len(lv2) - latency]
scale, diff = np.max(np.abs(b)), np.max(np.abs(a - b))
print(f"LV2 host vs quillon-render: peak {scale:.4f}, largest difference {diff:.2e}")
sys.exit(0 if scale > 1e-3 and diff < 5e-3 * scale else 1)
PY
