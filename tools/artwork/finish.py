"""Turns the raw Blender renders into the plug-in's photographs and overlays.

    python3 tools/artwork/finish.py RAW_DIR resources/images
    python3 tools/artwork/finish.py RAW_DIR/2x resources/images-2x --scale 2

Photographs: scaled to 388 x 252 (776 x 504 at --scale 2) if rendered
larger, a light grain-preserving clean-up of the path-tracing noise, written
as 8-bit RGB: PNG at 1x, high-quality JPEG at 2x.
Overlays: the microphone render laid over its (half-resolution, smoothed)
shadow render, written as 8-bit RGBA PNG with straight alpha.

An image is made again only when it is missing or older than its raw
renders (--force: always), and written under a temporary name first, so an
interrupted run keeps what it finished and the next run continues.
"""

import argparse
import os
import sys

import numpy as np
from PIL import Image, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue as cat  # noqa: E402
from pngout import save_jpeg, save_png  # noqa: E402

SIZE = cat.PHOTO_SIZE
PHOTO_FORMAT = {1: "png", 2: "jpg"}   # file type of the photographs by scale


def _resize_rgba(im, size):
    if im.size == size:
        return im
    return im.convert("RGBa").resize(size, Image.LANCZOS).convert("RGBA")


def finish_photo(src, dst, scale=1):
    size = (SIZE[0] * scale, SIZE[1] * scale)
    im = Image.open(src).convert("RGB")
    if im.size != size:
        im = im.resize(size, Image.LANCZOS)
    # Path-tracing noise shows as isolated speckles; a 3x3 median blended at
    # one third removes the speckles and keeps the texture of cloth and wood.
    a = np.asarray(im).astype(np.float32)
    med = np.asarray(im.filter(ImageFilter.MedianFilter(3))).astype(np.float32)
    out = np.clip(a * 0.6 + med * 0.4 + 0.5, 0, 255).astype(np.uint8)
    if dst.endswith(".jpg"):
        save_jpeg(Image.fromarray(out, "RGB"), dst)
    else:
        save_png(Image.fromarray(out, "RGB"), dst)


def finish_overlay(mic_src, shadow_src, dst, shadow_strength=0.65, scale=1):
    size = (SIZE[0] * scale, SIZE[1] * scale)
    mic = _resize_rgba(Image.open(mic_src).convert("RGBA"), size)
    sh = Image.open(shadow_src).convert("RGBA")
    sh = sh.convert("RGBa").resize(size, Image.BICUBIC).convert("RGBA")
    s = np.asarray(sh).astype(np.float32)
    alpha = Image.fromarray(np.clip(s[..., 3], 0, 255).astype(np.uint8), "L")
    alpha = alpha.filter(ImageFilter.GaussianBlur(2.2 * scale))
    al = np.asarray(alpha).astype(np.float32) * shadow_strength
    shadow = np.zeros(s.shape, dtype=np.uint8)
    shadow[..., 0:3] = 6
    shadow[..., 3] = np.clip(al + 0.5, 0, 255).astype(np.uint8)
    out = Image.alpha_composite(Image.fromarray(shadow, "RGBA"), mic)
    # fully transparent pixels carry no colour
    o = np.asarray(out).copy()
    o[o[..., 3] == 0, :3] = 0
    save_png(Image.fromarray(o, "RGBA"), dst)


def _stale(dst, sources, force):
    if force or not os.path.exists(dst):
        return True
    t = os.path.getmtime(dst)
    return any(os.path.getmtime(s) > t for s in sources)


def jobs(raw, dst, scale):
    """(kind, raw sources, output) of every image whose raw renders exist."""
    out = []
    for c in cat.CABINETS:
        src = os.path.join(raw, "photos", c + ".png")
        if os.path.exists(src):
            out.append(("photo", [src], os.path.join(dst, "photos", f"{c}.{PHOTO_FORMAT[scale]}")))
    for n in range(1, cat.SET_COUNT + 1):
        for _mic, _pos, _dist, stem in cat.overlay_files():
            m = os.path.join(raw, "overlays", f"set{n}", stem + ".png")
            s = os.path.join(raw, "shadows", f"set{n}", stem + ".png")
            if os.path.exists(m) and os.path.exists(s):
                out.append(("overlay", [m, s], os.path.join(dst, "overlays", f"set{n}", stem + ".png")))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("raw")
    ap.add_argument("dst")
    ap.add_argument("--scale", type=int, default=1, choices=sorted(PHOTO_FORMAT))
    ap.add_argument("--force", action="store_true", help="make every image again")
    a = ap.parse_args()
    done = 0
    for kind, sources, out in jobs(a.raw, a.dst, a.scale):
        if not _stale(out, sources, a.force):
            continue
        if kind == "photo":
            finish_photo(sources[0], out, a.scale)
        else:
            finish_overlay(sources[0], sources[1], out, scale=a.scale)
        done += 1
    print(f"finish.py: {done} image{'s' if done != 1 else ''} made in {a.dst}")


if __name__ == "__main__":
    main()
