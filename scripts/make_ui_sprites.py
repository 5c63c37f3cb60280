#!/usr/bin/env python3
"""Draws the star and stage sprites of the screens into content/sprites/ui (plain Python, no
imaging library): white shapes with soft edges, tinted by the images that show them."""
import math
import os
import struct
import zlib

import content_gen

SIZE = 96
OUT = os.path.join(content_gen.content_dir(), "sprites", "ui")


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += content_gen.png_note_chunk("make_ui_sprites.py") + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(inside, colour=(255, 255, 255)):
    """inside(x, y) -> 0..1 coverage at a point of the unit square (y up); 4x4 samples a pixel."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            cover = 0.0
            for sy in range(4):
                for sx in range(4):
                    x = (px + (sx + 0.5) / 4) / SIZE
                    y = 1 - (py + (sy + 0.5) / 4) / SIZE
                    cover += inside(x, y)
            row += [*colour, int(round(255 * cover / 16))]
        rows.append(row)
    return rows


def star_polygon(outer=0.47, inner=0.2):
    pts = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = math.pi / 2 + i * math.pi / 5
        pts.append((0.5 + r * math.cos(a), 0.48 + r * math.sin(a)))
    return pts


def in_polygon(pts, x, y):
    hit = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def main():
    os.makedirs(OUT, exist_ok=True)
    star = star_polygon()
    small = star_polygon(0.36, 0.15)
    write_png(os.path.join(OUT, "star.png"), render(lambda x, y: 1.0 if in_polygon(star, x, y) else 0.0))
    # The empty star: an outline, so a row reads as "3 of 5".
    write_png(os.path.join(OUT, "star_empty.png"),
              render(lambda x, y: 1.0 if in_polygon(star, x, y) and not in_polygon(small, x, y + 0.015) else 0.0))

    def dist(x, y):
        return math.hypot(x - 0.5, y - 0.5)

    write_png(os.path.join(OUT, "stage_todo.png"), render(lambda x, y: 1.0 if dist(x, y) < 0.26 else 0.0))
    write_png(os.path.join(OUT, "stage_current.png"),
              render(lambda x, y: 1.0 if dist(x, y) < 0.46 and (dist(x, y) > 0.34 or dist(x, y) < 0.22) else 0.0))

    def tick(x, y):
        if dist(x, y) >= 0.46:
            return 0.0
        # A check mark cut out of the disc.
        d1 = abs((y - 0.45) + (x - 0.42)) / math.sqrt(2) if 0.24 < x < 0.45 else 9
        d2 = abs((y - 0.45) - (x - 0.42)) / math.sqrt(2) if 0.4 < x < 0.76 else 9
        return 0.0 if min(d1, d2) < 0.055 else 1.0

    write_png(os.path.join(OUT, "stage_done.png"), render(tick))

    # A screen frame that is clear in the middle: the bonus finish flashes it at full opacity
    # without hiding what is happening.
    def frame(x, y):
        edge = min(x, y, 1 - x, 1 - y)
        return max(0.0, min(1.0, (0.13 - edge) / 0.12)) ** 1.5

    write_png(os.path.join(OUT, "vignette.png"), render(frame))


if __name__ == "__main__":
    main()
