"""Checks that the 2x images match the 1x ones.

    python3 tools/artwork/check_sets.py resources/images resources/images-2x [--partial]

Every 1x image (name = path without extension) must have a 2x twin of the
same name, exactly twice as wide and twice as high, with the same pixel
format (RGB or RGBA); photographs may be JPEG at 2x, everything else must be
PNG, since transparency and exact pixels matter there. A 2x image without a
1x twin is an error too. Exit status 1 on any problem; with --partial,
missing twins are counted but only wrong ones fail (for a 2x run still in
progress).
"""

import argparse
import os
import sys

from PIL import Image

# file types allowed at 2x, by top folder
FORMATS_2X = {"photos": ("png", "jpg"), "overlays": ("png",), "ui": ("png",)}


def images(root):
    out = {}
    for d, _dirs, files in os.walk(root):
        for f in files:
            stem, ext = os.path.splitext(f)
            ext = ext[1:].lower()
            if ext not in ("png", "jpg"):
                continue
            name = os.path.relpath(os.path.join(d, stem), root).replace(os.sep, "/")
            if name in out:
                raise SystemExit(f"{root}: {name} exists as both {out[name][1]} and {ext}")
            out[name] = (os.path.join(d, f), ext)
    return out


def check(one, two, partial=False):
    """Returns (problems, missing, checked)."""
    a, b = images(one), images(two)
    problems, missing = [], []
    for name in sorted(a):
        path1, ext1 = a[name]
        if name not in b:
            missing.append(name)
            continue
        path2, ext2 = b[name]
        allowed = FORMATS_2X.get(name.split("/")[0], ("png",))
        if ext2 not in allowed:
            problems.append(f"{name}: {ext2} at 2x, expected {' or '.join(allowed)}")
        with Image.open(path1) as i1, Image.open(path2) as i2:
            if i2.size != (2 * i1.size[0], 2 * i1.size[1]):
                problems.append(f"{name}: 2x is {i2.size[0]}x{i2.size[1]}, "
                                f"expected {2 * i1.size[0]}x{2 * i1.size[1]}")
            if i1.mode != i2.mode:
                problems.append(f"{name}: 2x is {i2.mode}, 1x is {i1.mode}")
    for name in sorted(set(b) - set(a)):
        problems.append(f"{name}: at 2x only")
    if not partial:
        problems += [f"{name}: no 2x twin" for name in missing]
    return problems, missing, len(a) - len(missing)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("one")
    ap.add_argument("two")
    ap.add_argument("--partial", action="store_true", help="missing twins are not errors")
    a = ap.parse_args()
    problems, missing, checked = check(a.one, a.two, a.partial)
    for p in problems:
        print(p)
    print(f"check_sets.py: {checked} twins checked, {len(missing)} missing, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
