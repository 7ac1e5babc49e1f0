#!/usr/bin/env python3
"""Writes the built-in click sounds resources/Audio/click0.wav and click1.wav:
short decaying tones, 16-bit mono at 22050 Hz."""
import math
import os
import struct
import wave

RATE = 22050


def click(path, freq, ms):
    n = int(RATE * ms / 1000)
    frames = bytearray()
    for i in range(n):
        t = i / RATE
        env = math.exp(-t * 60)
        v = int(9000 * env * math.sin(2 * math.pi * freq * t))
        frames += struct.pack('<h', v)
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'Audio')
os.makedirs(root, exist_ok=True)
click(os.path.join(root, 'click0.wav'), 1800, 60)
click(os.path.join(root, 'click1.wav'), 1200, 80)
