#!/usr/bin/env python3
"""Draws Glyphora's default background: a dusk sky over layered hills, 1600 x 900 pixels.

Calm, low-detail areas of light and dark let outlined sample texts read well anywhere on the card: light
texts over the hills below, dark or outlined ones over the sky above. Only the standard library is used,
so the picture can be redrawn anywhere:

    python3 scripts/make_default_image.py app/assets/images/default_image.png
"""

import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 1600, 900

# Sky colours from the top down to the horizon glow, at fractions of the height.
SKY = [
    (0.00, (34, 46, 98)),
    (0.30, (78, 86, 150)),
    (0.50, (170, 134, 176)),
    (0.64, (246, 176, 146)),
    (0.72, (255, 214, 170)),
]
SUN = (0.64, 0.60)  # centre, as fractions of width and height
SUN_RADIUS = 46.0
SUN_COLOUR = (255, 244, 214)
GLOW_COLOUR = (255, 206, 150)

# Hill layers from far to near: base height, colour at the ridge, colour of the mist at the foot, and
# the waves (relative amplitude, wavelength in pixels, phase) that shape the ridge line.
HILLS = [
    (0.60, (156, 122, 166), (226, 170, 160), [(0.050, 610, 0.3), (0.020, 230, 1.9), (0.008, 90, 0.7)]),
    (0.68, (112, 92, 146), (186, 140, 160), [(0.060, 820, 2.1), (0.022, 300, 0.4), (0.009, 110, 2.8)]),
    (0.78, (70, 62, 118), (128, 104, 148), [(0.055, 700, 4.0), (0.025, 260, 1.2), (0.010, 130, 0.2)]),
    (0.88, (36, 36, 76), (66, 60, 104), [(0.040, 940, 5.3), (0.018, 340, 2.6), (0.008, 150, 1.5)]),
]


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smoothstep(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def sky_colour(y):
    f = y / HEIGHT
    for (f0, c0), (f1, c1) in zip(SKY, SKY[1:]):
        if f <= f1:
            return mix(c0, c1, smoothstep((f - f0) / (f1 - f0)))
    return SKY[-1][1]


def ridge(layer, x):
    base, _, _, waves = layer
    y = base
    for amplitude, wavelength, phase in waves:
        y -= amplitude * (0.5 + 0.5 * math.sin(2 * math.pi * x / wavelength + phase))
    return y * HEIGHT


def draw():
    sun_x, sun_y = SUN[0] * WIDTH, SUN[1] * HEIGHT
    ridges = [[ridge(layer, x + 0.5) for x in range(WIDTH)] for layer in HILLS]
    rows = []
    for y in range(HEIGHT):
        sky = sky_colour(y + 0.5)
        row = bytearray()
        for x in range(WIDTH):
            dx, dy = x + 0.5 - sun_x, (y + 0.5 - sun_y) * 1.15
            distance = math.hypot(dx, dy)
            glow = math.exp(-distance / 260.0) * 0.55
            colour = mix(sky, GLOW_COLOUR, glow)
            colour = mix(colour, SUN_COLOUR, smoothstep(SUN_RADIUS + 1.0 - distance))
            for layer, line in zip(HILLS, ridges):
                top = line[x]
                coverage = min(max(y + 0.5 - top + 0.5, 0.0), 1.0)
                if coverage <= 0.0:
                    continue
                # Mist gathers at the foot of each layer; the next layer rises out of it.
                depth = smoothstep((y + 0.5 - top) / (0.16 * HEIGHT))
                hill = mix(layer[1], layer[2], depth * 0.85)
                # The side facing the sun catches a little of its light.
                hill = mix(hill, GLOW_COLOUR, 0.10 * math.exp(-abs(x + 0.5 - sun_x) / 500.0) * (1 - depth))
                colour = mix(colour, hill, coverage)
            # A faint ordered dither hides the steps of 8-bit gradients.
            dither = ((x * 7 + y * 13) % 4 - 1.5) / 4.0
            row += bytes(min(255, max(0, int(c + dither + 0.5))) for c in colour)
        rows.append(row)
    return rows


def png(rows):
    raw = bytearray()
    previous = bytearray(WIDTH * 3)
    for row in rows:
        # Filter "up": each row differs little from the one above it.
        raw.append(2)
        raw += bytes((a - b) & 0xFF for a, b in zip(row, previous))
        previous = row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "default_image.png"
    with open(out, "wb") as f:
        f.write(png(draw()))


if __name__ == "__main__":
    main()
