"""Draws the fixed images of the plug-in window with cairo and numpy.

    python3 tools/artwork/ui.py resources/images/ui
    python3 tools/artwork/ui.py resources/images-2x/ui --scale 2

Background, equaliser panel, knob film strips, pan strip, mute keys and
bypass lamps. The knob strips and the printed scales share one geometry
(KNOBS below): every knob's centre is the centre of its frame, and the scale
of the panel is printed around the same centre at the same angles, so the
pointer of frame k points at the value that frame k stands for.

Everything is drawn in the window's coordinates (1x pixels); --scale 2 draws
the same pictures on surfaces twice as large, so the 2x images are the 1x
ones with twice the detail, and every frame of a strip twice as large.
"""

import math
import os
import sys

import cairo
import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue as cat  # noqa: E402
from pngout import save_png  # noqa: E402

FRAMES = 127
SWEEP = 270.0          # degrees, from lower left through the top to lower right
START = -135.0         # angle of the minimum, clockwise from straight up

SANS = "DejaVu Sans"
SANS_COND = "DejaVu Sans Condensed"
SERIF = "DejaVu Serif"

# --------------------------------------------------------------------------
# Geometry shared by the strips and the panel. Positions are the knobs'
# window bounds; the panel of channel 1 sits at (10, 441).

PANEL_ORIGIN = (10, 441)
PANEL_SIZE = (390, 149)


def _db(g):
    return 20 * math.log10(g)


KNOBS = {
    # name: window bounds, range, labelled values, minor tick values, caption
    "knob_hpf": dict(bounds=(19, 442, 80, 72), lo=20, hi=120,
                     labels=[(20, "20"), (40, "40"), (60, "60"), (80, "80"), (100, "100"), (120, "120")],
                     ticks=list(range(20, 121, 10)), caption="HPF", unit="Hz"),
    "knob_lpf": dict(bounds=(19, 514, 80, 75), lo=7000, hi=14000,
                     labels=[(7000, "7"), (8000, "8"), (10000, "10"), (12000, "12"), (14000, "14")],
                     ticks=list(range(7000, 14001, 500)), caption="LPF", unit="Hz"),
    "knob_lmf": dict(bounds=(112, 442, 83, 72), lo=100, hi=600,
                     labels=[(100, "100"), (200, "200"), (300, "300"), (400, "400"), (500, "500"), (600, "600")],
                     ticks=list(range(100, 601, 50)), caption="LO MID", unit="Hz"),
    "knob_hmf": dict(bounds=(219, 442, 63, 72), lo=500, hi=10000,
                     labels=[(500, ".5"), (2000, "2"), (4000, "4"), (6000, "6"), (8000, "8"), (10000, "10")],
                     ticks=[500] + list(range(1000, 10001, 1000)), caption="HI MID", unit="kHz"),
    "knob_lmlevel": dict(bounds=(120, 519, 69, 65), lo=-6, hi=6,
                         labels=[(-6, "-6"), (-3, "-3"), (0, "0"), (3, "+3"), (6, "+6")],
                         ticks=list(range(-6, 7)), caption="GAIN", unit="dB"),
    "knob_hmlevel": dict(bounds=(214, 519, 72, 65), lo=-6, hi=6,
                         labels=[(-6, "-6"), (-3, "-3"), (0, "0"), (3, "+3"), (6, "+6")],
                         ticks=list(range(-6, 7)), caption="GAIN", unit="dB"),
    "knob_level": dict(bounds=(305, 505, 78, 84), lo=0.0, hi=1.0,
                       labels=[(0.0, "-\u221e"), (0.1, "-20"), (10 ** (-12 / 20), "-12"),
                               (10 ** (-6 / 20), "-6"), (10 ** (-3 / 20), "-3"), (1.0, "+0")],
                       ticks=[0.0] + [10 ** (d / 20) for d in (-30, -20, -15, -12, -9, -6, -4.5, -3, -1.5, 0)],
                       caption="LEVEL", unit="dB"),
}

LAMPS = [(66, 503), (69, 576), (162, 503), (262, 503)]  # channel 1, window coordinates


def knob_radius(w, h):
    """Outer radius of the knob drawn in a frame of w x h pixels."""
    return min(0.5 * h - 15.0, 0.5 * w - 10.0, 21.0 if h < 80 else 99.0)


def value_angle(t):
    """Angle (degrees clockwise from up) of the pointer at fraction t."""
    return START + SWEEP * t


def frame_fraction(k, frames=FRAMES):
    return k / (frames - 1)


# --------------------------------------------------------------------------
# cairo helpers


def surface(w, h, scale=1):
    """A w x h surface in window units, of w*scale x h*scale pixels."""
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w * scale, h * scale)
    ctx = cairo.Context(s)
    if scale != 1:
        ctx.scale(scale, scale)
    return s, ctx


