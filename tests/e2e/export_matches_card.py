#!/usr/bin/env python3
"""An exported card is the card's picture at a larger size, in a real X window.

Starts Glyphora under Xvfb at 1280 x 720 with the settings panel open (the cards laid out narrower than
their nominal width) and at 1920 x 1080, exports the first card through its menu and Qt's own save dialog
at the background image's size, scales the file down to the card's picture and compares the two: the same
line breaks, text sizes and places leave only antialiasing between them.

Alone: python3 tests/e2e/export_matches_card.py --app build/dev/host/glyphora_app --output /tmp/e2e
"""

import argparse
import math
import os
import subprocess
import sys
import time

import xsession
from xsession import App, Shot, XSession, missing_tools, wait_until

# The title bar and the filter bar above the grid; the grid's inset, spacing and the card's header.
GRID_TOP = 100
INSET = 8
SPACING = 8
CARD_WIDTH = 400  # the nominal width of the card size a first start has
HEADER = 26
PICTURE_GAP = 4
PANEL_SHARE = 0.3  # of the window's width, open at a first start
IMAGE_SIZE = (1600, 900)  # the default background's
RIGHT_INSET = 8  # the grid's right inset while the panel is open
# Largest mean difference of a 4x4 block (0..255) between the card and the export scaled down: an edge
# placed a fraction of a pixel elsewhere moves a block by tens, a word in another place by above 150.
MAX_BLOCK = 110


def picture_rect(window_width):
    """The first card's picture in window coordinates, as the grid lays it out beside the open panel."""
    viewport = round(window_width * (1 - PANEL_SHARE))
    usable = viewport - INSET - RIGHT_INSET
    columns = max(1, math.ceil(usable / (CARD_WIDTH + SPACING)))
    cell_width = (usable - SPACING * (columns - 1)) / columns
    width = int(math.floor(INSET + cell_width + 0.999999)) - INSET
    height = round(width * IMAGE_SIZE[1] / IMAGE_SIZE[0])
    return INSET, GRID_TOP + INSET + HEADER + PICTURE_GAP, width, height


def scaled_ppm(path, size):
    return Shot(subprocess.run(["convert", path, "-filter", "Box", "-resize", f"{size[0]}x{size[1]}!",
                                "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout)


def block_difference(a, rect_a, b, block=4, margin=14):
    """The mean difference per channel and the largest 4x4 block's mean difference, away from the
    picture's rounded corners and frame."""
    x0, y0, w, h = rect_a
    worst = 0.0
    total = 0
    count = 0
    for by in range(margin, h - margin - block + 1, block):
        for bx in range(margin, w - margin - block + 1, block):
            sums = [0, 0, 0]
            for y in range(by, by + block):
                for x in range(bx, bx + block):
                    p = a.pixel(x0 + x, y0 + y)
                    q = b.pixel(x, y)
                    for c in range(3):
                        sums[c] += p[c] - q[c]
                        total += abs(p[c] - q[c])
                    count += 3
            worst = max(worst, max(abs(s) / (block * block) for s in sums))
    return total / max(1, count), worst


def visible_windows(session):
    return set(session.run("xdotool", "search", "--onlyvisible", "--name", ".", check=False,
                           capture=True).split())


def export_first_card(session, app, rect, target):
    x, y, w, h = rect
    before = visible_windows(session)
    session.click(*app.at(x + w // 2, y + h // 2), button=3)
    time.sleep(0.5)
    session.key("Down")  # the first entry, Export Image…
    session.key("Return")
    # The save dialog is a window of its own; its file name field has the focus once it shows.
    wait_until(lambda: visible_windows(session) - before, 10)
    time.sleep(0.5)
    session.key("ctrl+a")
    session.type_text(target)
    session.key("Return")
    return wait_until(lambda: os.path.exists(target) and os.path.getsize(target) > 0, 10)


def check(session, app, window_size, output):
    name = f"{window_size[0]}x{window_size[1]}"
    session.run("xdotool", "windowsize", str(app.window), *map(str, window_size))
    wait_until(lambda: session.window_geometry(app.window)[2:] == window_size, 5)
    rect = picture_rect(window_size[0])
    # Drawn at the new size once two screenshots a moment apart agree.
    previous = [None]

    def settled():
        shot = session.shot()
        region = shot.region(app.rect(*rect))
        same = previous[0] == region
        previous[0] = region
        return same
    time.sleep(0.5)
    wait_until(settled, 10, interval=0.5)
    card = session.shot()
    target = os.path.join(session.root, f"card {name}.png")
    if not export_first_card(session, app, rect, target):
        card.save(os.path.join(output, f"export-{name}-card.png"))
        print(f"FAIL: export at {name}: no file after the save dialog", flush=True)
        return False
    exported = scaled_ppm(target, rect[2:])
    mean, worst = block_difference(card, app.rect(*rect), exported)
    passed = worst < MAX_BLOCK
    print(f"{'PASS' if passed else 'FAIL'}: export at {name}: the export scaled down to the card's "
          f"{rect[2]} x {rect[3]} picture differs by {mean:.2f} per pixel, {worst:.1f} at most in a 4x4 block",
          flush=True)
    if not passed:
        card.save(os.path.join(output, f"export-{name}-card.png"), crop=app.rect(*rect))
        exported.save(os.path.join(output, f"export-{name}-export.png"))
    return passed


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    missing = missing_tools()
    if missing:
        print(f"SKIP: missing {', '.join(missing)}")
        return 77
    os.makedirs(args.output, exist_ok=True)
    # Room for a window of 1920 x 1080 beside its origin.
    xsession.SCREEN = (1960, 1120)
    with XSession() as session:
        app = App(session, args.app, log_path=os.path.join(args.output, "glyphora-export.log"))
        try:
            if app.window is None:
                print("FAIL: no window appeared")
                return 1
            results = [check(session, app, size, args.output) for size in [(1280, 720), (1920, 1080)]]
        finally:
            app.kill()
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
