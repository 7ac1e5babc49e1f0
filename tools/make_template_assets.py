#!/usr/bin/python3
"""Draws the images and writes the sounds of the template project, assets/NewProject.

    /usr/bin/python3 tools/make_template_assets.py

Images (python3-pil): the tileset image/tileset/Outside.png (256 pixels wide, 8 tiles of
32 pixels a row, in the order of the tile ids of tools/template/make_template.cpp), the
character sheets image/character/Hero.png, Villager.png and Monster.png (4 by 4 cells of
32 by 48: rows face down, left, right, up), the icon sheet image/system/IconSet.png
(32-pixel cells, 16 a row), the animation sheet image/animation/Slash.png (192-pixel
cells), the title and game-over pictures, icon/icon.png and splash/splash.png.
Sounds (the standard library's wave module): short 16-bit mono WAV files in audio/SE/
and audio/BGM/. The skin, image/system/Skin.png, comes from tools/draw_atlas.py.

The output is deterministic, so running the script again changes no committed file.
The data files come from the quillora-make-template tool.
"""
import math
import os
import random
import struct
import wave

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(os.path.dirname(HERE), 'assets', 'NewProject')
T = 32
SS = 4  # supersampling for the round shapes


def out(rel):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def save(img, rel):
    img.save(out(rel), optimize=True)


def noise_fill(d, x0, y0, base, spread, rng, count=40, size=2):
    d.rectangle([x0, y0, x0 + T - 1, y0 + T - 1], fill=base)
    for _ in range(count):
        x = x0 + rng.randrange(T - size + 1)
        y = y0 + rng.randrange(T - size + 1)
        k = rng.randint(-spread, spread)
        c = tuple(max(0, min(255, v + k)) for v in base[:3]) + (255,)
        d.rectangle([x, y, x + size - 1, y + size - 1], fill=c)


# ---- tileset ------------------------------------------------------------------------
# Row 0: ground, grass, flowers, path, sand, water, deep water, bridge.
# Row 1: wall top, wall, fence, rock, tree top, tree trunk, bush, sign.
# Row 2: roof left, roof middle, roof right, house wall, door, window, chest, stump.

