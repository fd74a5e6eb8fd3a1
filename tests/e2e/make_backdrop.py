#!/usr/bin/env python3
"""Draws the backdrop that the screenshots drop on the window: a calm sea at dawn, 1200 x 675 pixels.

Deterministic and standard library only, so every run of scripts/screenshots.sh shows the same picture:

    python3 tests/e2e/make_backdrop.py backdrop.png
"""

import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 1200, 675
HORIZON = 0.58
SUN = (0.30, 0.50)  # centre, as fractions of width and height
SUN_RADIUS = 30.0

SKY = [(0.00, (20, 44, 78)), (0.28, (58, 92, 128)), (0.46, (196, 156, 150)), (0.58, (252, 204, 160))]
SEA_NEAR, SEA_FAR = (10, 34, 52), (44, 84, 104)
GLOW = (255, 214, 164)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smoothstep(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def sky(f):
    for (f0, c0), (f1, c1) in zip(SKY, SKY[1:]):
        if f <= f1:
            return mix(c0, c1, smoothstep((f - f0) / (f1 - f0)))
    return SKY[-1][1]


def pixel(x, y):
    sun_x, sun_y = SUN[0] * WIDTH, SUN[1] * HEIGHT
    f = y / HEIGHT
    if f < HORIZON:
        glow = math.exp(-math.hypot(x - sun_x, (y - sun_y) * 1.6) / 220.0) * 0.6
        disc = smoothstep(SUN_RADIUS + 1.0 - math.hypot(x - sun_x, y - sun_y))
        return mix(mix(sky(f), GLOW, glow), (255, 246, 226), disc)
    depth = (f - HORIZON) / (1 - HORIZON)
    colour = mix(SEA_FAR, SEA_NEAR, smoothstep(depth))
    colour = mix(colour, GLOW, 0.35 * math.exp(-depth * 14))  # the horizon's haze
    # The sun's path on the water: short horizontal glints, denser near the horizon.
    spread = 30 + 170 * depth
    glint = math.exp(-((x - sun_x) / spread) ** 2)
    ripple = 0.5 + 0.5 * math.sin(y * 0.9 + math.sin(x * 0.045 + y * 0.13) * 2.4)
    return mix(colour, GLOW, glint * ripple ** 8 * (0.75 - 0.5 * depth))


def png(rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            # A faint ordered dither hides the steps of 8-bit gradients.
            dither = ((x * 7 + y * 13) % 4 - 1.5) / 4.0
            row += bytes(min(255, max(0, int(c + dither + 0.5))) for c in pixel(x + 0.5, y + 0.5))
        rows.append(row)
    with open(sys.argv[1] if len(sys.argv) > 1 else "backdrop.png", "wb") as out:
        out.write(png(rows))


if __name__ == "__main__":
    main()
