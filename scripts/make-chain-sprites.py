#!/usr/bin/env python3
"""Draws the built-in pictures of the chain screens and writes them as PNG files:

  assets/ICON/touxiang.png          default avatar (a head and shoulders on a round badge)
  assets/TOLVAN/free.png            the free creature (a round green runner with eyes)
  assets/TOLVAN/box.png             a sealed creature box
  assets/GUIDEFLOWConfig/*.png      icons of the guide list entries

Pure Python (zlib only), drawn from simple shapes with soft edges, so the output is the same
on every machine. Run from anywhere: python3 scripts/make-chain-sprites.py
"""

import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[(0, 0, 0, 0) for _ in range(size)] for _ in range(size)]

    def blend(self, x, y, color, coverage):
        if coverage <= 0:
            return
        r, g, b, a = color
        a = a * min(1.0, coverage) / 255.0
        dr, dg, db, da = self.px[y][x]
        da /= 255.0
        out_a = a + da * (1 - a)
        if out_a <= 0:
            return
        mix = lambda s, d: int(round((s * a + d * da * (1 - a)) / out_a))
        self.px[y][x] = (mix(r, dr), mix(g, dg), mix(b, db), int(round(out_a * 255)))

    def shape(self, inside, color):
        """inside(x, y) gives a signed distance in pixels (negative inside)."""
        for y in range(self.size):
            for x in range(self.size):
                d = inside(x + 0.5, y + 0.5)
                self.blend(x, y, color, 0.5 - d)

    def circle(self, cx, cy, r, color):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) - r, color)

    def ellipse(self, cx, cy, rx, ry, color):
        def d(x, y):
            k = math.hypot((x - cx) / rx, (y - cy) / ry)
            return (k - 1) * min(rx, ry)
        self.shape(d, color)

    def rounded_rect(self, x0, y0, x1, y1, radius, color):
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

        def d(x, y):
            qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
            outside = math.hypot(max(qx, 0), max(qy, 0))
            return outside + min(max(qx, qy), 0) - radius
        self.shape(d, color)


def avatar():
    c = Canvas(128)
    c.circle(64, 64, 62, (74, 92, 128, 255))
    c.circle(64, 64, 56, (120, 144, 186, 255))
    c.ellipse(64, 112, 40, 30, (236, 240, 246, 255))
    c.circle(64, 52, 22, (236, 240, 246, 255))
    # clip everything to the badge
    for y in range(128):
        for x in range(128):
            if math.hypot(x + 0.5 - 64, y + 0.5 - 64) > 62.5:
                c.px[y][x] = (0, 0, 0, 0)
    return c


def free_creature():
    c = Canvas(128)
    c.ellipse(64, 118, 40, 7, (0, 0, 0, 70))             # shadow
    c.ellipse(44, 108, 12, 10, (46, 140, 70, 255))       # feet
    c.ellipse(84, 108, 12, 10, (46, 140, 70, 255))
    c.ellipse(64, 68, 46, 44, (64, 186, 96, 255))        # body
    c.ellipse(54, 52, 18, 12, (120, 220, 150, 255))      # highlight
    c.circle(50, 66, 10, (255, 255, 255, 255))           # eyes
    c.circle(78, 66, 10, (255, 255, 255, 255))
    c.circle(52, 68, 5, (30, 40, 50, 255))
    c.circle(80, 68, 5, (30, 40, 50, 255))
    c.ellipse(64, 24, 6, 12, (46, 140, 70, 255))         # sprout
    c.ellipse(74, 16, 10, 5, (120, 220, 150, 255))
    return c


def box():
    c = Canvas(128)
    c.ellipse(64, 118, 46, 7, (0, 0, 0, 70))
    c.rounded_rect(18, 44, 110, 112, 8, (176, 112, 58, 255))   # box
    c.rounded_rect(12, 32, 116, 54, 6, (206, 140, 76, 255))    # lid
    c.rounded_rect(56, 32, 72, 112, 2, (236, 196, 80, 255))    # ribbon
    c.circle(64, 76, 9, (250, 226, 120, 255))                  # seal
    c.circle(64, 76, 4, (176, 112, 58, 255))
    return c


def guide_icon(hue):
    c = Canvas(96)
    r, g, b = hue
    c.rounded_rect(4, 4, 92, 92, 20, (r, g, b, 255))
    c.rounded_rect(10, 10, 86, 50, 16, (min(255, r + 40), min(255, g + 40), min(255, b + 40), 255))
    c.circle(48, 54, 22, (255, 255, 255, 255))
    c.circle(48, 54, 10, (r, g, b, 255))
    return c


def main():
    items = [
        ("ICON/touxiang.png", avatar()),
        ("TOLVAN/free.png", free_creature()),
        ("TOLVAN/box.png", box()),
        ("GUIDEFLOWConfig/tolvan_stack.png", guide_icon((226, 104, 74))),
        ("GUIDEFLOWConfig/tolvan_drift.png", guide_icon((70, 132, 220))),
        ("GUIDEFLOWConfig/tolvan_garden.png", guide_icon((88, 170, 90))),
    ]
    for rel, canvas in items:
        path = os.path.join(ROOT, rel)
        write_png(path, canvas.size, canvas.size, canvas.px)
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