def to_pil(s):
    s.flush()
    w, h = s.get_width(), s.get_height()
    return Image.frombuffer("RGBA", (w, h), bytes(s.get_data()), "raw", "BGRa", s.get_stride(), 1)


def font(ctx, family, size, bold=False, italic=False):
    ctx.select_font_face(family, cairo.FONT_SLANT_ITALIC if italic else cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    fo = cairo.FontOptions()
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    fo.set_hint_style(cairo.HINT_STYLE_SLIGHT)
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(fo)


def text(ctx, s, x, y, align="left", spacing=0.0, rgba=(1, 1, 1, 1), shadow=None):
    """Draws s with its baseline at y; align left/centre/right at x."""
    widths = [ctx.text_extents(ch).x_advance for ch in s]
    total = sum(widths) + spacing * (len(s) - 1)
    if align == "centre":
        x -= total / 2
    elif align == "right":
        x -= total
    for layer in ([shadow] if shadow else []) + [None]:
        cx = x
        if layer is not None:
            dx, dy, col = layer
            ctx.set_source_rgba(*col)
        else:
            dx, dy = 0, 0
            ctx.set_source_rgba(*rgba)
        for ch, w in zip(s, widths):
            ctx.move_to(cx + dx, y + dy)
            ctx.show_text(ch)
            cx += w + spacing
    return total


def rounded(ctx, x, y, w, h, r):
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for off, c in stops:
        g.add_color_stop_rgba(off, *c)
    return g


def noise_layer(w, h, seed, amount, streak=0):
    """Fine grain (optionally streaked horizontally, like brushed metal)."""
    rng = np.random.default_rng(seed)
    n = rng.standard_normal((h, w))
    if streak:
        k = np.ones(streak) / streak
        n = np.apply_along_axis(lambda r: np.convolve(np.concatenate([r[-streak:], r, r[:streak]]), k, "same")
                                [streak:-streak], 1, n)
        n /= n.std() + 1e-9
    return n * amount


# --------------------------------------------------------------------------
# Knobs (numpy, supersampled)

SS = 4


def _smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def draw_knob(w, h, angle_deg, style="eq", scale=1):
    """One frame: RGBA uint8 array of h*scale x w*scale. angle: pointer,
    clockwise from up. Geometry is in 1x pixels whatever the scale."""
    W, H = w * SS * scale, h * SS * scale
    R = knob_radius(w, h) if style != "small" else 0.5 * min(w, h) - 1.2
    cx, cy = 0.5 * w, 0.5 * h
    ys, xs = np.mgrid[0:H, 0:W].astype(np.float32)
    x = (xs + 0.5) / (SS * scale) - cx
    y = (ys + 0.5) / (SS * scale) - cy
    r = np.sqrt(x * x + y * y)
    th = np.arctan2(x, -y)                # clockwise from up
    rot = math.radians(angle_deg)
    px = 1.0 / (SS * scale)

    rgb = np.zeros((H, W, 3), np.float32)
    alpha = np.zeros((H, W), np.float32)

    # soft drop shadow below the knob
    if style != "small":
        rs = np.sqrt(x * x + (y - 0.12 * R) ** 2)
        sh = (1.0 - _smoothstep(R * 0.9, R * 1.28, rs)) * 0.62
    else:
        rs = np.sqrt(x * x + (y - 0.8) ** 2)
        sh = (1.0 - _smoothstep(R * 0.85, R + 1.2, rs)) * 0.5
    alpha = sh.copy()

    if style == "small":
        R_skirt, R_cap = R, R * 0.78
    else:
        R_skirt, R_cap = R, R * 0.72

    # light from the upper left
    lx, ly = -0.45, -0.8
    # skirt: black anodised, knurled edge that turns with the knob
    if style == "small":
        base = 0.62
        knurl = 0.5 + 0.5 * np.cos(24 * (th - rot))
        sk = base + 0.08 * knurl
    else:
        base = 0.075
        knurl = 0.5 + 0.5 * np.cos(36 * (th - rot))
        sk = base + 0.07 * knurl ** 2
    shade = -(x * lx + y * ly) / (r + 1e-6)
    sk = sk + 0.06 * shade * np.clip(r / R_skirt, 0, 1)
    # rounded outer edge: highlight at the top left, darker at the bottom
    edge = _smoothstep(R_skirt - 2.2, R_skirt, r)
    sk = sk + edge * (0.22 * np.clip(shade, 0, 1) - 0.05)
    inside = 1.0 - _smoothstep(R_skirt - px * 1.5, R_skirt + px * 1.5, r)
    col_sk = np.stack([sk, sk, sk * 1.02], -1)

    # cap: spun aluminium, concentric grain, fixed reflections
    rng = np.random.default_rng(11)
    rings = rng.standard_normal(4096)
    rings = np.convolve(rings, np.ones(3) / 3, "same")
    ri = np.clip((r * SS * 8).astype(int), 0, 4095)
    spun = 0.018 * rings[ri]
    refl = 0.14 * np.cos(2 * (th - math.radians(-35))) + 0.05 * np.cos(4 * th)
    cap = 0.66 + refl + spun - 0.06 * (y / max(R_cap, 1))
    # chamfer ring round the cap
    ch = _smoothstep(R_cap - 1.6, R_cap - 0.4, r) * (1.0 - _smoothstep(R_cap - 0.4, R_cap + 0.3, r))
    cap = cap + ch * (0.25 * shade - 0.05)
    in_cap = 1.0 - _smoothstep(R_cap - px * 1.5, R_cap + px * 1.5, r)
    col_cap = np.stack([cap, cap * 1.0, cap * 1.03], -1)
    if style == "small":
        col_cap = np.stack([cap * 1.04, cap * 1.04, cap * 1.06], -1)

    col = col_sk * (1 - in_cap[..., None]) + col_cap * in_cap[..., None]

    # pointer: a white line on the skirt, an engraved dark line on the cap
    ux, uy = math.sin(rot), -math.cos(rot)
    along = x * ux + y * uy
    across = np.abs(x * uy - y * ux)
    if style == "small":
        pw = 0.75
        line = (1 - _smoothstep(pw - px, pw + px, across)) * _smoothstep(R_cap * 0.15, R_cap * 0.25, along)
        line *= (1 - _smoothstep(R_skirt - 1.4, R_skirt - 0.6, along))
        col = col * (1 - line[..., None]) + np.array([0.08, 0.08, 0.09]) * line[..., None]
    else:
        pw = 0.9
        on_skirt = (1 - _smoothstep(pw - px, pw + px, across)) * _smoothstep(R_cap + 0.3, R_cap + 1.0, along)
        on_skirt *= (1 - _smoothstep(R_skirt - 1.4, R_skirt - 0.5, along))
        col = col * (1 - on_skirt[..., None]) + np.array([0.96, 0.95, 0.9]) * on_skirt[..., None]
        pw2 = 0.8
        on_cap = (1 - _smoothstep(pw2 - px, pw2 + px, across)) * _smoothstep(R_cap * 0.35, R_cap * 0.45, along)
        on_cap *= (1 - _smoothstep(R_cap - 1.8, R_cap - 1.0, along))
        col = col * (1 - 0.85 * on_cap[..., None]) + np.array([0.05, 0.05, 0.05]) * 0.85 * on_cap[..., None]

    col = np.clip(col, 0, 1)
    # composite the knob over its shadow (shadow is black)
    a = inside + alpha * (1 - inside)
    out_rgb = np.where(a[..., None] > 1e-6, col * inside[..., None] / np.maximum(a, 1e-6)[..., None], 0)
    rgba = np.concatenate([out_rgb * a[..., None], a[..., None]], -1)   # premultiplied
    # box-filter down to the frame size
    rgba = rgba.reshape(h * scale, SS, w * scale, SS, 4).mean(axis=(1, 3))
    a = rgba[..., 3:4]
    straight = np.where(a > 1e-6, rgba[..., :3] / np.maximum(a, 1e-6), 0)
    out = np.concatenate([straight, a], -1)
    return np.clip(out * 255 + 0.5, 0, 255).astype(np.uint8)


def knob_strip(w, h, style="eq", frames=FRAMES, scale=1):
    fh = h * scale
    strip = np.zeros((fh * frames, w * scale, 4), np.uint8)
    for k in range(frames):
        strip[k * fh:(k + 1) * fh] = draw_knob(w, h, value_angle(frame_fraction(k, frames)), style, scale)
    return Image.fromarray(strip, "RGBA")


# --------------------------------------------------------------------------
# Equaliser panel


def knob_centre_in_panel(knob):
    x, y, w, h = knob["bounds"]
    return x - PANEL_ORIGIN[0] + w / 2.0, y - PANEL_ORIGIN[1] + h / 2.0


def frac(knob, v):
    return (v - knob["lo"]) / (knob["hi"] - knob["lo"])


def draw_scale(ctx, knob):
    cx, cy = knob_centre_in_panel(knob)
    _, _, w, h = knob["bounds"]
    R = knob_radius(w, h)
    # arc track
    ctx.set_line_width(0.8)
    ctx.set_source_rgba(0.78, 0.76, 0.7, 0.35)
    a0 = math.radians(value_angle(0) - 90)
    a1 = math.radians(value_angle(1) - 90)
    ctx.arc(cx, cy, R + 2.6, a0, a1)
    ctx.stroke()
    for v in knob["ticks"]:
        t = frac(knob, v)
        a = math.radians(value_angle(t))
        major = any(abs(v - lv) < 1e-9 for lv, _ in knob["labels"])
        r0, r1 = R + 2.6, R + (6.2 if major else 4.6)
        ctx.set_line_width(1.1 if major else 0.8)
        ctx.set_source_rgba(0.93, 0.91, 0.85, 0.95 if major else 0.6)
        ctx.move_to(cx + r0 * math.sin(a), cy - r0 * math.cos(a))
        ctx.line_to(cx + r1 * math.sin(a), cy - r1 * math.cos(a))
        ctx.stroke()
    font(ctx, SANS_COND, 7.4, bold=True)
    for v, label in knob["labels"]:
        t = frac(knob, v)
        a = math.radians(value_angle(t))
        rl = R + 11.0
        lx, ly = cx + rl * math.sin(a), cy - rl * math.cos(a)
        ext = ctx.text_extents(label)
        # keep the label's centre on the ray; nudge sideways labels outward
        text(ctx, label, lx + 0.45 * ext.width * math.sin(a) * 0.35, ly + 2.6, align="centre",
             rgba=(0.92, 0.9, 0.84, 1.0), shadow=(0, 0.8, (0, 0, 0, 0.6)))


def draw_emblem(ctx, x, y, size):
    """Our mark: a stylised quill crossing a speaker cone."""
    r = size / 2
    g = cairo.RadialGradient(x - r * 0.3, y - r * 0.4, r * 0.1, x, y, r)
    g.add_color_stop_rgba(0, 0.85, 0.84, 0.8, 1)
    g.add_color_stop_rgba(1, 0.45, 0.44, 0.42, 1)
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    ctx.arc(x, y, r - 1.6, 0, 2 * math.pi)
    ctx.set_source_rgba(0.09, 0.09, 0.1, 1)
    ctx.fill()
    for rr, al in ((r * 0.62, 0.55), (r * 0.3, 0.8)):
        ctx.arc(x, y, rr, 0, 2 * math.pi)
        ctx.set_line_width(0.9)
        ctx.set_source_rgba(0.8, 0.78, 0.72, al)
        ctx.stroke()
    quill(ctx, x - r * 0.55, y + r * 0.7, x + r * 0.65, y - r * 0.75, r * 0.42, (0.96, 0.76, 0.25, 1))


def quill(ctx, x0, y0, x1, y1, width, rgba):
    """A feather from (x0, y0) (the nib) to (x1, y1) (the tip)."""
    dx, dy = x1 - x0, y1 - y0
    L = math.hypot(dx, dy)
    ux, uy = dx / L, dy / L
    nx, ny = -uy, ux

    def P(t, s):
        return x0 + ux * L * t + nx * s, y0 + uy * L * t + ny * s
    ctx.move_to(*P(0.22, 0))
    ctx.curve_to(*P(0.35, width * 0.9), *P(0.75, width * 0.8), *P(1.0, 0))
    ctx.curve_to(*P(0.8, -width * 0.45), *P(0.45, -width * 0.55), *P(0.22, 0))
    ctx.close_path()
    ctx.set_source_rgba(*rgba)
    ctx.fill()
    # barbs
    ctx.set_line_width(0.5)
    ctx.set_source_rgba(0, 0, 0, 0.35)
    for t in np.linspace(0.34, 0.9, 7):
        ctx.move_to(*P(t, 0))
        ctx.line_to(*P(t + 0.06, width * 0.7 * (1.05 - t)))
        ctx.stroke()
    # shaft and nib
    ctx.set_line_width(1.0)
    ctx.set_source_rgba(*rgba)
    ctx.move_to(*P(0.0, 0))
    ctx.line_to(*P(0.96, 0))
    ctx.stroke()


def eq_panel(scale=1):
    w, h = PANEL_SIZE
    s, ctx = surface(w, h, scale)
    # brushed dark plate with rounded corners and a bevelled rim
    rounded(ctx, 0.5, 0.5, w - 1, h - 1, 6)
    ctx.set_source(vgrad(0, h, [(0, (0.2, 0.205, 0.215, 1)), (1, (0.13, 0.135, 0.145, 1))]))
    ctx.fill_preserve()
    ctx.set_line_width(1.0)
    ctx.set_source(vgrad(0, h, [(0, (0.42, 0.42, 0.44, 1)), (0.5, (0.2, 0.2, 0.22, 1)), (1, (0.04, 0.04, 0.05, 1))]))
    ctx.stroke()
    img = to_pil(s)
    a = np.asarray(img).astype(np.float32)
    n = noise_layer(w * scale, h * scale, 5, 3.2, streak=9 * scale)
    mask = a[..., 3] > 0
    a[..., :3] = np.where(mask[..., None], np.clip(a[..., :3] + n[..., None], 0, 255), a[..., :3])
    base = Image.fromarray(a.astype(np.uint8), "RGBA")

    s, ctx = surface(w, h, scale)
    # separators between the filter, band and output sections
    for xs in (97.5, 197.5, 289.5):
        ctx.set_line_width(1)
        ctx.set_source_rgba(0, 0, 0, 0.5)
        ctx.move_to(xs, 8)
        ctx.line_to(xs, h - 8)
        ctx.stroke()
        ctx.set_source_rgba(1, 1, 1, 0.07)
        ctx.move_to(xs + 1, 8)
        ctx.line_to(xs + 1, h - 8)
        ctx.stroke()
    for name, knob in KNOBS.items():
        # a recessed well under each knob
        cx, cy = knob_centre_in_panel(knob)
        _, _, kw, kh = knob["bounds"]
        R = knob_radius(kw, kh)
        g = cairo.RadialGradient(cx, cy - 1, R * 0.6, cx, cy, R + 2.2)
        g.add_color_stop_rgba(0, 0, 0, 0, 0.55)
        g.add_color_stop_rgba(1, 0, 0, 0, 0.0)
        ctx.arc(cx, cy, R + 2.2, 0, 2 * math.pi)
        ctx.set_source(g)
        ctx.fill()
        draw_scale(ctx, knob)
        # caption in the gap at the bottom of the scale
        font(ctx, SANS_COND, 7.2, bold=True)
        text(ctx, knob["caption"], cx - (10 if name in ("knob_hpf", "knob_lpf", "knob_lmf", "knob_hmf") else 0),
             cy + R + 10.5, align="centre", spacing=0.5, rgba=(0.98, 0.8, 0.3, 1),
             shadow=(0, 0.8, (0, 0, 0, 0.7)))
    # bypass lamp bezels
    for lx, ly in LAMPS:
        px, py = lx - PANEL_ORIGIN[0] + 5.5, ly - PANEL_ORIGIN[1] + 5.5
        ctx.arc(px, py, 6.6, 0, 2 * math.pi)
        ctx.set_source(vgrad(py - 6.6, py + 6.6, [(0, (0.02, 0.02, 0.02, 0.9)), (1, (0.5, 0.5, 0.52, 0.9))]))
        ctx.fill()
    # emblem and section title at the top right
    draw_emblem(ctx, 310, 22, 26)
    font(ctx, SERIF, 13, bold=True, italic=True)
    text(ctx, "Quillon", 327, 22, rgba=(0.93, 0.91, 0.86, 1), shadow=(0, 1, (0, 0, 0, 0.7)))
    font(ctx, SANS_COND, 6.6, bold=True)
    text(ctx, "CHANNEL  EQ", 328, 33, spacing=1.0, rgba=(0.98, 0.8, 0.3, 1))
    font(ctx, SANS_COND, 6.2)
    text(ctx, "OUTPUT dB", 334.0, 58.5, align="centre", spacing=0.6, rgba=(0.75, 0.74, 0.7, 1))
    # tiny screws in the corners
    for sx, sy in ((7, 7), (w - 7, 7), (7, h - 7), (w - 7, h - 7)):
        screw(ctx, sx, sy, 2.6)
    over = to_pil(s)
    return Image.alpha_composite(base, over)


def screw(ctx, x, y, r):
    g = cairo.RadialGradient(x - r * 0.4, y - r * 0.4, 0.2, x, y, r)
    g.add_color_stop_rgba(0, 0.85, 0.85, 0.86, 1)
    g.add_color_stop_rgba(1, 0.3, 0.3, 0.32, 1)
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    ctx.set_line_width(0.7)
    ctx.set_source_rgba(0.1, 0.1, 0.1, 0.9)
    ctx.move_to(x - r * 0.7, y - r * 0.3)
    ctx.line_to(x + r * 0.7, y + r * 0.3)
    ctx.stroke()


# --------------------------------------------------------------------------
# Background


def frame_box(ctx, x, y, w, h, title=None):
    rounded(ctx, x + 0.5, y + 0.5, w - 1, h - 1, 7)
    ctx.set_source(vgrad(y, y + h, [(0, (0.165, 0.17, 0.18, 1)), (1, (0.115, 0.118, 0.125, 1))]))
    ctx.fill_preserve()
    ctx.set_line_width(1)
    ctx.set_source(vgrad(y, y + h, [(0, (0.36, 0.36, 0.38, 1)), (0.15, (0.2, 0.2, 0.21, 1)),
                                    (1, (0.03, 0.03, 0.035, 1))]))
    ctx.stroke()


def inset(ctx, x, y, w, h, r=3):
    rounded(ctx, x - 1.5, y - 1.5, w + 3, h + 3, r)
    ctx.set_source(vgrad(y - 2, y + h + 2, [(0, (0.0, 0.0, 0.0, 1)), (1, (0.32, 0.32, 0.34, 1))]))
    ctx.fill()
    ctx.rectangle(x, y, w, h)
    ctx.set_source_rgba(0.05, 0.05, 0.055, 1)
    ctx.fill()


def small_knob_marks(ctx, cx, cy, r):
    g = cairo.RadialGradient(cx, cy, r - 4, cx, cy, r + 3)
    g.add_color_stop_rgba(0, 0, 0, 0, 0.6)
    g.add_color_stop_rgba(1, 0, 0, 0, 0)
    ctx.arc(cx, cy, r + 3, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    for t in np.linspace(0, 1, 11):
        a = math.radians(value_angle(t))
        r0, r1 = r + 1.6, r + (3.6 if t in (0.0, 0.5, 1.0) else 2.8)
        ctx.set_line_width(0.9)
        ctx.set_source_rgba(0.9, 0.88, 0.82, 0.9 if t in (0.0, 0.5, 1.0) else 0.5)
        ctx.move_to(cx + r0 * math.sin(a), cy - r0 * math.cos(a))
        ctx.line_to(cx + r1 * math.sin(a), cy - r1 * math.cos(a))
        ctx.stroke()


def background(scale=1):
    W, H = 810, 600
    s, ctx = surface(W, H, scale)
    ctx.set_source(vgrad(0, H, [(0, (0.085, 0.088, 0.095, 1)), (1, (0.055, 0.056, 0.06, 1))]))
    ctx.paint()
    # title bar: brushed graphite with a bright lower lip
    ctx.rectangle(0, 0, W, 40)
    ctx.set_source(vgrad(0, 40, [(0, (0.25, 0.255, 0.265, 1)), (0.5, (0.17, 0.175, 0.185, 1)),
                                 (1, (0.11, 0.113, 0.12, 1))]))
    ctx.fill()
    ctx.rectangle(0, 39, W, 1)
    ctx.set_source_rgba(0.0, 0.0, 0.0, 1)
    ctx.fill()
    ctx.rectangle(0, 40, W, 1)
    ctx.set_source_rgba(0.98, 0.76, 0.22, 0.55)
    ctx.fill()
    img = to_pil(s)
    a = np.asarray(img).astype(np.float32)
    S = scale
    a[:40 * S, :, :3] += noise_layer(W * S, 40 * S, 1, 3.0, streak=15 * S)[..., None]
    a[41 * S:, :, :3] += noise_layer(W * S, (H - 41) * S, 2, 1.4)[..., None]
    base = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "RGBA")

    s, ctx = surface(W, H, scale)
    # wordmark
    draw_emblem(ctx, 21, 20, 28)
    font(ctx, SERIF, 25, bold=True, italic=True)
    g = vgrad(6, 30, [(0, (1, 1, 1, 1)), (0.55, (0.82, 0.82, 0.84, 1)), (1, (0.6, 0.6, 0.63, 1))])
    ctx.move_to(40, 29)
    ctx.text_path("Quillon")
    path = ctx.copy_path()
    ctx.new_path()
    ctx.translate(0, 1.2)
    ctx.append_path(path)
    ctx.set_source_rgba(0, 0, 0, 0.75)
    ctx.fill()
    ctx.translate(0, -1.2)
    ctx.append_path(path)
    ctx.set_source(g)
    ctx.fill()
    font(ctx, SANS_COND, 7.5, bold=True)
    text(ctx, "SPEAKER CABINET", 148, 18, spacing=1.4, rgba=(0.98, 0.78, 0.3, 1))
    text(ctx, "SIMULATOR", 148, 28, spacing=1.4, rgba=(0.8, 0.8, 0.82, 1))

    # dynamics and output knob captions and scales
    font(ctx, SANS_COND, 8.5, bold=True)
    text(ctx, "DYNAMICS", 678, 23, align="right", spacing=1.2, rgba=(0.9, 0.89, 0.86, 1),
         shadow=(0, 1, (0, 0, 0, 0.7)))
    text(ctx, "OUTPUT", 767, 23, align="right", spacing=1.2, rgba=(0.9, 0.89, 0.86, 1),
         shadow=(0, 1, (0, 0, 0, 0.7)))
    small_knob_marks(ctx, 684 + 13, 6 + 13, 13)
    small_knob_marks(ctx, 773 + 13, 6 + 13, 13)

    for ch in (0, 1):
        ox = 400 * ch
        frame_box(ctx, 5 + ox, 45, 400, 387)
        frame_box(ctx, 5 + ox, 436, 400, 159)
        # channel heading between the import button and the pan control
        font(ctx, SANS, 12, bold=True)
        text(ctx, f"CHANNEL {ch + 1}", 102 + ox, 69, spacing=1.6, rgba=(0.95, 0.94, 0.9, 1),
             shadow=(0, 1, (0, 0, 0, 0.8)))
        ctx.rectangle(102 + ox, 72, 92, 1.2)
        ctx.set_source_rgba(0.98, 0.76, 0.22, 0.8)
        ctx.fill()
        font(ctx, SANS_COND, 8, bold=True)
        text(ctx, "PAN", 295 + ox, 67, align="right", spacing=1.0, rgba=(0.78, 0.77, 0.74, 1))
        font(ctx, SANS_COND, 6.5, bold=True)
        text(ctx, "L", 302 + ox, 52.5, align="centre", rgba=(0.65, 0.64, 0.6, 1))
        text(ctx, "R", 363 + ox, 52.5, align="centre", rgba=(0.65, 0.64, 0.6, 1))
        text(ctx, "MUTE", 382 + ox, 52.5, align="centre", spacing=0.5, rgba=(0.65, 0.64, 0.6, 1))
        # the photograph well and the pan slot
        inset(ctx, 11 + ox, 79, 388, 253, 3)
        inset(ctx, 300 + ox, 56, 65, 15, 2)
        # selector captions
        font(ctx, SANS_COND, 9, bold=True)
        for label, x, y in (("CABINET", 25, 351), ("MICROPHONE", 215, 351),
                            ("MIC POSITION", 25, 396), ("MIC DISTANCE", 215, 396)):
            text(ctx, label, x + 2 + ox, y, spacing=1.2, rgba=(0.98, 0.8, 0.32, 1),
                 shadow=(0, 1, (0, 0, 0, 0.8)))
        for sx, sy in ((11, 51), (399, 51), (11, 426), (399, 426), (11, 589), (399, 589)):
            screw(ctx, sx + ox, sy, 2.8)
    over = to_pil(s)
    out = Image.alpha_composite(base, over).convert("RGB")
    return out


# --------------------------------------------------------------------------
# Pan strip, mute keys, lamps


def pan_strip(scale=1):
    w, h, n = 65, 15, 63
    fh = h * scale
    strip = np.zeros((fh * n, w * scale, 3), np.uint8)
    for k in range(n):
        s, ctx = surface(w, h, scale)
        ctx.set_source(vgrad(0, h, [(0, (0.03, 0.03, 0.035, 1)), (0.5, (0.09, 0.09, 0.1, 1)),
                                    (1, (0.16, 0.16, 0.17, 1))]))
        ctx.paint()
        # slot and centre detent
        ctx.rectangle(2, 7, w - 4, 1.2)
        ctx.set_source_rgba(0, 0, 0, 0.9)
        ctx.fill()
        ctx.rectangle(2, 8.2, w - 4, 0.8)
        ctx.set_source_rgba(0.35, 0.35, 0.37, 0.6)
        ctx.fill()
        for tx in (w / 2, 2 + 0.25 * (w - 4), 2 + 0.75 * (w - 4)):
            ctx.rectangle(tx - 0.5, 2 if tx == w / 2 else 3.5, 1, 2.5 if tx == w / 2 else 1.5)
            ctx.set_source_rgba(0.6, 0.6, 0.6, 0.8)
            ctx.fill()
        # the marker: a glowing yellow bar, left edge to right edge
        mw = 4.0
        mx = (w - mw) * k / (n - 1)
        g = cairo.LinearGradient(mx, 0, mx + mw, 0)
        g.add_color_stop_rgba(0, 0.75, 0.52, 0.0, 1)
        g.add_color_stop_rgba(0.45, 1.0, 0.9, 0.35, 1)
        g.add_color_stop_rgba(1, 0.8, 0.55, 0.0, 1)
        glow = cairo.LinearGradient(mx - 4, 0, mx + mw + 4, 0)
        glow.add_color_stop_rgba(0, 1, 0.8, 0.1, 0)
        glow.add_color_stop_rgba(0.5, 1, 0.8, 0.1, 0.28)
        glow.add_color_stop_rgba(1, 1, 0.8, 0.1, 0)
        ctx.rectangle(mx - 4, 0, mw + 8, h)
        ctx.set_source(glow)
        ctx.fill()
        rounded(ctx, mx, 1, mw, h - 2, 1.2)
        ctx.set_source(g)
        ctx.fill()
        ctx.rectangle(0, 0, w, h)
        ctx.set_line_width(1)
        ctx.rectangle(0.5, 0.5, w - 1, h - 1)
        ctx.set_source_rgba(0, 0, 0, 0.8)
        ctx.stroke()
        strip[k * fh:(k + 1) * fh] = np.asarray(to_pil(s).convert("RGB"))
    return Image.fromarray(strip, "RGB")


def mute_key(on, scale=1):
    w, h = 24, 15
    s, ctx = surface(w, h, scale)
    rounded(ctx, 0.5, 0.5, w - 1, h - 1, 3)
    ctx.set_source_rgba(0, 0, 0, 0.85)
    ctx.fill()
    rounded(ctx, 1.5, 1.5, w - 3, h - 3, 2.2)
    if on:
        ctx.set_source(vgrad(1, h - 1, [(0, (1.0, 0.42, 0.36, 1)), (0.5, (0.86, 0.1, 0.08, 1)),
                                        (1, (0.55, 0.03, 0.02, 1))]))
    else:
        ctx.set_source(vgrad(1, h - 1, [(0, (0.62, 0.62, 0.64, 1)), (0.5, (0.44, 0.44, 0.46, 1)),
                                        (1, (0.27, 0.27, 0.29, 1))]))
    ctx.fill()
    rounded(ctx, 2.5, 2, w - 5, 4, 1.5)
    ctx.set_source_rgba(1, 1, 1, 0.22 if on else 0.18)
    ctx.fill()
    font(ctx, SANS, 9, bold=True)
    ext = ctx.text_extents("M")
    tx = (w - ext.width) / 2 - ext.x_bearing
    ty = (h - ext.height) / 2 - ext.y_bearing
    ctx.move_to(tx, ty + 0.6)
    ctx.set_source_rgba(0, 0, 0, 0.5)
    ctx.show_text("M")
    ctx.move_to(tx, ty)
    ctx.set_source_rgba(*((1, 0.97, 0.94, 1) if on else (0.1, 0.1, 0.11, 1)))
    ctx.show_text("M")
    return to_pil(s)


def lamp(lit, scale=1):
    n = 11
    S = 8
    W = n * S
    s, ctx = surface(W, W, scale)
    ctx.scale(S, S)
    c = n / 2
    if lit:
        glow = cairo.RadialGradient(c, c, 0.5, c, c, 5.5)
        glow.add_color_stop_rgba(0, 1, 0.85, 0.2, 0.7)
        glow.add_color_stop_rgba(1, 1, 0.7, 0.0, 0.0)
        ctx.arc(c, c, 5.5, 0, 2 * math.pi)
        ctx.set_source(glow)
        ctx.fill()
    ctx.arc(c, c, 4.1, 0, 2 * math.pi)
    ctx.set_source_rgba(0.02, 0.02, 0.02, 1)
    ctx.fill()
    g = cairo.RadialGradient(c - 1.0, c - 1.2, 0.3, c, c, 3.5)
    if lit:
        g.add_color_stop_rgba(0, 1.0, 1.0, 0.85, 1)
        g.add_color_stop_rgba(0.45, 1.0, 0.86, 0.2, 1)
        g.add_color_stop_rgba(1, 0.85, 0.55, 0.0, 1)
    else:
        g.add_color_stop_rgba(0, 0.42, 0.38, 0.26, 1)
        g.add_color_stop_rgba(0.5, 0.22, 0.2, 0.13, 1)
        g.add_color_stop_rgba(1, 0.1, 0.09, 0.06, 1)
    ctx.arc(c, c, 3.4, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    ctx.arc(c - 1.1, c - 1.3, 0.9, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.75 if lit else 0.3)
    ctx.fill()
    big = to_pil(s)
    return big.convert("RGBa").resize((n * scale, n * scale), Image.BOX).convert("RGBA")


# --------------------------------------------------------------------------


def build_all(scale=1):
    out = {
        "background": background(scale),
        "eq_panel": eq_panel(scale),
        "pan": pan_strip(scale),
        "mute_off": mute_key(False, scale),
        "mute_on": mute_key(True, scale),
        "lamp_on": lamp(True, scale),
        "lamp_off": lamp(False, scale),
    }
    for name, knob in KNOBS.items():
        _, _, w, h = knob["bounds"]
        out[name] = knob_strip(w, h, scale=scale)
    out["knob_small"] = knob_strip(26, 26, style="small", scale=scale)
    return out


def main():
    import argparse
    ap = argparse.ArgumentParser()
    ap.add_argument("dst")
    ap.add_argument("--scale", type=int, default=1)
    a = ap.parse_args()
    for name, im in build_all(a.scale).items():
        w, h, mode, _frames = cat.UI_IMAGES[name]
        if im.mode != mode:
            im = im.convert(mode)
        assert im.size == (w * a.scale, h * a.scale), (name, im.size)
        save_png(im, os.path.join(a.dst, name + ".png"))


if __name__ == "__main__":
    main()
