"""Draws the packages' pictures: the application icon, a speaker seen from the front
on a dark cabinet (drawn four times larger and scaled down, for smooth edges), and
the Windows installer's side picture, cut from a cabinet photograph.

    /usr/bin/python3 tools/artwork/package_images.py

writes packaging/linux/quillon.png (256 px, the desktop entry's icon),
packaging/windows/quillon.ico (16 to 256 px, the installer's and uninstaller's) and
packaging/windows/side.bmp (164 x 314, the welcome and finish pages' picture).
"""

import os

from PIL import Image, ImageDraw

SIZE = 256
OVERSAMPLE = 4
SIDE = (164, 314)


def draw():
    n = SIZE * OVERSAMPLE
    image = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    # Cabinet: a dark rounded square with a lighter edge.
    d.rounded_rectangle((0, 0, n - 1, n - 1), radius=n // 6, fill=(58, 52, 48, 255))
    d.rounded_rectangle((n // 32, n // 32, n - 1 - n // 32, n - 1 - n // 32), radius=n // 7, fill=(28, 26, 25, 255))
    c = n / 2

    def disc(radius, colour):
        d.ellipse((c - radius, c - radius, c + radius, c + radius), fill=colour)

    # Basket rim, surround, cone (shaded in rings from the rim inwards), dust cap.
    disc(n * 0.42, (150, 140, 128, 255))
    disc(n * 0.39, (40, 38, 36, 255))
    disc(n * 0.35, (70, 64, 58, 255))
    rings = 24
    for k in range(rings):
        t = k / (rings - 1)
        shade = int(70 + 60 * t)
        disc(n * (0.34 - 0.20 * t), (shade, int(shade * 0.9), int(shade * 0.78), 255))
    disc(n * 0.13, (20, 19, 18, 255))
    disc(n * 0.12, (200, 160, 80, 255))
    disc(n * 0.07, (230, 196, 120, 255))
    return image.resize((SIZE, SIZE), Image.LANCZOS)


def side_picture(photo):
    """The middle of the photograph, as tall as it is, at the installer's aspect."""
    image = Image.open(photo).convert("RGB")
    width = round(image.height * SIDE[0] / SIDE[1])
    left = (image.width - width) // 2
    return image.crop((left, 0, left + width, image.height)).resize(SIDE, Image.LANCZOS)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    out = os.path.join(root, "packaging")
    icon = draw()
    icon.save(os.path.join(out, "linux", "quillon.png"), optimize=True)
    icon.save(os.path.join(out, "windows", "quillon.ico"),
              sizes=[(16, 16), (24, 24), (32, 32), (48, 48), (64, 64), (128, 128), (256, 256)])
    side_picture(os.path.join(root, "resources", "images-2x", "photos", "1960.jpg")).save(
        os.path.join(out, "windows", "side.bmp"))


if __name__ == "__main__":
    main()
