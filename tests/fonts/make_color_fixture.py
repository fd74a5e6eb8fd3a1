#!/usr/bin/python3
"""Builds color-fixture.ttf and sbix-fixture.ttf, the small colour fonts the colour glyph tests draw: COLR
layers over a CPAL palette, COLR paint graphs (gradients, transforms, composites), SVG glyphs and broken
glyphs a font may carry, and an sbix bitmap strike.
Needs fontTools (Debian: python3-fonttools). Run: tests/fonts/make_color_fixture.py [folder]"""

import os
import struct
import sys
import zlib

from fontTools.colorLib.builder import buildCOLR, buildCPAL
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables.S_V_G_ import SVGDocument
from fontTools.ttLib.tables.sbixGlyph import Glyph as SbixGlyph
from fontTools.ttLib.tables.sbixStrike import Strike
from fontTools.ttLib.tables.otTables import PaintFormat


def rectangle(left, bottom, right, top):
    pen = TTGlyphPen(None)
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((right, top))
    pen.lineTo((right, bottom))
    pen.closePath()
    shape = pen.glyph()
    shape.xMin = left
    return shape


def solid(index, alpha=1.0):
    return {"Format": PaintFormat.PaintSolid, "PaletteIndex": index, "Alpha": alpha}


def glyph(name, paint):
    return {"Format": PaintFormat.PaintGlyph, "Glyph": name, "Paint": paint}


def stops(*indices):
    last = len(indices) - 1
    return {"Extend": "pad",
            "ColorStop": [{"StopOffset": i / last, "PaletteIndex": p, "Alpha": 1.0} for i, p in enumerate(indices)]}


RED, GREEN, BLUE, YELLOW, BLACK = range(5)
FOREGROUND = 0xFFFF

shapes = {
    ".notdef": rectangle(100, 0, 900, 800),
    "square": rectangle(100, 0, 900, 800),
    "left": rectangle(100, 0, 500, 800),
    "dot": rectangle(400, 300, 600, 500),
}
# Each character's base glyph has a plain square as its outline form.
letters = "ABCDEFGHIJKLMNO"
for letter in letters:
    shapes[letter] = rectangle(100, 0, 900, 800)

deep = glyph("square", solid(RED))
for _ in range(300):
    deep = {"Format": PaintFormat.PaintTranslate, "dx": 0, "dy": 0, "Paint": deep}

colors = {
    # COLR layers: a red square with the text's colour in its middle.
    "A": [("square", RED), ("dot", FOREGROUND)],
    # A linear gradient from red on the left to blue on the right.
    "B": glyph("square", {"Format": PaintFormat.PaintLinearGradient, "ColorLine": stops(RED, BLUE),
                          "x0": 100, "y0": 0, "x1": 900, "y1": 0, "x2": 100, "y2": 100}),
    # Layers and a transform: a green left half and, moved right, a blue one.
    "C": {"Format": PaintFormat.PaintColrLayers, "Layers": [
        glyph("left", solid(GREEN)),
        {"Format": PaintFormat.PaintTranslate, "dx": 400, "dy": 0, "Paint": glyph("left", solid(BLUE))}]},
    # A radial gradient: yellow in the middle, red at the edge.
    "D": glyph("square", {"Format": PaintFormat.PaintRadialGradient, "ColorLine": stops(YELLOW, RED),
                          "x0": 500, "y0": 400, "r0": 0, "x1": 500, "y1": 400, "r1": 400}),
    # A sweep gradient all around the middle.
    "E": glyph("square", {"Format": PaintFormat.PaintSweepGradient, "ColorLine": stops(RED, BLUE),
                          "centerX": 500, "centerY": 400, "startAngle": 0, "endAngle": 360}),
    # A composite: the dot cut out of a green square.
    "F": {"Format": PaintFormat.PaintComposite, "CompositeMode": "dest_out",
          "SourcePaint": glyph("dot", solid(BLACK)), "BackdropPaint": glyph("square", solid(GREEN))},
    # Broken: a layer's palette index past the palette, beside a good red dot.
    "G": [("square", 99), ("dot", RED)],
    # Broken: a paint graph that draws itself.
    "H": {"Format": PaintFormat.PaintColrGlyph, "Glyph": "H"},
    # Broken: a graph hundreds of levels deep.
    "I": deep,
    # Broken: a solid colour past the palette.
    "J": glyph("square", solid(99)),
    # Broken: each level draws the glyph twice, which would take 2^n steps.
    "K": {"Format": PaintFormat.PaintColrLayers, "Layers": [
        {"Format": PaintFormat.PaintColrGlyph, "Glyph": "K"},
        {"Format": PaintFormat.PaintTranslate, "dx": 1, "dy": 0,
         "Paint": {"Format": PaintFormat.PaintColrGlyph, "Glyph": "K"}}]},
}

