#!/usr/bin/python3
"""Renders the emoji package "UI/EmojiRes" once; the results are committed.

    /usr/bin/python3 tools/render_emoji.py

Needs Debian's fonts-noto-color-emoji and python3-pil. Draws U+1F600 to U+1F636 with the
colour font at 109 pixels (the only size its colour bitmaps exist at), scales each to
64 x 64 and packs them into resources/UI/EmojiRes@atlas0.png, then writes
resources/UI/EmojiRes.json with one image item per code point, named by its lower-case
hexadecimal value ("1f600").
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
UI_DIR = os.path.join(ROOT, 'resources', 'UI')
FONT = '/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf'
FIRST, LAST = 0x1F600, 0x1F636
CELL = 64
COLUMNS = 8
PACKAGE = {'name': 'EmojiRes', 'id': 'emj0r3s1'}

sys.path.insert(0, HERE)
import uigen  # noqa: E402


def render(cp, font):
    canvas = Image.new('RGBA', (160, 160), (0, 0, 0, 0))
    ImageDraw.Draw(canvas).text((8, 8), chr(cp), font=font, embedded_color=True)
    box = canvas.getbbox()
    if box is None:
        raise SystemExit('U+%X rendered empty' % cp)
    glyph = canvas.crop(box)
    # keep the aspect ratio, centre in the cell
    scale = CELL / max(glyph.size)
    w, h = max(1, round(glyph.size[0] * scale)), max(1, round(glyph.size[1] * scale))
    glyph = glyph.resize((w, h), Image.LANCZOS)
    cell = Image.new('RGBA', (CELL, CELL), (0, 0, 0, 0))
    cell.paste(glyph, ((CELL - w) // 2, (CELL - h) // 2))
    return cell


def main():
    font = ImageFont.truetype(FONT, 109)
    count = LAST - FIRST + 1
    rows = -(-count // COLUMNS)
    atlas = Image.new('RGBA', (COLUMNS * CELL, rows * CELL), (0, 0, 0, 0))
    doc = {'name': PACKAGE['name'], 'id': PACKAGE['id'], 'atlases': ['atlas0'],
           'sprites': {}, 'styles': {}, 'items': []}
    for i, cp in enumerate(range(FIRST, LAST + 1)):
        x, y = (i % COLUMNS) * CELL, (i // COLUMNS) * CELL
        atlas.paste(render(cp, font), (x, y))
        name = '%x' % cp
        doc['sprites'][name] = {'atlas': 'atlas0', 'rect': [x, y, CELL, CELL]}
        # ids: "e" and the position from U+1F600, four digits
        doc['items'].append({'id': 'e%04d' % i, 'name': name, 'kind': 'image',
                             'size': [CELL, CELL], 'sprite': name})
    os.makedirs(UI_DIR, exist_ok=True)
    atlas.save(os.path.join(UI_DIR, 'EmojiRes@atlas0.png'), optimize=True)
    path = os.path.join(UI_DIR, 'EmojiRes.json')
    with open(path + '.tmp', 'w', encoding='utf-8') as f:
        f.write(uigen.dump_package(doc))
    os.replace(path + '.tmp', path)
    print('EmojiRes: %d items, atlas %dx%d' % ((count,) + atlas.size))


if __name__ == '__main__':
    main()
