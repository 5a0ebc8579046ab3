"""Compares two renderings (raw 32-bit float samples): both must hold sound, and
differ by no more than TOLERANCE anywhere.

    same_sound.py LABEL A.f32 B.f32 TOLERANCE
"""
import sys

import numpy as np

label, a_path, b_path, tolerance = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
a = np.fromfile(a_path, dtype='<f4')
b = np.fromfile(b_path, dtype='<f4')
peak = float(np.max(np.abs(a))) if a.size else 0.0
difference = float(np.max(np.abs(a - b))) if a.shape == b.shape else float('inf')
print(f"{label}: {a.size // 2} frames, peak {peak:.4f}, largest difference {difference:.2e}")
sys.exit(0 if peak > 1e-3 and difference <= tolerance else 1)
