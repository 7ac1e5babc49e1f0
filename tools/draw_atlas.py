#!/usr/bin/python3
"""Draws the atlases of the UI packages and writes their sprite tables.

    /usr/bin/python3 tools/draw_atlas.py

Writes resources/UI/EventEditor@atlas0.png and resources/UI/RunUI@atlas0.png, replaces
the sprites this script draws in the "sprites" section of each package JSON (sprites
added by hand under other names are kept), and copies the game atlas to the project
template's skin, assets/NewProject/image/system/Skin.png.

Everything is flat geometry drawn at four times the size and scaled down, so edges are
smooth. Colours follow the style guide of the packages. Slices are [left, top, right,
bottom] in atlas pixels.

The game atlas doubles as the skin that a user repaints, so its cells are fixed (see
GAME_CELLS); the editor atlas is packed in a fixed order.
"""
import json
import math
import os
import shutil
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
UI_DIR = os.path.join(ROOT, 'resources', 'UI')
SKIN = os.path.join(ROOT, 'assets', 'NewProject', 'image', 'system', 'Skin.png')
SS = 4  # supersampling factor

sys.path.insert(0, HERE)
import uigen  # noqa: E402  (package file reading and writing)


def rgba(hex_, alpha=1.0):
    h = hex_.lstrip('#')
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), int(round(alpha * 255)))


CLEAR = (0, 0, 0, 0)
ORANGE, ORANGE_D = '#FF8A3D', '#E0702A'
GREEN, GREEN_D = '#3DBE7A', '#2E9E63'
RED, RED_D = '#E5484D', '#C53A3F'
BAR = '#2D3142'
INK = '#1F2328'
BORDER = '#D0D5DD'
DIVIDER = '#E1E4E8'
PRESSED = '#FFE8D6'


