#!/usr/bin/env python3
"""Draws the pictures of the main screen, the heads-up display and the result panels, and writes
them as PNG files under assets/UI/Game/:

  diamond.png           the diamond of the balance and of the flights (a faceted blue gem)
  finger.png            the guide finger that shows the drag
  icon_settings.png     settings (a gear)         icon_shop.png      skins (a shirt)
  icon_museum.png       museum (a columned hall)  icon_threat.png    challenges (a flag)
  icon_back.png         back (an arrow)           icon_video.png     video offer (a play sign)
  multiplier_bar.png    the bar under the swinging arrow: five zones for 2, 3, 5, 3, 2
  arrow.png             the swinging arrow
  victory.png           the rays behind a won level
  fail.png              the broken shield of a lost level

Pure Python (zlib only), drawn from simple shapes with soft edges in the colours of the other
screens (deep blue panels, warm buttons), so the output is the same on every machine.
Run from anywhere: python3 tools/make-game-screen-sprites.py [OUT_ASSET_DIR]
"""

import math
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def write_png(path, width, height, pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)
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
    def __init__(self, w, h=None):
        self.w, self.h = w, (h or w)
        self.px = [[(0, 0, 0, 0) for _ in range(self.w)] for _ in range(self.h)]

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

    def shape(self, dist, color, box):
        """dist(x, y): signed distance in pixels (negative inside); box: x0, y0, x1, y1 to scan."""
        x0, y0, x1, y1 = box
        for y in range(max(0, int(y0) - 2), min(self.h, int(y1) + 3)):
            for x in range(max(0, int(x0) - 2), min(self.w, int(x1) + 3)):
                self.blend(x, y, color, 0.5 - dist(x + 0.5, y + 0.5))

    def circle(self, cx, cy, r, color):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) - r, color, (cx - r, cy - r, cx + r, cy + r))

    def ring(self, cx, cy, r0, r1, color):
        self.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - (r0 + r1) / 2) - (r1 - r0) / 2, color,
                   (cx - r1, cy - r1, cx + r1, cy + r1))

    def ellipse(self, cx, cy, rx, ry, color):
        def d(x, y):
            return (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * min(rx, ry)
        self.shape(d, color, (cx - rx, cy - ry, cx + rx, cy + ry))

    def rounded_rect(self, x0, y0, x1, y1, radius, color):
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

        def d(x, y):
            qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
            return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
        self.shape(d, color, (x0, y0, x1, y1))

    def polygon(self, pts, color):
        """A convex or concave polygon, filled by the even-odd rule with a soft edge."""
        def seg_dist(px, py, ax, ay, bx, by):
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy or 1)))
            return math.hypot(px - ax - t * vx, py - ay - t * vy)

        def d(x, y):
            inside = False
            best = 1e9
            n = len(pts)
            for i in range(n):
                ax, ay = pts[i]
                bx, by = pts[(i + 1) % n]
                best = min(best, seg_dist(x, y, ax, ay, bx, by))
                if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                    inside = not inside
            return -best if inside else best
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.shape(d, color, (min(xs), min(ys), max(xs), max(ys)))

    def line(self, ax, ay, bx, by, half, color):
        def d(x, y):
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy or 1)))
            return math.hypot(x - ax - t * vx, y - ay - t * vy) - half
        self.shape(d, color, (min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half))


WHITE = (255, 255, 255, 255)
SHADOW = (0, 0, 0, 60)


def diamond():
    c = Canvas(96)
    c.ellipse(48, 88, 30, 5, SHADOW)
    c.polygon([(18, 32), (34, 14), (62, 14), (78, 32), (48, 82)], (40, 150, 255, 255))
    c.polygon([(18, 32), (78, 32), (48, 82)], (70, 185, 255, 255))
    c.polygon([(34, 14), (62, 14), (54, 32), (42, 32)], (150, 220, 255, 255))
    c.polygon([(42, 32), (54, 32), (48, 82)], (120, 210, 255, 255))
    c.line(30, 22, 38, 16, 2.5, (255, 255, 255, 200))
    return c


def finger():
    c = Canvas(160)
    skin, dark = (255, 214, 178, 255), (214, 160, 120, 255)
    c.ring(58, 34, 20, 28, (255, 255, 255, 150))                      # the touch ring
    c.rounded_rect(48, 30, 74, 100, 13, dark)                         # index finger outline
    c.rounded_rect(51, 33, 71, 100, 10, skin)
    c.rounded_rect(40, 78, 122, 150, 26, dark)                        # hand
    c.rounded_rect(43, 81, 119, 147, 23, skin)
    for x in (78, 94, 110):
        c.rounded_rect(x - 9, 70, x + 9, 104, 9, dark)                # folded fingers
        c.rounded_rect(x - 6, 73, x + 6, 102, 6, skin)
    c.rounded_rect(54, 36, 68, 48, 5, (255, 240, 230, 255))           # nail
    return c


def icon_base(colour):
    c = Canvas(128)
    r, g, b = colour
    c.circle(64, 68, 58, (0, 0, 0, 50))
    c.circle(64, 62, 58, (max(0, r - 40), max(0, g - 40), max(0, b - 40), 255))
    c.circle(64, 60, 53, (r, g, b, 255))
    c.ellipse(64, 38, 38, 18, (255, 255, 255, 45))
    return c


