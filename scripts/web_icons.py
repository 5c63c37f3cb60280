#!/usr/bin/env python3
"""Draws the page's app icons: a gold coin with a dark S on the game's night blue.

    python3 scripts/web_icons.py --out DIR

Writes icon-192.png, icon-512.png and icon-maskable-512.png (the picture inside the middle 80 %,
as launchers that cut icons into circles or squircles want it). Plain Python: zlib and struct.
"""
import argparse
import math
import os
import struct
import sys
import zlib

BACKGROUND = (0x1c, 0x25, 0x41)
COIN = (0xff, 0xd4, 0x3b)
RIM = (0xe0, 0xa8, 0x1e)
LETTER = (0x1c, 0x25, 0x41)


def png(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def in_arc(x, y, cx, cy, radius, thickness, start, end):
    """On a ring around (cx, cy) between the angles start and end (degrees, counter-clockwise)."""
    dx, dy = x - cx, y - cy
    if abs(math.hypot(dx, dy) - radius) > thickness / 2:
        return False
    a = math.degrees(math.atan2(dy, dx)) % 360
    return (a - start) % 360 <= (end - start) % 360


def colour_at(x, y, scale):
    """The picture in units where the coin has radius 1 around the origin, y upwards."""
    x, y = x / scale, y / scale
    r = math.hypot(x, y)
    if r > 1:
        return BACKGROUND
    if r > 0.88:
        return RIM
    # An S of two rings: the upper one from its right end over the top to the middle, the lower
    # one from the middle round the right and the bottom to its left end.
    a, t = 0.27, 0.17
    if in_arc(x, y, 0, a, a, t, 25, 270) or in_arc(x, y, 0, -a, a, t, 205, 90):
        return LETTER
    return COIN


def draw(size, coin_fraction):
    scale = size * coin_fraction / 2
    samples = ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75))
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0]
            for sx, sy in samples:
                c = colour_at(px + sx - size / 2, size / 2 - (py + sy), scale)
                acc[0] += c[0]
                acc[1] += c[1]
                acc[2] += c[2]
            row += bytes(v // len(samples) for v in acc)
        rows.append(row)
    return png(size, size, rows)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, size, coin in (("icon-192.png", 192, 0.86), ("icon-512.png", 512, 0.86),
                             ("icon-maskable-512.png", 512, 0.62)):
        path = os.path.join(args.out, name)
        with open(path + ".tmp", "wb") as f:
            f.write(draw(size, coin))
        os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
