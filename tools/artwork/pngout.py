"""Writes images the same way every time: 8 bits per channel, no metadata,
under a temporary name renamed into place when complete."""

import os

from PIL import Image

JPEG_QUALITY = 92


def _clean(im, path):
    if im.mode not in ("RGB", "RGBA"):
        raise ValueError(f"{path}: mode {im.mode}")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return Image.frombytes(im.mode, im.size, im.tobytes())


def save_png(im, path):
    clean = _clean(im, path)
    tmp = path + ".partial"
    clean.save(tmp, format="PNG", optimize=True)
    os.replace(tmp, path)


def save_jpeg(im, path, quality=JPEG_QUALITY):
    """Baseline JPEG without chroma subsampling (4:4:4), for photographs."""
    clean = _clean(im, path)
    if clean.mode != "RGB":
        raise ValueError(f"{path}: a JPEG holds no transparency")
    tmp = path + ".partial"
    clean.save(tmp, format="JPEG", quality=quality, subsampling=0, optimize=True)
    os.replace(tmp, path)
