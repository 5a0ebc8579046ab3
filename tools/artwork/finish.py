"""Turns the raw Blender renders into the plug-in's photographs and overlays.

    python3 tools/artwork/finish.py RAW_DIR resources/images

Photographs: scaled to 388 x 252 if rendered larger, a light grain-preserving
clean-up of the path-tracing noise, written as 8-bit RGB.
Overlays: the microphone render laid over its (half-resolution, smoothed)
shadow render, written as 8-bit RGBA with straight alpha.
"""

import os
import sys

import numpy as np
from PIL import Image, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue as cat  # noqa: E402
from pngout import save_png  # noqa: E402

SIZE = cat.PHOTO_SIZE


def _resize_rgba(im, size):
    if im.size == size:
        return im
    return im.convert("RGBa").resize(size, Image.LANCZOS).convert("RGBA")


def finish_photo(src, dst):
    im = Image.open(src).convert("RGB")
    if im.size != SIZE:
        im = im.resize(SIZE, Image.LANCZOS)
    # Path-tracing noise shows as isolated speckles; a 3x3 median blended at
    # one third removes the speckles and keeps the texture of cloth and wood.
    a = np.asarray(im).astype(np.float32)
    med = np.asarray(im.filter(ImageFilter.MedianFilter(3))).astype(np.float32)
    out = np.clip(a * 0.6 + med * 0.4 + 0.5, 0, 255).astype(np.uint8)
    save_png(Image.fromarray(out, "RGB"), dst)


def finish_overlay(mic_src, shadow_src, dst, shadow_strength=0.65):
    mic = _resize_rgba(Image.open(mic_src).convert("RGBA"), SIZE)
    sh = Image.open(shadow_src).convert("RGBA")
    sh = sh.convert("RGBa").resize(SIZE, Image.BICUBIC).convert("RGBA")
    s = np.asarray(sh).astype(np.float32)
    alpha = Image.fromarray(np.clip(s[..., 3], 0, 255).astype(np.uint8), "L")
    alpha = alpha.filter(ImageFilter.GaussianBlur(2.2))
    al = np.asarray(alpha).astype(np.float32) * shadow_strength
    shadow = np.zeros(s.shape, dtype=np.uint8)
    shadow[..., 0:3] = 6
    shadow[..., 3] = np.clip(al + 0.5, 0, 255).astype(np.uint8)
    out = Image.alpha_composite(Image.fromarray(shadow, "RGBA"), mic)
    # fully transparent pixels carry no colour
    o = np.asarray(out).copy()
    o[o[..., 3] == 0, :3] = 0
    save_png(Image.fromarray(o, "RGBA"), dst)


def main():
    raw, dst = sys.argv[1], sys.argv[2]
    for c in cat.CABINETS:
        src = os.path.join(raw, "photos", c + ".png")
        if os.path.exists(src):
            finish_photo(src, os.path.join(dst, "photos", c + ".png"))
    for n in range(1, cat.SET_COUNT + 1):
        for _mic, _pos, _dist, stem in cat.overlay_files():
            m = os.path.join(raw, "overlays", f"set{n}", stem + ".png")
            s = os.path.join(raw, "shadows", f"set{n}", stem + ".png")
            if os.path.exists(m) and os.path.exists(s):
                finish_overlay(m, s, os.path.join(dst, "overlays", f"set{n}", stem + ".png"))


if __name__ == "__main__":
    main()
