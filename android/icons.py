#!/usr/bin/env python3
"""Draws the package's icons as PNG files into a resource folder (scripts/apk runs it):

  ic_launcher   the launcher's icon: a spiked ball on a chain and a handle
  ic_reminder   the small white shape in the status bar of a shown reminder
  icon_1..3     the large icons the game's reminders name: a chest, a sword, two crossed swords

  icons.py RES_DIR      writes RES_DIR/drawable-xxxhdpi/NAME.png
"""
import math
import os
import struct
import sys
import zlib


def png(path, size, pixels):
    rows = b"".join(b"\0" + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


# Shapes are signed distances in a unit square (0..1 both ways, y down): negative inside.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, round_=0.0):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + round_, abs(y - cy) - hh + round_
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - round_
    return d


def segment(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def polygon(points):
    def d(x, y):
        best, inside = 1e9, False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / vy:
                inside = not inside
        return -best if inside else best
    return d


def draw(size, layers):
    out = bytearray(size * size * 4)
    for j in range(size):
        for i in range(size):
            x, y = (i + 0.5) / size, (j + 0.5) / size
            r = g = b = a = 0.0
            for shape, (cr, cg, cb, ca) in layers:
                cover = max(0.0, min(1.0, 0.5 - shape(x, y) * size)) * ca
                if cover <= 0:
                    continue
                r, g, b = r * (1 - cover) + cr * cover, g * (1 - cover) + cg * cover, b * (1 - cover) + cb * cover
                a = a + cover * (1 - a)
            k = (j * size + i) * 4
            out[k:k + 4] = bytes((int(r * 255 + 0.5), int(g * 255 + 0.5), int(b * 255 + 0.5), int(a * 255 + 0.5)))
    return out


def rgb(hexcode, alpha=1.0):
    v = int(hexcode, 16)
    return ((v >> 16) / 255, ((v >> 8) & 255) / 255, (v & 255) / 255, alpha)


def spiked_ball(cx, cy, r, spikes, colour):
    layers = []
    for k in range(spikes):
        a = 2 * math.pi * k / spikes
        tip = (cx + math.cos(a) * r * 1.55, cy + math.sin(a) * r * 1.55)
        left = (cx + math.cos(a + 0.32) * r * 0.9, cy + math.sin(a + 0.32) * r * 0.9)
        right = (cx + math.cos(a - 0.32) * r * 0.9, cy + math.sin(a - 0.32) * r * 0.9)
        layers.append((polygon([left, tip, right]), colour))
    layers.append((circle(cx, cy, r), colour))
    return layers


def flail(colour, chain, handle):
    layers = [(segment(0.22, 0.80, 0.40, 0.62, 0.05), handle)]
    for k in range(4):  # chain links from the handle's end to the ball
        t = (k + 0.5) / 4
        layers.append((circle(0.40 + (0.60 - 0.40) * t, 0.62 + (0.40 - 0.62) * t, 0.028), chain))
    return layers + spiked_ball(0.64, 0.36, 0.14, 8, colour)


def sword(ax, ay, bx, by, blade, guard, grip):
    dx, dy = bx - ax, by - ay
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    gx, gy = ax + ux * 0.18, ay + uy * 0.18
    return [
        (segment(ax, ay, gx, gy, 0.035), grip),
        (segment(gx - uy * 0.11, gy + ux * 0.11, gx + uy * 0.11, gy - ux * 0.11, 0.03), guard),
        (polygon([(gx - uy * 0.045, gy + ux * 0.045), (bx - ux * 0.08 - uy * 0.045, by - uy * 0.08 + ux * 0.045),
                  (bx, by), (bx - ux * 0.08 + uy * 0.045, by - uy * 0.08 - ux * 0.045),
                  (gx + uy * 0.045, gy - ux * 0.045)]), blade),
    ]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: icons.py RES_DIR")
    folder = os.path.join(sys.argv[1], "drawable-xxxhdpi")
    os.makedirs(folder, exist_ok=True)
    ground = (box(0.5, 0.5, 0.46, 0.46, 0.14), rgb("26324a"))
    steel, gold, wood, white = rgb("d9dde3"), rgb("f2b632"), rgb("8a5a2b"), rgb("ffffff")
    icons = {
        "ic_launcher": (192, [ground] + flail(rgb("f08a24"), rgb("b8bec8"), wood)),
        "ic_reminder": (96, flail(white, white, white)),
        "icon_1": (256, [ground, (box(0.5, 0.60, 0.30, 0.18, 0.03), wood), (box(0.5, 0.38, 0.30, 0.10, 0.08), rgb("a96f36")),
                         (box(0.5, 0.52, 0.30, 0.025), gold), (box(0.5, 0.53, 0.05, 0.07, 0.015), gold)]),
        "icon_2": (256, [ground] + sword(0.24, 0.78, 0.80, 0.20, steel, gold, wood)),
        "icon_3": (256, [ground] + sword(0.22, 0.80, 0.80, 0.22, steel, gold, wood)
                   + sword(0.78, 0.80, 0.20, 0.22, steel, rgb("e04b4b"), wood)),
    }
    for name, (size, layers) in icons.items():
        png(os.path.join(folder, name + ".png"), size, draw(size, layers))


if __name__ == "__main__":
    main()
