"""Tests of the artwork checks (check_sets.py, distinct.py) on small made-up
image sets: each case breaks one thing and must be reported, a sound set must
pass.

    python3 tools/artwork/test_checks.py
"""

import os
import shutil
import sys
import tempfile
import unittest

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue as cat  # noqa: E402
import check_sets  # noqa: E402
import distinct  # noqa: E402


def write(root, name, size, mode="RGB", ext="png", colour=(90, 80, 70)):
    path = os.path.join(root, name + "." + ext)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fill = colour + ((200,) if mode == "RGBA" else ())
    Image.new(mode, size, fill).save(path)
    return path


class TwinCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.one = os.path.join(self.dir, "one")
        self.two = os.path.join(self.dir, "two")
        # a sound pair of sets: photo (JPEG at 2x), overlay and a UI strip
        write(self.one, "photos/Tweed", (388, 252))
        write(self.two, "photos/Tweed", (776, 504), ext="jpg")
        write(self.one, "overlays/set5/57 On Axis Close", (388, 252), "RGBA")
        write(self.two, "overlays/set5/57 On Axis Close", (776, 504), "RGBA")
        write(self.one, "ui/pan", (65, 945))
        write(self.two, "ui/pan", (130, 1890))

    def test_sound_sets_pass(self):
        problems, missing, checked = check_sets.check(self.one, self.two)
        self.assertEqual((problems, missing, checked), ([], [], 3))

    def test_each_fault_is_reported(self):
        cases = [
            # what is broken, how, words the report must contain
            ("2x one pixel short", lambda: write(self.two, "ui/pan", (130, 1889)), "ui/pan: 2x is 130x1889"),
            ("2x at 1x size", lambda: write(self.two, "photos/Tweed", (388, 252), ext="jpg"), "photos/Tweed: 2x is"),
            ("overlay lost its alpha", lambda: write(self.two, "overlays/set5/57 On Axis Close", (776, 504)),
             "2x is RGB, 1x is RGBA"),
            ("overlay as JPEG", lambda: (os.remove(os.path.join(self.two, "overlays/set5/57 On Axis Close.png")),
                                         write(self.two, "overlays/set5/57 On Axis Close", (776, 504), ext="jpg")),
             "jpg at 2x, expected png"),
            ("UI image as JPEG", lambda: (os.remove(os.path.join(self.two, "ui/pan.png")),
                                          write(self.two, "ui/pan", (130, 1890), ext="jpg")), "jpg at 2x"),
            ("2x image without a 1x twin", lambda: write(self.two, "ui/extra", (10, 10)), "ui/extra: at 2x only"),
            ("missing 2x twin", lambda: os.remove(os.path.join(self.two, "ui/pan.png")), "ui/pan: no 2x twin"),
        ]
        for what, breakit, words in cases:
            with self.subTest(what):
                self.setUp()   # a sound pair of sets of its own
                breakit()
                problems, _missing, _checked = check_sets.check(self.one, self.two)
                self.assertTrue(any(words in p for p in problems), problems)

    def test_partial_run_counts_missing_twins_but_passes(self):
        os.remove(os.path.join(self.two, "photos/Tweed.jpg"))
        problems, missing, checked = check_sets.check(self.one, self.two, partial=True)
        self.assertEqual((problems, missing, checked), ([], ["photos/Tweed"], 2))


class NearDuplicates(unittest.TestCase):
    """Photographs made of a studio backdrop and a 'cabinet' block in the
    middle of the frame: only the block differs."""

    def photo_set(self, looks):
        root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, root)
        rng = np.random.default_rng(1)
        studio = rng.integers(40, 120, (252, 388, 3)).astype(np.uint8)
        for c in cat.CABINETS:
            body, cloth = looks.get(c, ((20, 20, 22), (200, 190, 170)))
            a = studio.copy()
            a[40:220, 110:290] = body
            a[60:200, 125:275] = cloth
            os.makedirs(os.path.join(root, "photos"), exist_ok=True)
            Image.fromarray(a, "RGB").save(os.path.join(root, "photos", c + ".png"))
        return root

    def test_cases(self):
        cases = [
            # two cabinets' looks, are they near-duplicates
            ("same body, same cloth", {"Angora": ((230, 225, 210), (15, 15, 15)),
                                       "Sterling": ((230, 225, 210), (15, 15, 15))}, True),
            ("pale body vs black body, same cloth", {"Angora": ((230, 225, 210), (15, 15, 15)),
                                                     "Sterling": ((20, 20, 22), (15, 15, 15))}, False),
            ("same body, black vs navy cloth", {"Angora": ((230, 225, 210), (15, 15, 15)),
                                                "Sterling": ((230, 225, 210), (30, 40, 110))}, False),
        ]
        for what, looks, near in cases:
            with self.subTest(what):
                root = self.photo_set(looks)
                d = {(a, b): de for de, _h, a, b in distinct.distances(root)}
                de = d[("Angora", "Sterling")]
                self.assertEqual(de < distinct.THRESHOLD, near, f"delta E {de:.1f}")


if __name__ == "__main__":
    unittest.main()
