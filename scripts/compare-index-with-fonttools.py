#!/usr/bin/python3
"""Compares `glyphora_app --list --json` with what fontTools reads from the same faces.

Usage: glyphora_app --list --json > faces.json; scripts/compare-index-with-fonttools.py faces.json
Prints the number of faces compared and every disagreement (weight class, width class, italic, fixed pitch,
axes, feature tags, colour tables). Needs python3-fonttools.
"""
import json
import sys

from fontTools.ttLib import TTCollection, TTFont


def open_face(path, index):
    if path.lower().endswith((".ttc", ".otc")):
        return TTCollection(path, lazy=True).fonts[index]
    return TTFont(path, fontNumber=index, lazy=True)


def expected(font):
    os2 = font["OS/2"] if "OS/2" in font else None
    head = font["head"]
    fixed = bool(font["post"].isFixedPitch) if "post" in font else False
    tags = set()
    for table in ("GSUB", "GPOS"):
        if table in font and font[table].table.FeatureList:
            tags.update(record.FeatureTag for record in font[table].table.FeatureList.FeatureRecord)
    axes = []
    if "fvar" in font:
        axes = [(a.axisTag, a.minValue, a.defaultValue, a.maxValue) for a in font["fvar"].axes]
    return {
        "weight": os2.usWeightClass if os2 else (700 if head.macStyle & 1 else 400),
        "width": os2.usWidthClass if os2 else 5,
        "italic": bool((os2 and os2.fsSelection & 0x201) or head.macStyle & 2),
        "fixed": fixed,
        "axes": axes,
        "features": sorted(t.strip() for t in tags),
        "colour": sorted(t.strip() for t in ("COLR", "CPAL", "SVG ", "sbix", "CBDT") if t in font),
    }


def main():
    faces = json.load(open(sys.argv[1]))
    compared = 0
    differ = {}
    for face in faces:
        if "error" in face:
            continue
        try:
            want = expected(open_face(face["file"], face["faceIndex"]))
        except Exception as error:  # fontTools cannot read it either
            print(f"fontTools cannot read {face['file']}: {error}")
            continue
        compared += 1
        got = {
            "weight": face["weight"],
            "width": face["width"],
            "italic": face["italic"],
            "fixed": face["monospace"],
            "axes": [(a["tag"], a["min"], a["default"], a["max"]) for a in face["axes"]],
            "features": face["features"],
            "colour": sorted(face["colour"]),
        }
        for key, value in want.items():
            if key == "axes":
                same = len(value) == len(got[key]) and all(
                    a[0] == b[0] and all(abs(x - y) < 0.01 for x, y in zip(a[1:], b[1:]))
                    for a, b in zip(value, got[key]))
            elif key == "colour":
                same = value == sorted(c.strip() for c in got[key])
            else:
                same = value == got[key]
            if not same:
                differ.setdefault(key, []).append((face["file"], face["faceIndex"], value, got[key]))
    print(f"faces compared: {compared}")
    for key, cases in differ.items():
        print(f"{key}: {len(cases)} differ")
        for case in cases[:5]:
            print("   ", case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