def tileset():
    rng = random.Random(7)
    img = Image.new('RGBA', (8 * T, 3 * T), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)

    def at(i):
        return (i % 8) * T, (i // 8) * T

    GRASS = (92, 168, 72, 255)
    noise_fill(d, *at(0), (150, 112, 72, 255), 18, rng)             # ground
    noise_fill(d, *at(1), GRASS, 16, rng, 60)                        # grass
    x, y = at(2)                                                     # flowers (transparent)
    for fx, fy, col in [(6, 8, (240, 80, 90)), (20, 6, (250, 220, 70)), (12, 20, (250, 250, 250)),
                        (25, 22, (240, 120, 200))]:
        d.line([x + fx + 2, y + fy + 4, x + fx + 2, y + fy + 9], fill=(40, 110, 40, 255), width=1)
        d.ellipse([x + fx, y + fy, x + fx + 4, y + fy + 4], fill=col + (255,))
    noise_fill(d, *at(3), (205, 175, 120, 255), 14, rng)             # path
    noise_fill(d, *at(4), (232, 212, 150, 255), 12, rng)             # sand
    for i, col in [(5, (60, 130, 210, 255)), (6, (34, 86, 170, 255))]:
        x, y = at(i)                                                 # water
        d.rectangle([x, y, x + T - 1, y + T - 1], fill=col)
        for k in range(3):
            yy = y + 6 + k * 10
            d.arc([x + 4 + k * 3, yy, x + 16 + k * 3, yy + 6], 200, 340, fill=(170, 210, 250, 255))
    x, y = at(7)                                                     # bridge (over water)
    d.rectangle([x, y + 2, x + T - 1, y + T - 3], fill=(150, 100, 55, 255))
    for k in range(0, T, 8):
        d.line([x + k, y + 2, x + k, y + T - 3], fill=(105, 68, 35, 255))
    x, y = at(8)                                                     # wall top
    d.rectangle([x, y, x + T - 1, y + T - 1], fill=(150, 150, 158, 255))
    d.rectangle([x, y + T - 6, x + T - 1, y + T - 1], fill=(118, 118, 126, 255))
    x, y = at(9)                                                     # wall
    d.rectangle([x, y, x + T - 1, y + T - 1], fill=(128, 128, 136, 255))
    for row in range(4):
        off = 0 if row % 2 == 0 else 8
        yy = y + row * 8
        d.line([x, yy, x + T - 1, yy], fill=(90, 90, 98, 255))
        for k in range(-8 + off, T, 16):
            d.line([x + max(k, 0), yy, x + max(k, 0), yy + 7], fill=(90, 90, 98, 255))
    x, y = at(10)                                                    # fence
    for k in (4, 24):
        d.rectangle([x + k, y + 8, x + k + 4, y + T - 4], fill=(170, 120, 70, 255))
    for k in (12, 22):
        d.rectangle([x, y + k, x + T - 1, y + k + 3], fill=(150, 100, 55, 255))
    x, y = at(11)                                                    # rock
    d.ellipse([x + 3, y + 8, x + 29, y + 29], fill=(125, 122, 118, 255), outline=(80, 78, 75, 255))
    d.ellipse([x + 9, y + 12, x + 16, y + 17], fill=(165, 162, 158, 255))
    x, y = at(12)                                                    # tree top
    d.ellipse([x + 1, y + 1, x + 30, y + 31], fill=(40, 120, 50, 255), outline=(25, 80, 35, 255))
    d.ellipse([x + 7, y + 6, x + 16, y + 14], fill=(70, 160, 75, 255))
    x, y = at(13)                                                    # tree trunk
    d.ellipse([x + 2, y - 2, x + 29, y + 14], fill=(40, 120, 50, 255))
    d.rectangle([x + 12, y + 10, x + 19, y + 30], fill=(110, 72, 40, 255))
    d.ellipse([x + 6, y + 26, x + 25, y + 31], fill=(0, 0, 0, 70))
    x, y = at(14)                                                    # bush
    d.ellipse([x + 2, y + 10, x + 29, y + 30], fill=(55, 140, 60, 255), outline=(30, 90, 40, 255))
    x, y = at(15)                                                    # sign
    d.rectangle([x + 14, y + 14, x + 17, y + 30], fill=(110, 72, 40, 255))
    d.rectangle([x + 4, y + 4, x + 27, y + 17], fill=(190, 140, 80, 255), outline=(110, 72, 40, 255))
    for k in (8, 12):
        d.line([x + 8, y + k, x + 23, y + k], fill=(110, 72, 40, 255))
    ROOF = (180, 60, 50, 255)
    ROOF_D = (130, 40, 35, 255)
    for i, shape in [(16, 'l'), (17, 'm'), (18, 'r')]:               # roof
        x, y = at(i)
        d.rectangle([x, y, x + T - 1, y + T - 1], fill=ROOF)
        for k in range(4, T, 8):
            d.line([x, y + k, x + T - 1, y + k], fill=ROOF_D)
        if shape == 'l':
            d.rectangle([x, y, x + 3, y + T - 1], fill=ROOF_D)
        if shape == 'r':
            d.rectangle([x + T - 4, y, x + T - 1, y + T - 1], fill=ROOF_D)
    HOUSE = (232, 214, 180, 255)
    for i in (19, 20, 21):                                           # house wall, door, window
        x, y = at(i)
        d.rectangle([x, y, x + T - 1, y + T - 1], fill=HOUSE)
        d.line([x, y + T - 1, x + T - 1, y + T - 1], fill=(160, 140, 110, 255))
    x, y = at(20)
    d.rectangle([x + 8, y + 6, x + 23, y + T - 1], fill=(120, 75, 40, 255), outline=(80, 50, 25, 255))
    d.ellipse([x + 19, y + 18, x + 21, y + 20], fill=(240, 210, 80, 255))
    x, y = at(21)
    d.rectangle([x + 7, y + 7, x + 24, y + 22], fill=(150, 200, 240, 255), outline=(110, 72, 40, 255))
    d.line([x + 16, y + 7, x + 16, y + 22], fill=(110, 72, 40, 255))
    d.line([x + 7, y + 15, x + 24, y + 15], fill=(110, 72, 40, 255))
    x, y = at(22)                                                    # chest
    d.rectangle([x + 5, y + 10, x + 26, y + 27], fill=(160, 100, 45, 255), outline=(90, 55, 25, 255))
    d.line([x + 5, y + 16, x + 26, y + 16], fill=(90, 55, 25, 255))
    d.rectangle([x + 14, y + 14, x + 17, y + 19], fill=(240, 210, 80, 255))
    x, y = at(23)                                                    # stump
    d.ellipse([x + 6, y + 14, x + 25, y + 28], fill=(120, 80, 45, 255))
    d.ellipse([x + 6, y + 10, x + 25, y + 20], fill=(200, 160, 110, 255), outline=(120, 80, 45, 255))
    save(img, 'image/tileset/Outside.png')


# ---- character sheets -------------------------------------------------------------------

def character(rel, body, hair, skin=(250, 214, 180), slime=False):
    """4 by 4 cells of 32 by 48: rows face down, left, right, up; columns step."""
    W, H = 32, 48
    big = Image.new('RGBA', (4 * W * SS, 4 * H * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)

    def box(x0, y0, x1, y1):
        return [x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1]

    for row in range(4):
        for col in range(4):
            ox, oy = col * W, row * H
            bob = 1 if col % 2 == 1 else 0
            step = [0, 2, 0, -2][col]
            d.ellipse(box(ox + 8, oy + 42, ox + 24, oy + 47), fill=(0, 0, 0, 60))
            if slime:
                squash = 2 if col % 2 else 0
                d.ellipse(box(ox + 5 - squash, oy + 24 + squash, ox + 27 + squash, oy + 45), fill=body + (255,),
                          outline=(40, 70, 140, 255), width=SS)
                if row != 3:
                    ex = {0: (11, 18), 1: (8, 14), 2: (15, 21)}[row]
                    for e in ex:
                        d.ellipse(box(ox + e, oy + 31 + squash, ox + e + 3, oy + 35 + squash), fill=(20, 20, 40, 255))
                d.ellipse(box(ox + 10, oy + 27 + squash, ox + 15, oy + 30 + squash), fill=(255, 255, 255, 150))
                continue
            # legs
            d.rectangle(box(ox + 11, oy + 34 - bob, ox + 15, oy + 44 + min(step, 0)), fill=(60, 50, 70, 255))
            d.rectangle(box(ox + 17, oy + 34 - bob, ox + 21, oy + 44 - max(step, 0)), fill=(60, 50, 70, 255))
            # body
            d.rounded_rectangle(box(ox + 8, oy + 22 - bob, ox + 24, oy + 37 - bob), radius=3 * SS, fill=body + (255,))
            # arms swing with the step
            d.rectangle(box(ox + 5, oy + 23 - bob + step, ox + 8, oy + 33 - bob + step), fill=body + (255,))
            d.rectangle(box(ox + 24, oy + 23 - bob - step, ox + 27, oy + 33 - bob - step), fill=body + (255,))
            # head
            d.ellipse(box(ox + 7, oy + 5 - bob, ox + 25, oy + 23 - bob), fill=skin + (255,))
            if row == 3:
                d.ellipse(box(ox + 6, oy + 3 - bob, ox + 26, oy + 21 - bob), fill=hair + (255,))
            else:
                d.chord(box(ox + 6, oy + 3 - bob, ox + 26, oy + 19 - bob), 180, 360, fill=hair + (255,))
                eyes = {0: (12, 19), 1: (9, 14), 2: (18, 23)}[row]
                for e in eyes:
                    d.rectangle(box(ox + e, oy + 14 - bob, ox + e + 2, oy + 17 - bob), fill=(30, 30, 40, 255))
    img = big.resize((4 * W, 4 * H), Image.LANCZOS)
    save(img, rel)


# ---- icons, animation, pictures -----------------------------------------------------------

def iconset():
    """32-pixel cells, 16 a row: herb, potion, seed, sword, cloth, then gems."""
    C = 32
    big = Image.new('RGBA', (16 * C * SS, 2 * C * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)

    def box(i, x0, y0, x1, y1):
        ox, oy = (i % 16) * C, (i // 16) * C
        return [(ox + x0) * SS, (oy + y0) * SS, (ox + x1) * SS - 1, (oy + y1) * SS - 1]

    def pt(i, x, y):
        return ((i % 16) * C + x) * SS, ((i // 16) * C + y) * SS

    d.ellipse(box(0, 6, 10, 26, 28), fill=(70, 160, 70, 255))                      # herb
    d.line([pt(0, 16, 6), pt(0, 16, 28)], fill=(30, 90, 30, 255), width=2 * SS)
    d.rounded_rectangle(box(1, 9, 10, 23, 29), radius=4 * SS, fill=(220, 60, 80, 255))  # potion
    d.rectangle(box(1, 13, 4, 19, 10), fill=(200, 200, 210, 255))
    d.ellipse(box(2, 9, 8, 23, 26), fill=(200, 150, 60, 255), outline=(120, 80, 30, 255), width=SS)  # seed
    d.polygon([pt(3, 24, 4), pt(3, 28, 8), pt(3, 10, 26),
               pt(3, 6, 22)], fill=(200, 140, 80, 255))                 # sword blade
    d.rectangle(box(3, 4, 22, 12, 26), fill=(110, 72, 40, 255))
    d.polygon([pt(4, 8, 6), pt(4, 24, 6), pt(4, 28, 14),
               pt(4, 24, 28), pt(4, 8, 28), pt(4, 4, 14)],
              fill=(190, 170, 130, 255))                                             # cloth
    colours = [(230, 70, 70), (70, 130, 230), (80, 200, 110), (230, 200, 60), (170, 90, 220),
               (240, 140, 50), (60, 200, 210), (240, 240, 240)]
    for k, col in enumerate(colours):                                                # gems
        i = 16 + k
        d.polygon([pt(i, 16, 5), pt(i, 27, 14), pt(i, 16, 28),
                   pt(i, 5, 14)], fill=col + (255,), outline=(40, 40, 40, 255))
    save(big.resize((16 * C, 2 * C), Image.LANCZOS), 'image/system/IconSet.png')


def slash():
    """Three 192-pixel cells of a growing arc."""
    C = 192
    big = Image.new('RGBA', (3 * C * 2, C * 2), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    for k in range(3):
        ox = k * C * 2
        r = 50 + k * 30
        cx, cy = ox + C, C
        for w, a in [(26, 80), (14, 180), (6, 255)]:
            d.arc([cx - r * 2, cy - r * 2, cx + r * 2, cy + r * 2], 200 + k * 10, 330 + k * 10,
                  fill=(255, 240, 200, a), width=w * 2)
    save(big.resize((3 * C, C), Image.LANCZOS), 'image/animation/Slash.png')


def picture(rel, size, top, bottom, title, sub=None):
    w, h = size
    img = Image.new('RGBA', size)
    px = img.load()
    for y in range(h):
        t = y / (h - 1)
        c = tuple(int(top[i] * (1 - t) + bottom[i] * t) for i in range(3)) + (255,)
        for x in range(w):
            px[x, y] = c
    d = ImageDraw.Draw(img)
    # hills
    d.ellipse([-w // 3, h * 2 // 3, w * 2 // 3, h * 4 // 3], fill=(70, 140, 70, 255))
    d.ellipse([w // 3, h * 7 // 10, w * 4 // 3, h * 4 // 3], fill=(50, 115, 60, 255))
    # a banner for the title (pictures carry no text: the game draws its own)
    bw, bh = w * 3 // 4, h // 9
    d.rounded_rectangle([(w - bw) // 2, h // 5, (w + bw) // 2, h // 5 + bh], radius=bh // 4,
                        fill=title + (255,), outline=(255, 255, 255, 255), width=4)
    if sub:
        d.ellipse([w // 2 - sub, h // 2 - sub, w // 2 + sub, h // 2 + sub], fill=(255, 230, 120, 255))
    save(img, rel)


def app_icon():
    S = 192
    big = Image.new('RGBA', (S * SS, S * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.rounded_rectangle([0, 0, S * SS - 1, S * SS - 1], radius=40 * SS, fill=(52, 120, 200, 255))
    d.ellipse([40 * SS, 110 * SS, 152 * SS, 170 * SS], fill=(70, 160, 80, 255))
    d.polygon([(96 * SS, 30 * SS), (120 * SS, 110 * SS), (72 * SS, 110 * SS)], fill=(240, 240, 250, 255))
    d.rectangle([88 * SS, 110 * SS, 104 * SS, 140 * SS], fill=(150, 100, 55, 255))
    d.rectangle([70 * SS, 106 * SS, 122 * SS, 116 * SS], fill=(230, 190, 70, 255))
    save(big.resize((S, S), Image.LANCZOS), 'icon/icon.png')


# ---- sounds -------------------------------------------------------------------------------

RATE = 22050


def tone(rel, parts, volume=9000):
    """parts: (frequency in Hz or 0 for noise, milliseconds, decay per second)."""
    rng = random.Random(3)
    frames = bytearray()
    for freq, ms, decay in parts:
        n = int(RATE * ms / 1000)
        for i in range(n):
            t = i / RATE
            env = math.exp(-t * decay) * min(1.0, i / 40.0)
            s = rng.uniform(-1, 1) if freq == 0 else math.sin(2 * math.pi * freq * t)
            frames += struct.pack('<h', int(volume * env * s))
    with wave.open(out(rel), 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def melody(rel, notes, beat_ms):
    parts = [(440.0 * 2 ** ((n - 69) / 12) if n else 1.0, beat_ms * l, 3.0) for n, l in notes]
    tone(rel, parts, 6000)


def main():
    tileset()
    character('image/character/Hero.png', body=(50, 90, 190), hair=(90, 55, 30))
    character('image/character/Villager.png', body=(90, 150, 80), hair=(60, 60, 60))
    character('image/character/Monster.png', body=(110, 170, 240), hair=(0, 0, 0), slime=True)
    iconset()
    slash()
    picture('image/title/Title.png', (360, 640), (120, 180, 240), (230, 240, 255), (200, 80, 60), sub=40)
    picture('image/over/GameOver.png', (360, 640), (30, 30, 50), (90, 60, 80), (90, 90, 100))
    picture('splash/splash.png', (360, 640), (250, 250, 250), (210, 225, 245), (52, 120, 200))
    app_icon()
    tone('audio/SE/Confirm.wav', [(880, 60, 30), (1320, 90, 30)])
    tone('audio/SE/Cancel.wav', [(660, 60, 30), (440, 110, 30)])
    tone('audio/SE/Cursor.wav', [(1500, 40, 80)])
    tone('audio/SE/Attack.wav', [(0, 140, 25)])
    tone('audio/SE/Heal.wav', [(660, 70, 20), (880, 70, 20), (1100, 140, 15)])
    melody('audio/BGM/Title.wav', [(67, 1), (72, 1), (76, 1), (79, 2), (76, 1), (79, 3)], 220)
    melody('audio/BGM/GameOver.wav', [(64, 2), (62, 2), (60, 4)], 260)


if __name__ == '__main__':
    main()
