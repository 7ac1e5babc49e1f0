#!/usr/bin/python3
"""Draws the built-in images that the editor and the game load by name.

    /usr/bin/python3 tools/draw_builtin_images.py

Writes resources/<name>.png for each image below; the engine's resources load
them by name (eng::Resources::LoadTexture("MapGrid")). The output is committed,
so the build needs no Python.

Shapes are drawn at four times the size and scaled down, so edges are smooth,
except where a hard pixel edge is wanted (the grid cell, the empty tileset).
"""
import math
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
OUT = os.path.join(ROOT, 'resources')
SS = 4

ORANGE = (0xFF, 0x8A, 0x3D, 255)
WHITE = (255, 255, 255, 255)
DARK = (0x2D, 0x31, 0x42, 255)
GREEN = (0x3D, 0xBE, 0x7A, 255)


def smooth(size, draw_fn):
    """An image drawn by draw_fn(draw, scale) at SS times the size, scaled down."""
    w, h = size
    big = Image.new('RGBA', (w * SS, h * SS), (0, 0, 0, 0))
    draw_fn(ImageDraw.Draw(big), SS)
    return big.resize((w, h), Image.LANCZOS)


def empty_tileset():
    # 8 x 8 tiles of 32 pixels, every one transparent: the eraser in the palette.
    return Image.new('RGBA', (256, 256), (0, 0, 0, 0))


def quad():
    # A plain white square: the unit quad's texture is replaced by its material's.
    return Image.new('RGBA', (32, 32), WHITE)


def select_box():
    # One cell: a 2-pixel orange frame with a faint fill; the box is scaled to its size in cells.
    img = Image.new('RGBA', (32, 32), (0xFF, 0x8A, 0x3D, 40))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 31, 31], outline=ORANGE, width=2)
    return img


def map_grid():
    # One grid cell to tile: a 1-pixel line on its left and top edges.
    img = Image.new('RGBA', (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    line = (255, 255, 255, 110)
    d.line([0, 0, 31, 0], fill=line)
    d.line([0, 0, 0, 31], fill=line)
    return img


def event_sprite_tile():
    # The plate behind an event's icon: a dark rounded square with a light rim.
    def fn(d, s):
        d.rounded_rectangle([1 * s, 1 * s, 31 * s - 1, 31 * s - 1], radius=5 * s,
                            fill=(0x2D, 0x31, 0x42, 150), outline=(255, 255, 255, 200), width=2 * s)
    return smooth((32, 32), fn)


def empty_sprite():
    # An event without a graphic: a dashed rounded frame around a small cross.
    def fn(d, s):
        col = (255, 255, 255, 220)
        d.rounded_rectangle([2 * s, 2 * s, 30 * s, 30 * s], radius=5 * s, fill=(0, 0, 0, 70))
        # dashes along each side
        for i in range(4):
            a = 6 + i * 6
            for (x0, y0, x1, y1) in ((a, 2, a + 3, 2), (a, 30, a + 3, 30), (2, a, 2, a + 3), (30, a, 30, a + 3)):
                d.line([x0 * s, y0 * s, x1 * s, y1 * s], fill=col, width=2 * s)
        d.line([12 * s, 12 * s, 20 * s, 20 * s], fill=col, width=2 * s)
        d.line([20 * s, 12 * s, 12 * s, 20 * s], fill=col, width=2 * s)
    return smooth((32, 32), fn)


def hero_sprite():
    # The game's start point: a green disc with a white flag.
    def fn(d, s):
        d.ellipse([2 * s, 2 * s, 30 * s, 30 * s], fill=GREEN, outline=WHITE, width=2 * s)
        d.line([12 * s, 8 * s, 12 * s, 24 * s], fill=WHITE, width=2 * s)
        d.polygon([(13 * s, 8 * s), (23 * s, 11.5 * s), (13 * s, 15 * s)], fill=WHITE)
    return smooth((32, 32), fn)


def circle():
    # The painting brush: a white disc filling 64 x 64 whose alpha falls from 1
    # to 0 over the outer 2 pixels (measured from each pixel's centre).
    img = Image.new('RGBA', (64, 64), (255, 255, 255, 0))
    px = img.load()
    c, r, edge = 32.0, 32.0, 2.0
    for y in range(64):
        for x in range(64):
            dist = math.hypot(x + 0.5 - c, y + 0.5 - c)
            a = min(1.0, max(0.0, (r - dist) / edge))
            px[x, y] = (255, 255, 255, int(round(a * 255)))
    return img


IMAGES = {
    'EmptyTileset': empty_tileset,
    'Quad': quad,
    'SelectBox': select_box,
    'MapGrid': map_grid,
    'EventSpriteTile': event_sprite_tile,
    'emptysprite': empty_sprite,
    'herosprite': hero_sprite,
    'circle': circle,
}


def main():
    for name, fn in IMAGES.items():
        path = os.path.join(OUT, name + '.png')
        fn().save(path, optimize=True)
        print('wrote', os.path.relpath(path, ROOT))


if __name__ == '__main__':
    main()