def icon_settings():
    c = icon_base((90, 110, 160))
    teeth = []
    for i in range(16):
        a = i * math.pi / 8
        rad = 38 if i % 2 == 0 else 29
        teeth.append((64 + rad * math.cos(a - 0.12), 60 + rad * math.sin(a - 0.12)))
        teeth.append((64 + rad * math.cos(a + 0.12), 60 + rad * math.sin(a + 0.12)))
    c.polygon(teeth, WHITE)
    c.circle(64, 60, 12, (90, 110, 160, 255))
    return c


def icon_shop():
    c = icon_base((236, 120, 90))
    c.polygon([(36, 40), (52, 30), (64, 38), (76, 30), (92, 40), (100, 58), (86, 64), (86, 92), (42, 92),
               (42, 64), (28, 58)], WHITE)
    c.circle(64, 31, 8, (236, 120, 90, 255))
    return c


def icon_museum():
    c = icon_base((150, 110, 200))
    c.polygon([(28, 48), (64, 24), (100, 48)], WHITE)
    c.rounded_rect(30, 86, 98, 94, 2, WHITE)
    for x in (40, 58, 76, 94):
        c.rounded_rect(x - 6 + (0 if x < 90 else -6), 52, x + 2 + (0 if x < 90 else -6), 84, 2, WHITE)
    return c


def icon_threat():
    c = icon_base((230, 80, 90))
    c.rounded_rect(38, 26, 46, 98, 3, WHITE)
    c.polygon([(46, 28), (96, 40), (46, 64)], (255, 220, 90, 255))
    return c


def icon_back():
    c = icon_base((70, 160, 110))
    c.polygon([(30, 60), (62, 30), (62, 48), (96, 48), (96, 72), (62, 72), (62, 90)], WHITE)
    return c


def icon_video():
    c = Canvas(80)
    c.rounded_rect(4, 12, 76, 68, 14, WHITE)
    c.polygon([(30, 24), (58, 40), (30, 56)], (240, 120, 60, 255))
    return c


def multiplier_bar():
    # 560 x 96: zones in canvas units of the panel, the arrow swings over -220 .. 220.
    c = Canvas(560, 96)
    zones = [(0, 80, (88, 170, 255)), (80, 172, (120, 210, 110)), (172, 364, (255, 190, 60)),
             (364, 457, (120, 210, 110)), (457, 560, (88, 170, 255))]
    c.rounded_rect(0, 4, 560, 92, 30, (30, 40, 70, 255))
    for x0, x1, col in zones:
        def d(x, y, x0=x0, x1=x1):
            qx = abs(x - (x0 + x1) / 2) - (x1 - x0) / 2
            qy = abs(y - 48) - 36
            inner = max(qx, qy)
            # stay inside the rounded outline
            ox, oy = abs(x - 280) - (280 - 34), abs(y - 48) - (44 - 34)
            outline = math.hypot(max(ox, 0), max(oy, 0)) + min(max(ox, oy), 0) - 26
            return max(inner, outline)
        c.shape(d, (*col, 255), (x0, 8, x1, 88))
    for x in (80, 172, 364, 457):
        c.line(x, 14, x, 82, 2, (30, 40, 70, 255))
    return c


def arrow():
    c = Canvas(64, 80)
    c.polygon([(6, 6), (58, 6), (32, 74)], (30, 40, 70, 255))
    c.polygon([(14, 11), (50, 11), (32, 62)], WHITE)
    return c


def victory():
    c = Canvas(512)
    cx = cy = 256
    for i in range(16):
        a0 = i * math.pi / 8
        a1 = a0 + math.pi / 16
        c.polygon([(cx, cy), (cx + 250 * math.cos(a0), cy + 250 * math.sin(a0)),
                   (cx + 250 * math.cos(a1), cy + 250 * math.sin(a1))], (255, 230, 120, 110))
    c.circle(cx, cy, 120, (255, 240, 170, 120))
    c.circle(cx, cy, 80, (255, 250, 210, 150))
    return c


def fail():
    c = Canvas(256)
    c.ellipse(128, 238, 80, 10, SHADOW)
    shield = [(128, 14), (222, 44), (214, 140), (128, 230), (42, 140), (34, 44)]
    c.polygon(shield, (70, 80, 110, 255))
    c.polygon([(128, 30), (206, 56), (200, 136), (128, 212), (56, 136), (50, 56)], (140, 150, 180, 255))
    c.polygon([(132, 24), (112, 84), (146, 112), (118, 176), (128, 222), (164, 150), (132, 116), (160, 70)],
              (70, 80, 110, 255))
    return c


def main():
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else ROOT, "UI", "Game")
    items = [
        ("diamond.png", diamond()), ("finger.png", finger()), ("icon_settings.png", icon_settings()),
        ("icon_shop.png", icon_shop()), ("icon_museum.png", icon_museum()), ("icon_threat.png", icon_threat()),
        ("icon_back.png", icon_back()), ("icon_video.png", icon_video()), ("multiplier_bar.png", multiplier_bar()),
        ("arrow.png", arrow()), ("victory.png", victory()), ("fail.png", fail()),
    ]
    for name, c in items:
        write_png(os.path.join(out, name), c.w, c.h, c.px)
        print(os.path.join("UI", "Game", name))


if __name__ == "__main__":
    main()
