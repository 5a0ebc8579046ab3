"""Contact sheets of the artwork, for looking at it all at once.

    python3 tools/artwork/contact_sheets.py resources/images docs

Writes:
  artwork-photos.png    all cabinet photographs (at 3/4 size) with their names
  artwork-overlays.png  one cabinet with all 48 microphone overlays on it
  artwork-overlay-sets.png  one overlay on every cabinet, by set
  artwork-knobs.png     every knob strip at five positions, pan, keys, lamps
  artwork-window.png    the window as the editor paints it, with stand-ins
                        for the framework's own controls
  artwork-2x.png        parts of the window at 1x blown up twice, beside
                        the same parts from the 2x set (resources/images-2x)
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue as cat  # noqa: E402
from pngout import save_png  # noqa: E402

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
BG = (28, 29, 32)


def _font(size, bold=False):
    return ImageFont.truetype(FONT_BOLD if bold else FONT, size)


def photo(src, cab):
    return Image.open(os.path.join(src, "photos", cab + ".png")).convert("RGBA")


def overlay(src, cab, stem):
    n = cat.OVERLAY_SET[cab]
    return Image.open(os.path.join(src, "overlays", f"set{n}", stem + ".png")).convert("RGBA")


def photos_sheet(src):
    w, h = cat.PHOTO_SIZE[0] * 3 // 4, cat.PHOTO_SIZE[1] * 3 // 4
    cols, pad, lab = 5, 8, 18
    rows = (len(cat.CABINETS) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * (w + pad) + pad, rows * (h + pad + lab) + pad), BG)
    d = ImageDraw.Draw(sheet)
    for i, cab in enumerate(cat.CABINETS):
        x = pad + (i % cols) * (w + pad)
        y = pad + (i // cols) * (h + pad + lab)
        sheet.paste(photo(src, cab).convert("RGB").resize((w, h), Image.LANCZOS), (x, y + lab))
        d.text((x, y + 2), f"{cab}  (overlay set {cat.OVERLAY_SET[cab]})", fill=(230, 225, 210), font=_font(12))
    return sheet


def overlays_sheet(src, cab):
    w, h = cat.PHOTO_SIZE
    tw, th = w // 2, h // 2
    cols, pad, lab = 6, 6, 14
    files = cat.overlay_files()
    rows = (len(files) + cols - 1) // cols
    head = 26
    sheet = Image.new("RGB", (cols * (tw + pad) + pad, head + rows * (th + pad + lab) + pad), BG)
    d = ImageDraw.Draw(sheet)
    d.text((pad, 6), f"{cab}: all 48 microphone overlays (set {cat.OVERLAY_SET[cab]})",
           fill=(240, 235, 220), font=_font(14, True))
    base = photo(src, cab)
    for i, (_m, _p, _d, stem) in enumerate(files):
        x = pad + (i % cols) * (tw + pad)
        y = head + (i // cols) * (th + pad + lab)
        im = Image.alpha_composite(base, overlay(src, cab, stem)).convert("RGB")
        sheet.paste(im.resize((tw, th), Image.LANCZOS), (x, y + lab))
        d.text((x, y + 1), stem, fill=(220, 215, 200), font=_font(10))
    return sheet


def sets_sheet(src, stems=("57 On Axis Close", "U87 Off Axis Far")):
    w, h = cat.PHOTO_SIZE
    tw, th = w // 2, h // 2
    pad, lab = 6, 14
    cols = 5
    cells = [(cab, stem) for stem in stems for cab in cat.CABINETS]
    rows = (len(cells) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * (tw + pad) + pad, rows * (th + pad + lab) + pad), BG)
    d = ImageDraw.Draw(sheet)
    for i, (cab, stem) in enumerate(cells):
        x = pad + (i % cols) * (tw + pad)
        y = pad + (i // cols) * (th + pad + lab)
        im = Image.alpha_composite(photo(src, cab), overlay(src, cab, stem)).convert("RGB")
        sheet.paste(im.resize((tw, th), Image.LANCZOS), (x, y + lab))
        d.text((x, y + 1), f"{cab} {stem}", fill=(220, 215, 200), font=_font(10))
    return sheet


def strip_frame(im, frames, k):
    fh = im.height // frames
    return im.crop((0, k * fh, im.width, (k + 1) * fh))


def knobs_sheet(src):
    ui = os.path.join(src, "ui")
    names = ["knob_hpf", "knob_lpf", "knob_lmf", "knob_hmf", "knob_lmlevel", "knob_hmlevel", "knob_level",
             "knob_small"]
    positions = [0, 31, 63, 94, 126]
    zoom = 2
    cellw, cellh = 90 * zoom, 90 * zoom
    pad, lab = 8, 16
    sheet = Image.new("RGB", (140 + len(positions) * (cellw + pad), pad + (len(names) + 2) * (cellh + lab)),
                      (44, 45, 49))
    d = ImageDraw.Draw(sheet)
    for j, k in enumerate(positions):
        d.text((140 + j * (cellw + pad), 2), f"frame {k}", fill=(230, 225, 210), font=_font(12))
    for i, name in enumerate(names):
        w, h, _mode, frames = cat.UI_IMAGES[name]
        im = Image.open(os.path.join(ui, name + ".png")).convert("RGBA")
        y = lab + i * (cellh + lab)
        d.text((6, y + cellh // 2 - 6), f"{name}\n{w}x{im.height // frames}", fill=(230, 225, 210), font=_font(11))
        for j, k in enumerate(positions):
            fr = strip_frame(im, frames, k)
            fr = fr.resize((fr.width * zoom, fr.height * zoom), Image.NEAREST)
            cell = Image.new("RGBA", (cellw, cellh), (44, 45, 49, 255))
            cell.alpha_composite(fr, ((cellw - fr.width) // 2, (cellh - fr.height) // 2))
            sheet.paste(cell.convert("RGB"), (140 + j * (cellw + pad), y))
    # pan strip, mute keys and lamps
    y = lab + len(names) * (cellh + lab)
    pan = Image.open(os.path.join(ui, "pan.png")).convert("RGBA")
    d.text((6, y + 10), "pan", fill=(230, 225, 210), font=_font(11))
    for j, k in enumerate([0, 15, 31, 46, 62]):
        fr = strip_frame(pan, 63, k)
        fr = fr.resize((fr.width * 2, fr.height * 2), Image.NEAREST)
        sheet.paste(fr.convert("RGB"), (140 + j * (cellw + pad), y + 10))
    y += 60
    d.text((6, y), "mute, lamps", fill=(230, 225, 210), font=_font(11))
    for j, name in enumerate(["mute_off", "mute_on", "lamp_on", "lamp_off"]):
        im = Image.open(os.path.join(ui, name + ".png")).convert("RGBA")
        im = im.resize((im.width * 4, im.height * 4), Image.NEAREST)
        cell = Image.new("RGBA", (im.width + 8, im.height + 8), (44, 45, 49, 255))
        cell.alpha_composite(im, (4, 4))
        sheet.paste(cell.convert("RGB"), (140 + j * (cellw + pad), y))
    return sheet


def _open_any(base):
    for ext in (".png", ".jpg"):
        if os.path.exists(base + ext):
            return Image.open(base + ext).convert("RGBA")
    raise FileNotFoundError(base)


def twice_sheet(src, src2, cab="Top Boost", stem="57 Off Axis Close"):
    """1x pictures scaled up twice (as a host scaling the window sees them)
    beside the 2x pictures, at 2x pixels."""
    n = cat.OVERLAY_SET[cab]
    one, two = [], []
    for root, out in ((src, one), (src2, two)):
        ph = _open_any(os.path.join(root, "photos", cab))
        ov = _open_any(os.path.join(root, "overlays", f"set{n}", stem))
        out.append(Image.alpha_composite(ph, ov))
        out.append(_open_any(os.path.join(root, "ui", "eq_panel")))
        knob = _open_any(os.path.join(root, "ui", "knob_level"))
        out.append(strip_frame(knob, 127, 80))
    # the parts to show, in 1x coordinates
    parts = [(0, (150, 40, 330, 200)), (1, (190, 0, 390, 149)), (2, (0, 0, 78, 84))]
    pad, lab = 10, 18
    cells = []
    for i, box in parts:
        w, h = 2 * (box[2] - box[0]), 2 * (box[3] - box[1])
        a = one[i].crop(box).resize((w, h), Image.BICUBIC)
        b = two[i].crop(tuple(2 * v for v in box))
        cells.append((a, b, w, h))
    width = pad + sum(2 * w + 2 * pad for _a, _b, w, _h in cells)
    height = lab + max(h for *_x, h in cells) + 2 * pad
    sheet = Image.new("RGB", (width, height), BG)
    d = ImageDraw.Draw(sheet)
    x = pad
    for a, b, w, h in cells:
        for im, label in ((a, "1x, scaled up"), (b, "2x")):
            back = Image.new("RGBA", im.size, BG + (255,))
            back.alpha_composite(im)
            sheet.paste(back.convert("RGB"), (x, lab + pad))
            d.text((x, 4), label, fill=(230, 225, 210), font=_font(12))
            x += w + pad
        x += pad
    return sheet


def window_preview(src, ch1=("Top Boost", "57 On Axis Close"), ch2=("1960", "U87 Off Axis Mid")):
    """The window as painted, with grey stand-ins for combo boxes and buttons."""
    ui = os.path.join(src, "ui")
    win = Image.new("RGBA", (810, 600), (0, 0, 0, 255))
    win.alpha_composite(Image.open(os.path.join(ui, "background.png")).convert("RGBA"))
    panel = Image.open(os.path.join(ui, "eq_panel.png")).convert("RGBA")
    win.alpha_composite(panel, (10, 441))
    win.alpha_composite(panel, (410, 441))
    for ox, (cab, stem) in ((11, ch1), (411, ch2)):
        win.alpha_composite(photo(src, cab), (ox, 79))
        win.alpha_composite(overlay(src, cab, stem), (ox, 79))
    d = ImageDraw.Draw(win)
    d.rectangle((11, 331, 398, 331), fill=(0, 0, 0))
    d.rectangle((411, 331, 798, 331), fill=(0, 0, 0))
    d.text((272, 14), "v 3.5.1", fill=(255, 255, 255), font=_font(11))
    f = _font(11)
    texts = {0: [cab for cab, _ in (ch1,)] + [ch1[1].split(" ")[0], " ".join(ch1[1].split(" ")[1:3]),
                                               ch1[1].split(" ")[3]],
             1: [ch2[0], ch2[1].split(" ")[0], " ".join(ch2[1].split(" ")[1:3]), ch2[1].split(" ")[3]]}
    for c, ox in ((0, 0), (1, 402)):
        for (x, y), t in zip(((25, 355), (215, 355), (25, 400), (215, 400)), texts[c]):
            d.rectangle((x + ox, y, x + ox + 139, y + 19), fill=(99, 99, 99))
            d.text((x + ox + 5, y + 3), t, fill=(255, 255, 255), font=f)
            d.rectangle((x + ox + 145, y, x + ox + 174, y + 19), fill=(80, 80, 80))
            d.text((x + ox + 150, y + 3), "-  +", fill=(230, 230, 230), font=f)
        bx = 15 + 400 * c
        d.rectangle((bx, 53, bx + 69, 72), fill=(99, 99, 99))
        d.text((bx + 6, 57), "Import IR...", fill=(255, 255, 255), font=_font(10))
    d.rectangle((341, 8, 404, 29), fill=(99, 99, 99))
    d.rectangle((406, 8, 469, 29), fill=(99, 99, 99))
    d.text((360, 12), "Load", fill=(255, 255, 255), font=f)
    d.text((424, 12), "Save", fill=(255, 255, 255), font=f)

    def knob(name, x, y, frames, t):
        im = Image.open(os.path.join(ui, name + ".png")).convert("RGBA")
        k = int(t * (frames - 1))
        win.alpha_composite(strip_frame(im, frames, k), (x, y))

    layout = [("knob_hpf", 19, 442, 0.0), ("knob_lpf", 19, 514, 1.0), ("knob_lmf", 112, 442, 0.4),
              ("knob_hmf", 219, 442, 0.368), ("knob_lmlevel", 120, 519, 0.5), ("knob_hmlevel", 214, 519, 0.5),
              ("knob_level", 305, 505, 0.5)]
    for c in (0, 1):
        for name, x, y, t in layout:
            knob(name, x + 400 * c, y, 127, t if c == 0 else min(1.0, t + 0.15))
        knob("pan", 300 + 400 * c, 56, 62, 0.5 if c == 0 else 0.25)
        win.alpha_composite(Image.open(os.path.join(ui, "mute_off.png" if c == 0 else "mute_on.png"))
                            .convert("RGBA"), (370 + 400 * c, 56))
        for i, (lx, ly) in enumerate(((66, 503), (69, 576), (162, 503), (262, 503))):
            name = "lamp_off.png" if (c == 1 and i == 2) else "lamp_on.png"
            win.alpha_composite(Image.open(os.path.join(ui, name)).convert("RGBA"), (lx + 400 * c, ly))
    knob("knob_small", 684, 6, 127, 0.3)
    knob("knob_small", 773, 6, 127, 0.5)
    return win.convert("RGB")


def main():
    src, dst = sys.argv[1], sys.argv[2]
    what = sys.argv[3:] or ["photos", "overlays", "sets", "knobs", "window"]
    if "photos" in what:
        save_png(photos_sheet(src), os.path.join(dst, "artwork-photos.png"))
    if "overlays" in what:
        save_png(overlays_sheet(src, "Top Boost"), os.path.join(dst, "artwork-overlays.png"))
    if "sets" in what:
        save_png(sets_sheet(src), os.path.join(dst, "artwork-overlay-sets.png"))
    if "knobs" in what:
        save_png(knobs_sheet(src), os.path.join(dst, "artwork-knobs.png"))
    if "window" in what:
        save_png(window_preview(src), os.path.join(dst, "artwork-window.png"))
    src2 = os.path.normpath(src) + "-2x"
    if "twice" in what or (not sys.argv[3:] and os.path.isdir(src2)):
        try:
            save_png(twice_sheet(src, src2), os.path.join(dst, "artwork-2x.png"))
        except FileNotFoundError as e:
            print(f"contact_sheets.py: no artwork-2x.png yet, {e} is missing")


if __name__ == "__main__":
    main()
