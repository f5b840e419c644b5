#!/usr/bin/python3
"""Draws and synthesises the files the monitoring client reads from its current directory:

  kondaktif.bmp  a capacitor stage switched in (32x32, 24-bit): the capacitor symbol on green
  kondpasif.bmp  the same stage switched out: the symbol on grey
  AirHornL.wav   the alarm horn: 0.9 s of a two-tone horn, 16-bit mono PCM at 22050 Hz

Writes them into app/res/ (or the folder given as the only argument). The output is committed;
run this again only to change the pictures or the sound. Standard library only, deterministic.
"""

import math
import os
import struct
import sys
import wave

SIZE = 32


def capacitor(background, plate, lead):
    """Rows of (r, g, b) pixels, top row first: two plates between two leads, on a rounded tile."""
    px = [[(255, 255, 255)] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            # A tile with cut corners so neighbouring stages stay apart.
            corner = min(x, SIZE - 1 - x) + min(y, SIZE - 1 - y) < 3
            if 1 <= x <= SIZE - 2 and 1 <= y <= SIZE - 2 and not corner:
                px[y][x] = background
    mid = SIZE // 2
    for y in range(5, 13):  # upper lead
        px[y][mid - 1] = px[y][mid] = lead
    for y in range(19, 27):  # lower lead
        px[y][mid - 1] = px[y][mid] = lead
    for x in range(7, 25):  # the two plates
        for y in (13, 14):
            px[y][x] = plate
        for y in (17, 18):
            px[y][x] = plate
    return px


def write_bmp(path, rows):
    h = len(rows)
    w = len(rows[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_horn(path, rate=22050, seconds=0.9):
    n = int(rate * seconds)
    frames = bytearray()
    for i in range(n):
        t = i / rate
        # Two reedy tones a minor third apart, with a soft attack and release.
        env = min(1.0, t / 0.03) * min(1.0, (seconds - t) / 0.08)
        s = 0.0
        for f0 in (349.2, 415.3):
            for k, a in ((1, 1.0), (2, 0.5), (3, 0.33), (4, 0.2)):
                s += a * math.sin(2 * math.pi * f0 * k * t)
        v = int(max(-1.0, min(1.0, s / 4.2)) * env * 26000)
        frames += struct.pack("<h", v)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "app", "res")
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "kondaktif.bmp"), capacitor((0, 176, 80), (255, 255, 255), (0, 64, 0)))
    write_bmp(os.path.join(out, "kondpasif.bmp"), capacitor((160, 160, 160), (96, 96, 96), (64, 64, 64)))
    write_horn(os.path.join(out, "AirHornL.wav"))


if __name__ == "__main__":
    main()