class Canvas:
    """A sprite drawn at SS times its size; coordinates are given in final pixels."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new('RGBA', (w * SS, h * SS), CLEAR)
        self.d = ImageDraw.Draw(self.img)

    def s(self, v):
        return v * SS

    def box(self, x0, y0, x1, y1):
        return [self.s(x0), self.s(y0), self.s(x1) - 1, self.s(y1) - 1]

    def rrect(self, x0, y0, x1, y1, r, fill):
        self.d.rounded_rectangle(self.box(x0, y0, x1, y1), radius=self.s(r), fill=fill)

    def framed(self, x0, y0, x1, y1, r, fill, border=None, bw=0):
        if border and bw:
            self.rrect(x0, y0, x1, y1, r, border)
            self.rrect(x0 + bw, y0 + bw, x1 - bw, y1 - bw, max(0, r - bw), fill)
        else:
            self.rrect(x0, y0, x1, y1, r, fill)

    def circle(self, cx, cy, r, fill=None, outline=None, width=0):
        self.d.ellipse([self.s(cx - r), self.s(cy - r), self.s(cx + r) - 1, self.s(cy + r) - 1],
                       fill=fill, outline=outline, width=int(round(self.s(width))) if width else 0)

    def line(self, pts, width, fill, caps=True):
        sp = [(self.s(x), self.s(y)) for x, y in pts]
        self.d.line(sp, fill=fill, width=int(round(self.s(width))), joint='curve')
        if caps:
            r = width / 2
            for x, y in (pts[0], pts[-1]):
                self.circle(x, y, r, fill=fill)

    def poly(self, pts, fill=None, outline=None, width=0):
        sp = [(self.s(x), self.s(y)) for x, y in pts]
        if fill is not None:
            self.d.polygon(sp, fill=fill)
        if outline is not None:
            self.line(list(pts) + [pts[0]], width, outline)

    def arc(self, cx, cy, r, start, end, width, fill):
        self.d.arc([self.s(cx - r), self.s(cy - r), self.s(cx + r), self.s(cy + r)],
                   start, end, fill=fill, width=int(round(self.s(width))))

    def image(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


# ---- editor pieces ------------------------------------------------------------------

def nine(w, h, r, fill, border=None, bw=0, margin=0):
    c = Canvas(w, h)
    c.framed(margin, 0, w - margin, h, r, fill, border, bw)
    return c.image()


def row_bg(fill):
    c = Canvas(16, 16)
    c.rrect(0, 0, 16, 16, 0, fill)
    c.rrect(0, 15, 16, 16, 0, rgba(DIVIDER))
    return c.image()


def shadow_card(w, h, r, shadow):
    """A white card with a soft shadow of `shadow` pixels around it."""
    img = Image.new('RGBA', (w, h), CLEAR)
    for i in range(shadow, 0, -1):
        a = 0.10 * (1 - i / (shadow + 1)) ** 2
        c = Canvas(w, h)
        c.rrect(shadow - i, shadow - i + 2, w - shadow + i, h - shadow + i + 2 - 2, r + i,
                rgba('#000000', a))
        img = Image.alpha_composite(img, c.image())
    c = Canvas(w, h)
    c.rrect(shadow, shadow, w - shadow, h - shadow, r, rgba('#FFFFFF'))
    return Image.alpha_composite(img, c.image())


def check_box(on, color=ORANGE):
    c = Canvas(48, 48)
    if on:
        c.rrect(4, 4, 44, 44, 8, rgba(color))
        c.line([(13, 24), (21, 32), (35, 16)], 4, rgba('#FFFFFF'))
    else:
        c.framed(4, 4, 44, 44, 8, rgba('#FFFFFF'), rgba(BORDER), 2)
    return c.image()


def radio(on):
    c = Canvas(48, 48)
    if on:
        c.circle(24, 24, 20, fill=rgba(ORANGE))
        c.circle(24, 24, 8, fill=rgba('#FFFFFF'))
    else:
        c.circle(24, 24, 20, fill=rgba(BORDER))
        c.circle(24, 24, 18, fill=rgba('#FFFFFF'))
    return c.image()


def switch(on, w=80, h=48, on_color=ORANGE, off_color=BORDER):
    c = Canvas(w, h)
    c.rrect(0, 4, w, h - 4, (h - 8) / 2, rgba(on_color if on else off_color))
    kx = w - h / 2 if on else h / 2
    c.circle(kx, h / 2, h / 2 - 8, fill=rgba('#FFFFFF'))
    return c.image()


def triangle(color, up=False):
    c = Canvas(24, 24)
    pts = [(5, 9), (19, 9), (12, 17)] if not up else [(5, 16), (19, 16), (12, 8)]
    c.poly(pts, fill=rgba(color))
    return c.image()


def grip():
    c = Canvas(40, 40)
    c.circle(20, 20, 18, fill=rgba(ORANGE))
    c.circle(20, 20, 14, fill=rgba('#FFFFFF'))
    return c.image()


def dot(color, size=16):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2, size / 2 - 1, fill=rgba(color))
    return c.image()


def press_circle():
    c = Canvas(72, 72)
    c.circle(36, 36, 34, fill=rgba('#FFFFFF', 0.18))
    return c.image()


def loading_frame(i):
    c = Canvas(48, 48)
    c.arc(24, 24, 18, 0, 360, 5, rgba('#B0B7C3', 0.45))
    start = i * 45
    c.arc(24, 24, 18, start, start + 100, 5, rgba(ORANGE))
    return c.image()


def default_character():
    """A plain figure facing the viewer: what an event without a graphic shows."""
    c = Canvas(64, 96)
    c.rrect(18, 46, 46, 80, 10, rgba('#5B7BD5'))          # body
    c.rrect(20, 74, 30, 94, 4, rgba('#3A4A7A'))           # legs
    c.rrect(34, 74, 44, 94, 4, rgba('#3A4A7A'))
    c.rrect(10, 50, 20, 74, 5, rgba('#5B7BD5'))           # arms
    c.rrect(44, 50, 54, 74, 5, rgba('#5B7BD5'))
    c.circle(32, 28, 18, fill=rgba('#F2C9A0'))            # head
    c.poly([(14, 24), (18, 12), (32, 8), (46, 12), (50, 24), (40, 16), (24, 16)],
           fill=rgba('#6B4A2E'))                          # hair
    c.circle(25, 30, 2.5, fill=rgba(INK))
    c.circle(39, 30, 2.5, fill=rgba(INK))
    return c.image()


def pass_icon(n):
    """Tileset editor marks: 0-15 blocked sides (bit 1 top, 2 right, 4 left, 8 bottom),
    16 blocked, 17 passable / depth 0, 18 depth 1, 19 depth 2."""
    c = Canvas(32, 32)
    white, dark = rgba('#FFFFFF'), rgba('#1F2328', 0.85)
    if n < 16:
        c.circle(16, 16, 4.5, fill=dark)
        c.circle(16, 16, 3, fill=white)
        bars = {1: (4, 1, 28, 7), 2: (25, 4, 31, 28), 4: (1, 4, 7, 28), 8: (4, 25, 28, 31)}
        for bit, (x0, y0, x1, y1) in bars.items():
            if n & bit:
                c.rrect(x0, y0, x1, y1, 2, white)
                c.rrect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 1.5, rgba(RED))
    elif n == 16:
        c.line([(8, 8), (24, 24)], 7, white)
        c.line([(24, 8), (8, 24)], 7, white)
        c.line([(8, 8), (24, 24)], 4, rgba(RED))
        c.line([(24, 8), (8, 24)], 4, rgba(RED))
    elif n == 17:
        c.circle(16, 16, 10, outline=white, width=7)
        c.circle(16, 16, 9, outline=rgba(GREEN), width=4)
    elif n == 18:
        c.poly([(16, 4), (28, 26), (4, 26)], fill=white)
        c.poly([(16, 8), (25, 24), (7, 24)], fill=rgba(ORANGE))
    else:
        c.rrect(5, 5, 27, 27, 3, white)
        c.rrect(8, 8, 24, 24, 2, rgba('#4C7BF3'))
    return c.image()


# ---- glyphs (48 x 48, 3-pixel strokes) ----------------------------------------------

def _g_back(c, k):
    c.line([(36, 24), (13, 24)], 3.5, k)
    c.line([(23, 13), (12, 24), (23, 35)], 3.5, k)


def _g_check(c, k):
    c.line([(11, 25), (20, 34), (37, 15)], 4, k)


def _g_plus(c, k):
    c.line([(24, 11), (24, 37)], 3.5, k)
    c.line([(11, 24), (37, 24)], 3.5, k)


def _g_minus(c, k):
    c.line([(11, 24), (37, 24)], 3.5, k)


def _g_gear(c, k):
    for i in range(8):
        a = math.radians(i * 45)
        c.line([(24 + 11 * math.cos(a), 24 + 11 * math.sin(a)),
                (24 + 17 * math.cos(a), 24 + 17 * math.sin(a))], 6, k, caps=False)
    c.circle(24, 24, 12.5, fill=k)
    c.circle(24, 24, 5, fill=CLEAR)


def _g_trash(c, k):
    c.line([(11, 14), (37, 14)], 3, k)
    c.line([(19, 14), (19, 9), (29, 9), (29, 14)], 3, k)
    c.poly([(15, 18), (17, 39), (31, 39), (33, 18)], outline=k, width=3)
    c.line([(21, 23), (21, 34)], 2.5, k)
    c.line([(27, 23), (27, 34)], 2.5, k)


def _g_undo(c, k):
    c.arc(26, 27, 11, 180, 420, 3.5, k)
    c.poly([(8.5, 23), (21, 23), (14.5, 32)], fill=k)


def _g_play(c, k):
    c.poly([(16, 11), (16, 37), (37, 24)], fill=k)


def _g_stop(c, k):
    c.rrect(14, 14, 34, 34, 3, k)


def _g_pencil(c, k):
    c.line([(17, 31), (32, 16)], 8, k, caps=False)
    c.poly([(11, 37), (13, 29), (19, 35)], fill=k)
    c.line([(30, 12), (36, 18)], 3, k)


def _g_eraser(c, k):
    c.poly([(10, 30), (25, 15), (37, 27), (22, 42)], outline=k, width=3)
    c.poly([(10, 30), (17, 23), (29, 35), (22, 42)], fill=k)
    c.line([(24, 41), (39, 41)], 3, k)


def _g_eye(c, k):
    c.arc(24, 36, 20, 217, 323, 3, k)
    c.arc(24, 12, 20, 37, 143, 3, k)
    c.circle(24, 24, 6, fill=k)


def _g_bucket(c, k):
    c.poly([(12, 22), (25, 10), (37, 22), (25, 34)], outline=k, width=3)
    c.poly([(12, 22), (37, 22), (25, 34)], fill=k)
    c.circle(38, 33, 3.5, fill=k)


def _g_copy(c, k):
    c.rrect(18, 9, 37, 31, 3, k)
    c.rrect(21, 12, 34, 28, 1, CLEAR)
    c.rrect(11, 16, 30, 38, 3, k)
    c.rrect(14, 19, 27, 35, 1, CLEAR)


def _g_paste(c, k):
    c.rrect(12, 12, 36, 40, 3, k)
    c.rrect(15, 15, 33, 37, 1, CLEAR)
    c.rrect(18, 8, 30, 16, 2, k)
    c.line([(19, 24), (29, 24)], 2.5, k)
    c.line([(19, 30), (29, 30)], 2.5, k)


def _g_cut(c, k):
    c.circle(16, 34, 5, outline=k, width=3)
    c.circle(32, 34, 5, outline=k, width=3)
    c.line([(19, 30), (32, 10)], 3, k)
    c.line([(29, 30), (16, 10)], 3, k)


def _g_grid(c, k):
    c.poly([(10, 10), (38, 10), (38, 38), (10, 38)], outline=k, width=3)
    for v in (19.3, 28.7):
        c.line([(v, 10), (v, 38)], 2.5, k, caps=False)
        c.line([(10, v), (38, v)], 2.5, k, caps=False)


def _g_layers(c, k, level=None):
    c.poly([(24, 9), (39, 17), (24, 25), (9, 17)],
           fill=k if level in (None, 3) else None, outline=k, width=3)
    c.line([(9, 24), (24, 32), (39, 24)], 3, k)
    c.line([(9, 31), (24, 39), (39, 31)], 3, k)
    if level == 2:
        c.poly([(9, 24), (24, 32), (39, 24), (24, 16)], fill=k)
    if level == 1:
        c.poly([(9, 31), (24, 39), (39, 31), (24, 23)], fill=k)


def _g_zoom(c, k):
    c.circle(21, 21, 10, outline=k, width=3)
    c.line([(29, 29), (37, 37)], 4.5, k)


def _g_close(c, k):
    c.line([(14, 14), (34, 34)], 3.5, k)
    c.line([(34, 14), (14, 34)], 3.5, k)


def _g_chain(c, k):
    c.d.rounded_rectangle(c.box(7, 17, 28, 31), radius=c.s(7), outline=k, width=int(c.s(3)))
    c.d.rounded_rectangle(c.box(20, 17, 41, 31), radius=c.s(7), outline=k, width=int(c.s(3)))


def _g_fullscreen(c, k):
    for (x, y, dx, dy) in ((10, 10, 1, 1), (38, 10, -1, 1), (10, 38, 1, -1), (38, 38, -1, -1)):
        c.line([(x + 9 * dx, y), (x, y), (x, y + 9 * dy)], 3, k)


def _g_more(c, k):
    for x in (13, 24, 35):
        c.circle(x, 24, 3.5, fill=k)


def _g_up(c, k):
    c.line([(13, 30), (24, 18), (35, 30)], 3.5, k)


def _g_down(c, k):
    c.line([(13, 18), (24, 30), (35, 18)], 3.5, k)


def _g_left(c, k):
    c.line([(29, 13), (18, 24), (29, 35)], 3.5, k)


def _g_right(c, k):
    c.line([(19, 13), (30, 24), (19, 35)], 3.5, k)


def _g_image(c, k):
    c.poly([(9, 12), (39, 12), (39, 36), (9, 36)], outline=k, width=3)
    c.poly([(12, 34), (20, 23), (26, 30), (30, 26), (37, 34)], fill=k)
    c.circle(31, 19, 3, fill=k)


def _g_lock(c, k):
    c.arc(24, 20, 8, 180, 360, 3, k)
    c.line([(16, 20), (16, 23)], 3, k, caps=False)
    c.line([(32, 20), (32, 23)], 3, k, caps=False)
    c.rrect(13, 22, 35, 39, 3, k)


def _g_flag(c, k):
    c.line([(14, 9), (14, 40)], 3, k)
    c.poly([(14, 9), (36, 15), (14, 23)], fill=k)


def _g_event(c, k):
    c.poly([(27, 7), (13, 27), (23, 27), (20, 41), (35, 20), (25, 20)], fill=k)


def _g_list(c, k):
    for y in (14, 24, 34):
        c.circle(12, y, 2.5, fill=k)
        c.line([(19, y), (37, y)], 3, k)


GLYPHS = {
    'back': _g_back, 'check': _g_check, 'plus': _g_plus, 'minus': _g_minus, 'gear': _g_gear,
    'trash': _g_trash, 'undo': _g_undo, 'play': _g_play, 'stop': _g_stop,
    'pencil': _g_pencil, 'eraser': _g_eraser, 'eye': _g_eye, 'bucket': _g_bucket,
    'copy': _g_copy, 'paste': _g_paste, 'cut': _g_cut, 'grid': _g_grid, 'layers': _g_layers,
    'layer1': lambda c, k: _g_layers(c, k, 1), 'layer2': lambda c, k: _g_layers(c, k, 2),
    'layer3': lambda c, k: _g_layers(c, k, 3),
    'zoom': _g_zoom, 'close': _g_close, 'chain': _g_chain, 'fullscreen': _g_fullscreen,
    'more': _g_more, 'up': _g_up, 'down': _g_down, 'left': _g_left, 'right': _g_right, 'image': _g_image, 'lock': _g_lock,
    'flag': _g_flag, 'event': _g_event, 'list': _g_list,
}
GLYPH_COLORS = {'w': '#FFFFFF', 'd': INK, 'o': ORANGE}


def glyph(name, color, size=48):
    c = Canvas(48, 48)
    GLYPHS[name](c, rgba(color))
    img = c.image()
    return img if size == 48 else img.resize((size, size), Image.LANCZOS)



# ---- route step icons (48 x 48, white on the tool bar), one per step code -----------

def _arrow(c, k, d):
    """A bold arrow pointing d (0 down, 1 left, 2 right, 3 up)."""
    pts = {0: [(24, 8), (24, 36)], 1: [(40, 24), (12, 24)], 2: [(8, 24), (36, 24)], 3: [(24, 40), (24, 12)]}[d]
    c.line(pts, 4, k)
    head = {0: [(13, 27), (24, 40), (35, 27)], 1: [(21, 13), (8, 24), (21, 35)],
            2: [(27, 13), (40, 24), (27, 35)], 3: [(13, 21), (24, 8), (35, 21)]}[d]
    c.poly(head, fill=k)


def _face(c, k, d, cx=24, cy=24):
    """A head (ring) with a solid wedge on the side it looks to."""
    c.circle(cx, cy, 11, outline=k, width=3)
    tip = {0: (cx, cy + 19), 1: (cx - 19, cy), 2: (cx + 19, cy), 3: (cx, cy - 19)}[d]
    base = {0: [(cx - 7, cy + 12), (cx + 7, cy + 12)], 1: [(cx - 12, cy - 7), (cx - 12, cy + 7)],
            2: [(cx + 12, cy - 7), (cx + 12, cy + 7)], 3: [(cx - 7, cy - 12), (cx + 7, cy - 12)]}[d]
    c.poly([base[0], tip, base[1]], fill=k)
    c.circle(cx, cy, 4, fill=k)


def _turn(c, k, start, end, tip, head):
    c.arc(24, 24, 14, start, end, 4, k)
    c.poly(head, fill=k)
    c.circle(tip[0], tip[1], 2, fill=k)


def _star(c, k, cx, cy, r):
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy - rr * math.sin(a)))
    c.poly(pts, fill=k)


def _gauge(c, k, level):
    """A speedometer whose needle stands at level 1..5."""
    c.arc(24, 30, 17, 180, 360, 3.5, k)
    for i in range(5):
        a = math.pi - i * math.pi / 4
        c.line([(24 + 12 * math.cos(a), 30 - 12 * math.sin(a)), (24 + 15 * math.cos(a), 30 - 15 * math.sin(a))], 2, k)
    a = math.pi - (level - 1) * math.pi / 4
    c.line([(24, 30), (24 + 13 * math.cos(a), 30 - 13 * math.sin(a))], 3.5, k)
    c.circle(24, 30, 3.5, fill=k)
    for i in range(level):
        c.circle(8 + i * 8, 42, 2.5, fill=k)


def _bars(c, k, level):
    """Five bars, the first `level` of them filled: how often the mover acts."""
    for i in range(5):
        x0, top = 7 + i * 7.5, 36 - i * 6
        if i < level:
            c.rrect(x0, top, x0 + 5, 40, 1.5, k)
        else:
            c.rrect(x0, top, x0 + 5, 40, 1.5, (k[0], k[1], k[2], 70))
    c.circle(40, 10, 5, outline=k, width=2.5)
    c.line([(40, 10), (40, 7)], 2, k)
    c.line([(40, 10), (42.5, 11.5)], 2, k)


def move_icon(code, color='#FFFFFF'):
    c = Canvas(48, 48)
    k = rgba(color)
    if code <= 3:
        _arrow(c, k, code)
    elif code <= 7:
        _face(c, k, code - 4)
    elif code == 8:  # a quarter turn to the left, seen from above: anticlockwise
        _turn(c, k, 270, 180, (24, 10), [(30, 3), (19, 10), (30, 17)])
    elif code == 9:
        _turn(c, k, 0, 270, (24, 10), [(18, 3), (29, 10), (18, 17)])
    elif code == 10:
        c.arc(24, 22, 12, 180, 360, 4, k)
        c.line([(12, 22), (12, 38)], 4, k)
        c.line([(36, 22), (36, 32)], 4, k, caps=False)
        c.poly([(29, 31), (36, 42), (43, 31)], fill=k)
    elif code == 11:
        c.arc(24, 24, 15, 30, 330, 3.5, k)
        c.poly([(35, 27), (42, 17), (45, 30)], fill=k)
        c.circle(24, 17, 4.5, outline=k, width=2.5)
        c.line([(24, 23), (24, 27)], 2.5, k)
        c.circle(24, 32, 2, fill=k)
    elif code in (12, 13):  # towards, away from the hero (the star)
        _star(c, k, 36, 12, 9)
        if code == 12:
            c.line([(8, 40), (24, 24)], 4, k)
            c.poly([(17, 21), (28, 20), (27, 31)], fill=k)
        else:
            c.line([(24, 24), (10, 38)], 4, k)
            c.poly([(6, 31), (6, 42), (17, 42)], fill=k)
    elif code in (14, 15):
        _star(c, k, 38, 10, 8)
        c.circle(18, 30, 10, outline=k, width=3)
        c.circle(18, 30, 3.5, fill=k)
        if code == 14:
            c.poly([(23, 19), (31, 17), (29, 25)], fill=k)
        else:
            c.poly([(13, 41), (5, 43), (7, 35)], fill=k)
    elif code == 16:  # one step forward: the way it faces
        c.line([(10, 40), (38, 40)], 3, k)
        c.line([(24, 34), (24, 16)], 4, k)
        c.poly([(14, 19), (24, 6), (34, 19)], fill=k)
    elif code == 17:
        c.line([(10, 8), (38, 8)], 3, k)
        c.line([(24, 14), (24, 32)], 4, k)
        c.poly([(14, 29), (24, 42), (34, 29)], fill=k)
    elif code == 18:  # a die: at random
        c.poly([(9, 9), (39, 9), (39, 39), (9, 39)], outline=k, width=3)
        for x, y in ((17, 17), (31, 17), (24, 24), (17, 31), (31, 31)):
            c.circle(x, y, 3, fill=k)
    elif code <= 23:
        _gauge(c, k, code - 18)
    elif code <= 28:
        _bars(c, k, code - 23)
    else:  # the jump: a leap over a cell
        c.arc(24, 30, 15, 180, 345, 3.5, k)
        c.poly([(33, 31), (45, 28), (38, 40)], fill=k)
        c.line([(6, 42), (42, 42)], 3, k)
        c.circle(9, 30, 3, fill=k)
    return c.image()


# ---- game pieces --------------------------------------------------------------------

WIN, WIN_BORDER, WIN_SEL, GOLD = '#1B2440', '#C9D6FF', '#3B4C86', '#FFD66B'


def game_glyph(name):
    c = Canvas(48, 48)
    k = rgba('#FFFFFF')
    if name == 'menu':
        for y in (14, 24, 34):
            c.line([(12, y), (36, y)], 4, k)
    elif name == 'fire':           # the action button: a burst
        pts = []
        for i in range(16):
            r = 17 if i % 2 == 0 else 8
            a = math.radians(i * 22.5 - 90)
            pts.append((24 + r * math.cos(a), 24 + r * math.sin(a)))
        c.poly(pts, fill=k)
    elif name == 'close':
        _g_close(c, k)
    elif name == 'qube':
        c.poly([(24, 8), (39, 16), (39, 32), (24, 40), (9, 32), (9, 16)], outline=k, width=3)
        c.line([(9, 16), (24, 24), (39, 16)], 3, k)
        c.line([(24, 24), (24, 40)], 3, k)
    elif name == 'tri':
        c.poly([(24, 9), (40, 37), (8, 37)], outline=k, width=3.5)
    elif name == 'var':
        c.poly([(24, 8), (40, 24), (24, 40), (8, 24)], outline=k, width=3.5)
        c.circle(24, 24, 4, fill=k)
    elif name in GLYPHS:
        GLYPHS[name](c, k)
    return c.image()


def ring(size, r_out, width, color):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2, r_out, outline=color, width=width)
    return c.image()


def disc(size, r, color, border=None, bw=0):
    c = Canvas(size, size)
    if border:
        c.circle(size / 2, size / 2, r, fill=border)
        c.circle(size / 2, size / 2, r - bw, fill=color)
    else:
        c.circle(size / 2, size / 2, r, fill=color)
    return c.image()


def tail():
    c = Canvas(32, 32)
    c.poly([(4, 0), (28, 0), (10, 30)], fill=rgba(WIN_BORDER))
    c.poly([(8, 0), (24, 0), (11, 25)], fill=rgba(WIN, 0.88))
    return c.image()


def cursor():
    c = Canvas(32, 32)
    c.poly([(8, 6), (26, 16), (8, 26)], fill=rgba(GOLD))
    return c.image()


# ---- atlases ------------------------------------------------------------------------

def editor_sprites():
    """(name, image, slice) in packing order."""
    out = []
    S = lambda name, img, sl=None: out.append((name, img, sl))
    for name, fill, down in (('orange', ORANGE, ORANGE_D), ('green', GREEN, GREEN_D),
                             ('red', RED, RED_D)):
        S('btn_' + name, nine(48, 48, 12, rgba(fill)), [16, 16, 16, 16])
        S('btn_%s_down' % name, nine(48, 48, 12, rgba(down)), [16, 16, 16, 16])
    S('btn_plain', nine(48, 48, 12, rgba('#FFFFFF'), rgba(BORDER), 2), [16, 16, 16, 16])
    S('btn_plain_down', nine(48, 48, 12, rgba(PRESSED), rgba(BORDER), 2), [16, 16, 16, 16])
    S('btn_bar_down', nine(48, 48, 12, rgba('#FFFFFF', 0.18)), [16, 16, 16, 16])
    S('input', nine(48, 48, 12, rgba('#FFFFFF'), rgba(BORDER), 2), [16, 16, 16, 16])
    S('input_focus', nine(48, 48, 12, rgba('#FFFFFF'), rgba(ORANGE), 2), [16, 16, 16, 16])
    S('card', nine(64, 64, 16, rgba('#FFFFFF')), [24, 24, 24, 24])
    # a 600-wide card centred in a 720-wide item: 60 clear pixels on each side
    S('card_dialog', nine(168, 168, 16, rgba('#FFFFFF'), margin=60), [80, 80, 80, 80])
    S('card_shadow', shadow_card(80, 80, 12, 10), [28, 28, 28, 28])
    S('card_dark', nine(64, 64, 16, rgba(BAR, 0.9)), [24, 24, 24, 24])
    S('pill', nine(64, 64, 28, rgba('#000000', 0.75)), [30, 30, 30, 30])
    S('row', row_bg(rgba('#FFFFFF')), [4, 4, 4, 4])
    S('row_down', row_bg(rgba(PRESSED)), [4, 4, 4, 4])
    S('track', nine(16, 16, 6, rgba(DIVIDER)), [7, 7, 7, 7])
    S('track_dark', nine(16, 16, 6, rgba('#4A5068')), [7, 7, 7, 7])
    S('fill_orange', nine(16, 16, 6, rgba(ORANGE)), [7, 7, 7, 7])
    S('check_off', check_box(False))
    S('check_on', check_box(True))
    S('radio_off', radio(False))
    S('radio_on', radio(True))
    S('switch_off', switch(False))
    S('switch_on', switch(True))
    S('grip', grip())
    S('press_circle', press_circle())
    S('tri_down_d', triangle(INK))
    S('tri_down_o', triangle(ORANGE))
    S('tri_up_d', triangle(INK, up=True))
    S('dot', dot(RED))
    S('white', Image.new('RGBA', (8, 8), (255, 255, 255, 255)))
    S('char_default', default_character())
    for i in range(8):
        S('loading_%d' % i, loading_frame(i))
    for n in range(20):
        S('pass_%d' % n, pass_icon(n))
    for g in GLYPHS:
        for suffix, col in GLYPH_COLORS.items():
            S('g_%s_%s' % (g, suffix), glyph(g, col))
    # Borders alone, drawn over what an input holds, and a borderless pressed
    # fill for buttons inside such a frame (appended: earlier cells keep their place).
    S('input_frame', nine(48, 48, 12, CLEAR, rgba(BORDER), 2), [16, 16, 16, 16])
    S('input_frame_focus', nine(48, 48, 12, CLEAR, rgba(ORANGE), 2), [16, 16, 16, 16])
    S('btn_flat_down', nine(48, 48, 12, rgba(PRESSED)), [16, 16, 16, 16])
    for code in range(30):
        S('mv_%d' % code, move_icon(code))
    return out


def pack(sprites, width, pad=2):
    """Shelf packing in the given order; returns (atlas image, {name: rect})."""
    x = y = shelf = 0
    rects = {}
    for name, img, _ in sprites:
        w, h = img.size
        if x + w + pad > width:
            x, y, shelf = 0, y + shelf + pad, 0
        rects[name] = [x + pad, y + pad, w, h]
        x += w + pad
        shelf = max(shelf, h)
    height = -(-(y + shelf + 2 * pad) // 64) * 64
    atlas = Image.new('RGBA', (width, height), CLEAR)
    for name, img, _ in sprites:
        r = rects[name]
        atlas.paste(img, (r[0], r[1]))
    return atlas, rects


# Fixed cells of the game atlas (x, y, w, h, slice). A project's Skin.png is this image
# repainted cell by cell, so these never move; new sprites go into free space.
GAME_CELLS = {
    'win': (0, 0, 64, 64, [16, 16, 16, 16]),
    'win_sel': (64, 0, 64, 64, [16, 16, 16, 16]),
    'btn': (128, 0, 64, 64, [16, 16, 16, 16]),
    'btn_down': (192, 0, 64, 64, [16, 16, 16, 16]),
    'input': (256, 0, 64, 64, [16, 16, 16, 16]),
    'hp_track': (320, 0, 32, 32, [8, 8, 8, 8]),
    'hp_fill': (352, 0, 32, 32, [8, 8, 8, 8]),
    'tail': (384, 0, 32, 32, None),
    'cursor': (416, 0, 32, 32, None),
    'white': (448, 0, 8, 8, None),
    'switch_off': (0, 64, 96, 48, None),
    'switch_on': (96, 64, 96, 48, None),
    'check_off': (192, 64, 48, 48, None),
    'check_on': (240, 64, 48, 48, None),
    'tag': (288, 64, 64, 48, [16, 16, 16, 16]),
    'tag_on': (352, 64, 64, 48, [16, 16, 16, 16]),
    'joy_ring': (0, 128, 224, 224, None),
    'joy_thumb': (224, 128, 96, 96, None),
    'action': (320, 128, 128, 128, None),
    'g_menu': (0, 352, 48, 48, None), 'g_fire': (48, 352, 48, 48, None),
    'g_close': (96, 352, 48, 48, None), 'g_qube': (144, 352, 48, 48, None),
    'g_tri': (192, 352, 48, 48, None), 'g_var': (240, 352, 48, 48, None),
    'g_plus': (288, 352, 48, 48, None), 'g_minus': (336, 352, 48, 48, None),
    'g_check': (384, 352, 48, 48, None), 'g_back': (432, 352, 48, 48, None),
}
GAME_SIZE = (512, 512)


def game_images():
    win = lambda fill, a=0.88: nine(64, 64, 10, rgba(fill, a), rgba(WIN_BORDER), 2)
    imgs = {
        'win': win(WIN),
        'win_sel': nine(64, 64, 8, rgba(WIN_SEL)),
        'btn': nine(64, 64, 10, rgba('#2B3A6B', 0.92), rgba(WIN_BORDER), 2),
        'btn_down': nine(64, 64, 10, rgba(WIN_SEL), rgba(GOLD), 2),
        'input': nine(64, 64, 8, rgba('#0F1630', 0.9), rgba(WIN_BORDER), 2),
        'hp_track': nine(32, 32, 4, rgba('#2A2A2A')),
        'hp_fill': nine(32, 32, 4, rgba(RED)),
        'tail': tail(),
        'cursor': cursor(),
        'white': Image.new('RGBA', (8, 8), (255, 255, 255, 255)),
        'switch_off': switch(False, 96, 48, GOLD, '#4A5068'),
        'switch_on': switch(True, 96, 48, GOLD, '#4A5068'),
        'check_off': _game_check(False),
        'check_on': _game_check(True),
        'tag': nine(64, 48, 10, rgba('#2B3A6B', 0.92), rgba(WIN_BORDER), 2),
        'tag_on': nine(64, 48, 10, rgba(WIN_SEL), rgba(GOLD), 2),
        'joy_ring': ring(224, 108, 10, rgba('#FFFFFF', 0.35)),
        'joy_thumb': disc(96, 46, rgba('#FFFFFF', 0.6)),
        'action': disc(128, 60, rgba('#FFFFFF', 0.45)),
    }
    for g in ('menu', 'fire', 'close', 'qube', 'tri', 'var', 'plus', 'minus', 'check', 'back'):
        imgs['g_' + g] = game_glyph(g)
    return imgs


def _game_check(on):
    c = Canvas(48, 48)
    c.framed(4, 4, 44, 44, 8, rgba('#0F1630'), rgba(WIN_BORDER), 2)
    if on:
        c.line([(13, 24), (21, 32), (35, 16)], 4, rgba(GOLD))
    return c.image()


def write_sprites(package, table):
    doc = uigen.load_package(package) or uigen.new_package(package)
    sprites = doc.setdefault('sprites', {})
    for name, spr in table.items():
        sprites[name] = spr
    kept = [n for n in sprites if n not in table]
    if kept:
        print('%s: kept hand-made sprites %s' % (package, ', '.join(kept)))
    uigen.save_package(package, doc)


def main():
    os.makedirs(UI_DIR, exist_ok=True)
    sprites = editor_sprites()
    atlas, rects = pack(sprites, 1024)
    atlas.save(os.path.join(UI_DIR, 'EventEditor@atlas0.png'), optimize=True)
    table = {}
    for name, _, sl in sprites:
        table[name] = {'atlas': 'atlas0', 'rect': rects[name]}
        if sl:
            table[name]['slice'] = sl
    write_sprites('EventEditor', table)
    print('EventEditor@atlas0.png %dx%d, %d sprites' % (atlas.size + (len(table),)))

    imgs = game_images()
    atlas = Image.new('RGBA', GAME_SIZE, CLEAR)
    table = {}
    for name, (x, y, w, h, sl) in GAME_CELLS.items():
        img = imgs[name]
        if img.size != (w, h):
            raise SystemExit('cell %s is %dx%d, drawn %dx%d' % ((name, w, h) + img.size))
        atlas.paste(img, (x, y))
        table[name] = {'atlas': 'atlas0', 'rect': [x, y, w, h]}
        if sl:
            table[name]['slice'] = sl
    path = os.path.join(UI_DIR, 'RunUI@atlas0.png')
    atlas.save(path, optimize=True)
    write_sprites('RunUI', table)
    os.makedirs(os.path.dirname(SKIN), exist_ok=True)
    shutil.copyfile(path, SKIN)
    print('RunUI@atlas0.png %dx%d, %d sprites; copied to %s'
          % (GAME_SIZE + (len(table), os.path.relpath(SKIN, ROOT))))


if __name__ == '__main__':
    main()