order = [".notdef", "square", "left", "dot"] + list(letters)
builder = FontBuilder(1000, isTTF=True)
builder.setupGlyphOrder(order)
builder.setupCharacterMap({ord(letter): letter for letter in letters})
builder.setupGlyf(shapes)
builder.setupHorizontalMetrics({name: (1000, shapes[name].xMin) for name in order})
builder.setupHorizontalHeader(ascent=900, descent=-200)
builder.setupNameTable({"familyName": "Glyphora Color Fixture", "styleName": "Regular"})
builder.setupOS2(sTypoAscender=900, sTypoDescender=-200, usWinAscent=900, usWinDescent=200)
builder.setupPost()
builder.font["COLR"] = buildCOLR(colors, glyphMap=builder.font.getReverseGlyphMap())
# A second palette with red and blue swapped.
builder.font["CPAL"] = buildCPAL([[(1, 0, 0, 1), (0, 0.6, 0, 1), (0, 0, 1, 1), (1, 1, 0, 1), (0, 0, 0, 1)],
                                  [(0, 0, 1, 1), (0, 0.6, 0, 1), (1, 0, 0, 1), (1, 1, 0, 1), (0, 0, 0, 1)]])
# SVG glyphs: a blue square with a yellow middle, drawn in font units with y down from the baseline; a
# document gzip-compressed; and one that asks for a picture from outside the font, which is not drawn.
order_of = builder.font.getReverseGlyphMap()


def svg(letter, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">'
            f'<g id="glyph{order_of[letter]}">{body}</g></svg>')


square = '<rect x="100" y="-800" width="800" height="800" fill="#0000ff"/>' \
         '<rect x="400" y="-500" width="200" height="200" fill="#ffff00"/>'
table = newTable("SVG ")
table.docList = [
    SVGDocument(svg("L", square), order_of["L"], order_of["L"], False),
    SVGDocument(svg("M", square), order_of["M"], order_of["M"], True),
    SVGDocument(svg("N", '<image x="100" y="-800" width="800" height="800" xlink:href="file:///etc/hostname"/>'),
                order_of["N"], order_of["N"], False),
]
builder.font["SVG "] = table


def png(width, height, pixel):
    """A PNG of RGBA pixels, pixel(x, y) giving each."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


folder = sys.argv[1] if len(sys.argv) > 1 else "."
builder.save(os.path.join(folder, "color-fixture.ttf"))

# FreeType takes a font with an sbix table for one of bitmaps alone, so the strike goes into a copy without
# the other colour tables: at 32 pixels per em, "O" is a 32 x 32 picture, red above and green below, standing
# on the baseline.
for tag in ("COLR", "CPAL", "SVG "):
    del builder.font[tag]
strike = Strike(ppem=32, resolution=72)
strike.glyphs["O"] = SbixGlyph(glyphName="O", graphicType="png ", originOffsetX=0, originOffsetY=0,
                               imageData=png(32, 32, lambda x, y: (255, 0, 0, 255) if y < 16 else (0, 153, 0, 255)))
bitmaps = newTable("sbix")
bitmaps.strikes[32] = strike
builder.font["sbix"] = bitmaps
builder.save(os.path.join(folder, "sbix-fixture.ttf"))
