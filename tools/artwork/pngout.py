"""Writes PNGs the same way every time: 8 bits per channel, no metadata."""

import os

from PIL import Image


def save_png(im, path):
    if im.mode not in ("RGB", "RGBA"):
        raise ValueError(f"{path}: mode {im.mode}")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    clean = Image.frombytes(im.mode, im.size, im.tobytes())
    clean.save(path, format="PNG", optimize=True)
