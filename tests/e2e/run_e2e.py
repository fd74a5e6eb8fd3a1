#!/usr/bin/env python3
"""Glyphora in a real X window, used the way a user uses it.

Starts the real executable under Xvfb with a fixed set of fonts and a temporary home, and drives it only
through the X server: pointer and keys through xdotool, screenshots through import, the clipboard through
xclip, a file drag from a second program. Every step prints PASS or FAIL with its reason; on a failure the
step's screenshots and the application's output stay in the output folder.

Positions are in window coordinates and follow the screen's layout at 1280 x 720 with the fixture fonts:
a 56-pixel title bar, a 44-pixel filter bar, then the card grid (inset 8, spacing 8) beside the settings
panel (0.3 of the width), which is open at start. After a change of layout, a failing step's screenshots
show where things moved; the constants below (and those of take_screenshots.py) hold every position.

Alone: python3 tests/e2e/run_e2e.py --app build/dev/host/glyphora_app \
            --drag-source build/dev/tests/e2e/drag_source --output /tmp/e2e
"""

import argparse
import json
import os
import select
import shutil
import subprocess
import sys
import time

from xsession import FIXTURE_FONTS, WINDOW_SIZE, App, Shot, XSession, close_to, missing_tools, region_difference, wait_until

PRIMARY = (0x00, 0x61, 0xA4)
FAVORITE_RED = (0xF4, 0x43, 0x36)
DROP_COLOUR = (0x1E, 0x8C, 0x5A)
# Two files of one family (Debian's fonts-inter); the cards list them by file name, Black first.
INTER_THIN_AND_BLACK = ["/usr/share/fonts/opentype/inter/Inter-Black.otf",
                        "/usr/share/fonts/opentype/inter/Inter-Thin.otf"]
EXPECTED_CLIPBOARD = "R:255,G:255,B:255"  # the first text's fill colour, white, in the RGB notation

# Window coordinates.
GRID_TOP = 100
CELL_LEFT = 8
CELL_WIDTH = 288  # three columns in the 896 pixels beside the open panel
CELL_PITCH_X = CELL_WIDTH + 8
HEADER = 26
PICTURE_GAP = 4
CATEGORY_BOX = (338, 77)
CATEGORY_SANS_SERIF = (320, 122)  # its entry in the open drop-down
COMPARE_BUTTON = (432, 77)
SEARCH_FIELD = (1160, 77)
PANEL_CLOSE = (1089, 124)
SETTINGS_TAB = (1257, 160)
TEXT_COLOR_NOTATION = (1150, 621)  # the read-out beside the swatch, on two lines
FIRST_TEXT_FIELD = (1060, 425)  # the settings panel's field of Text 1
CENTER_FIRST_TEXT = (1080, 542)  # its Center This Text button
EMPTY_GRID_POINT = (450, 640)  # below the cards, inside the drop zone
TITLE_BAR = (0, 0, 700, 56)

# Cell heights for the background's aspect: W / (W * h / w + 30) at card width 400, applied to 288.
DEFAULT_IMAGE_CELL_HEIGHT = CELL_WIDTH / (400 / (400 * 900 / 1600 + 30))
DROP_IMAGE_SIZE = (800, 400)
DROP_IMAGE_CELL_HEIGHT = CELL_WIDTH / (400 / (400 * DROP_IMAGE_SIZE[1] / DROP_IMAGE_SIZE[0] + 30))


def cell_rect(index, cell_height=DEFAULT_IMAGE_CELL_HEIGHT):
    column, row = index % 3, index // 3
    top = GRID_TOP + 8 + row * (cell_height + 8)
    return (CELL_LEFT + column * CELL_PITCH_X, round(top), CELL_WIDTH, int(cell_height))


def checkbox_center(index):
    x, y, _, _ = cell_rect(index)
    return x + HEADER // 2, y + HEADER // 2


def heart_rect(index):
    x, y, w, _ = cell_rect(index)
    return x + w - HEADER, y, HEADER, HEADER


def name_rect(index):
    """The inner part of a card's name: clear of the cell's edges, where a focus frame may be drawn."""
    x, y, w, _ = cell_rect(index)
    return x + HEADER + 4, y + 3, w - 2 * HEADER - 8, HEADER - 6


def inner(rect, margin=4):
    x, y, w, h = rect
    return x + margin, y + margin, w - 2 * margin, h - 2 * margin


def picture_rect(index, cell_height=DEFAULT_IMAGE_CELL_HEIGHT):
    """The visible part of a card's picture area (the cell clips it at its bottom)."""
    x, y, w, h = cell_rect(index, cell_height)
    top = y + HEADER + PICTURE_GAP
    return x, top, w, y + h - top


def is_red(r, g, b):
    return r > 200 and g < 70 and b < 70


def is_favorite_red(r, g, b):
    return close_to((r, g, b), FAVORITE_RED, 40)


class Suite:
    def __init__(self, args):
        self.args = args
        self.output = args.output
        self.results = []
        self.shots = {}
        self.session = None
        self.app = None
        self.english_title = b""

    # Reporting.

    def record(self, name, passed, reason):
        self.results.append((name, passed, reason))
        print(f"{'PASS' if passed else 'FAIL'}: {name}: {reason}", flush=True)
        if not passed:
            for label, shot in self.shots.items():
                shot.save(os.path.join(self.output, f"{name}-{label}.png"))
        self.shots = {}
        return passed

    def shot(self, label):
        shot = self.session.shot()
        self.shots[label] = shot
        return shot

    def win(self, rect):
        return self.app.rect(*rect)

    def at(self, point):
        return self.app.at(*point)

    def click(self, point):
        self.session.click(*self.at(point))

    def start_app(self, language="en"):
        log = os.path.join(self.output, f"glyphora-{language}.log")
        self.app = App(self.session, self.args.app, language=language, log_path=log)
        if self.app.window is None:
            return False
        # Cards are ready when the first one's texts are drawn (red outlines) and the panel has slid in.
        ready = wait_until(lambda: self.session.shot().count(self.win(picture_rect(0)), is_red) > 200, 15)
        time.sleep(0.4)
        return bool(ready)

    def red_bands(self, shot, index, cell_height=DEFAULT_IMAGE_CELL_HEIGHT):
        """Red outline pixels in the top 34 and the bottom 34 rows of a card's visible picture."""
        x, y, w, h = picture_rect(index, cell_height)
        top = shot.count(self.win((x, y, w, 34)), is_red)
        bottom = shot.count(self.win((x, y + h - 34, w, 34)), is_red)
        return top, bottom

    def is_blank(self, shot, rect, background):
        return shot.count(self.win(rect), lambda r, g, b: not close_to((r, g, b), background, 3)) == 0

    # Steps.

    def step_window_appears(self, started):
        shot = self.shot("start")
        if not started:
            return self.record("window", False, "no window titled glyphora_app with drawn cards within 15 s")
        colours = shot.colours(self.win((0, 0, 1280, 720)))
        if len(colours) < 50:
            return self.record("window", False, f"the window shows only {len(colours)} colours")
        names = [shot.count(self.win(name_rect(i)), lambda r, g, b: r + g + b < 200) for i in range(6)]
        if min(names) < 20:
            return self.record("window", False, f"card headers without names (dark pixels {names})")
        return self.record("window", True, f"window at {self.app.origin}, six cards with names, "
                                           f"{len(colours)} colours on screen")

    def step_favorite(self):
        before = self.session.shot().count(self.win(heart_rect(0)), is_favorite_red)
        favorites = os.path.join(self.session.home, "Documents", "favorites.json")
        self.click(self.center(heart_rect(0)))
        written = wait_until(lambda: os.path.exists(favorites) and "DejaVuSans" in open(favorites).read(), 5)
        shot = self.shot("after-click")
        after = shot.count(self.win(heart_rect(0)), is_favorite_red)
        other = shot.count(self.win(heart_rect(1)), is_favorite_red)
        if not written:
            content = open(favorites).read() if os.path.exists(favorites) else "missing"
            return self.record("favorite", False, f"favorites.json after the click: {content}")
        content = open(favorites).read().strip()
        if json.loads(content) != ["DejaVuSans"]:
            return self.record("favorite", False, f"favorites.json holds {content!r}")
        if before > 10 or after < 60 or other > 10:
            return self.record("favorite", False,
                               f"red heart pixels before {before}, after {after}, on the next card {other}")
        return self.record("favorite", True, f"favorites.json holds {content}; the heart turned red "
                                             f"({after} red pixels)")

    def details_window(self, timeout=5):
        return self.session.find_window("Details — .+", timeout)

    def close_details(self):
        self.session.key("Escape")
        return wait_until(lambda: self.session.find_window("Details — .+", 0.2) is None, 5)

    def step_details(self):
        # A double click on the second card's name, Enter on the third card, then "Details…" from the
        # first card's menu; the window is closed with Escape each time.
        self.session.move(*self.at(self.center(name_rect(1))))
        self.session.run("xdotool", "click", "--repeat", "2", "--delay", "60", "1")
        window = self.details_window()
        if window is None:
            return self.record("details", False, "no details window after a double click on a card's header")
        title = self.session.window_name(window)
        if not self.close_details():
            return self.record("details", False, f"{title!r} did not close on Escape")
        self.click(self.center(name_rect(2)))
        self.session.key("Return")
        window = self.details_window()
        if window is None:
            return self.record("details", False, f"{title!r} opened by double click; nothing on Enter")
        second = self.session.window_name(window)
        if not self.close_details():
            return self.record("details", False, f"{second!r} opened by Enter did not close on Escape")
        x, y, w, h = picture_rect(0)
        self.session.click(*self.at((x + w // 2, y + h // 2)), button=3)
        time.sleep(0.5)
        self.shot("details-menu")
        self.session.key("Up")  # the last entry of an installed family's menu, Details…
        self.session.key("Return")
        window = self.details_window()
        if window is None:
            return self.record("details", False,
                               f"{title!r} and {second!r} opened; nothing from the card menu's Details…")
        third = self.session.window_name(window)
        closed = self.close_details()
        return self.record("details", closed and len({title, second, third}) == 3,
                           f"double click opened {title!r}, Enter on the next card {second!r}, the first "
                           f"card's menu {third!r}; Escape closed each: {bool(closed)}")

    def step_drag_text(self):
        cards = [0, 2, 4]
        before = self.shot("before")
        bands_before = [self.red_bands(before, i) for i in cards]
        x, y, w, h = picture_rect(0)
        # "World!" of the large text, then up past the picture's top edge (clamped to 0).
        self.session.drag(self.at((x + w // 2, y + h - 28)), self.at((x + w // 2, y - 20)), steps=8)
        wait_until(lambda: self.red_bands(self.session.shot(), 4)[0] > 100, 3)
        after = self.shot("after")
        bands_after = [self.red_bands(after, i) for i in cards]
        moved = all(b[0] < 20 and b[1] > 100 for b in bands_before) and \
            all(a[0] > 100 and a[1] < 20 for a in bands_after)
        changed = [round(region_difference(before, after, self.win(picture_rect(i))), 1) for i in cards]
        detail = f"red pixels (top band, bottom band) of cards {cards}: before {bands_before}, after {bands_after}; " \
                 f"mean change {changed}"
        return self.record("drag-text", moved and min(changed) > 3, detail)

    def step_category_compare_search(self):
        shot = self.shot("all")
        background = shot.pixel(*self.at(EMPTY_GRID_POINT))
        names_all = {i: shot.region(self.win(name_rect(i))) for i in range(6)}

        self.click(CATEGORY_BOX)
        time.sleep(0.3)
        self.shot("drop-down")
        self.click(CATEGORY_SANS_SERIF)
        narrowed = wait_until(lambda: self.is_blank(self.session.shot(), inner(cell_rect(3)), background), 3)
        shot = self.shot("sans-serif")
        same_first = [region_difference_bytes(shot.region(self.win(name_rect(i))), names_all[i]) < 1
                      for i in range(3)]
        if not narrowed or not all(same_first):
            return self.record("category-compare-search", False,
                               f"after choosing Sans Serif: fourth cell empty {bool(narrowed)}, "
                               f"first three cards unchanged {same_first}")

        # Ticked in the order third, second: the comparison shows them first, in that order.
        self.click(checkbox_center(2))
        self.click(checkbox_center(1))
        self.click(COMPARE_BUTTON)
        compared = wait_until(lambda: self.is_blank(self.session.shot(), inner(cell_rect(2)), background), 3)
        shot = self.shot("compare")
        first = region_difference_bytes(shot.region(self.win(name_rect(0))), names_all[2])
        second = region_difference_bytes(shot.region(self.win(name_rect(1))), names_all[1])
        ticked = [shot.count(self.win((x - 9, y - 9, 18, 18)), lambda r, g, b: close_to((r, g, b), PRIMARY, 30))
                  for x, y in (checkbox_center(0), checkbox_center(1))]
        # Ticked cards add two buttons to the filter bar: at this size it keeps to one row and the window to
        # its size, or the grid below it would move.
        size = self.session.window_geometry(self.app.window)[2:]
        if size != WINDOW_SIZE:
            return self.record("category-compare-search", False,
                               f"the window grew to {size[0]} x {size[1]} while comparing")
        if not compared or first > 1 or second > 1 or min(ticked) < 100:
            return self.record("category-compare-search", False,
                               f"compare: third cell empty {bool(compared)}, first cell shows DejaVuSansMono "
                               f"(difference {first:.1f}), second DejaVuSans-Bold ({second:.1f}), "
                               f"tick pixels {ticked}")

        self.click(COMPARE_BUTTON)  # now "Close Comparison"
        wait_until(lambda: not self.is_blank(self.session.shot(), inner(cell_rect(2)), background), 3)
        self.click(SEARCH_FIELD)
        self.session.type_text("Mono")
        searched = wait_until(lambda: self.is_blank(self.session.shot(), inner(cell_rect(1)), background), 3)
        shot = self.shot("search")
        only_mono = region_difference_bytes(shot.region(self.win(name_rect(0))), names_all[2]) < 1
        self.session.key("Escape")  # clears the field
        restored = wait_until(lambda: not self.is_blank(self.session.shot(), inner(cell_rect(2)), background), 3)
        if not searched or not only_mono or not restored:
            return self.record("category-compare-search", False,
                               f"search 'Mono': second cell empty {bool(searched)}, first cell DejaVuSansMono "
                               f"{only_mono}; Escape brought the three cards back {bool(restored)}")
        return self.record("category-compare-search", True,
                           "Sans Serif left three cards; ticking the third and second and comparing showed "
                           "DejaVuSansMono, DejaVuSans-Bold and an empty cell; 'Mono' in the search field left "
                           "one card")

    def step_copy_notation(self):
        start = self.shot("panel-open")
        notation = (TEXT_COLOR_NOTATION[0] - 70, TEXT_COLOR_NOTATION[1] - 10, 140, 20)
        tab = (SETTINGS_TAB[0] - 15, SETTINGS_TAB[1] - 15, 30, 30)
        self.click(PANEL_CLOSE)
        closed = wait_until(lambda: self.session.shot().count(self.win(tab),
                                                             lambda r, g, b: close_to((r, g, b), PRIMARY, 20)) > 300, 3)
        self.shot("panel-closed")
        if not closed:
            return self.record("copy-notation", False, "no settings tab after closing the panel")
        self.click(SETTINGS_TAB)
        reopened = wait_until(
            lambda: region_difference(start, self.session.shot(), self.win(notation)) < 1, 3)
        self.shot("panel-reopened")
        if not reopened:
            return self.record("copy-notation", False, "the settings tab did not bring the panel back")
        self.click(TEXT_COLOR_NOTATION)
        text = wait_until(lambda: self.session.clipboard().strip() == EXPECTED_CLIPBOARD and EXPECTED_CLIPBOARD, 3)
        got = self.session.clipboard()
        self.shot("copied")
        return self.record("copy-notation", bool(text),
                           f"clipboard holds {got!r} (expected {EXPECTED_CLIPBOARD!r}); the panel closed to "
                           f"the settings tab and reopened from it")

    def step_drop_image(self):
        image = os.path.join(self.session.root, "dropped background.png")
        colour = "#%02X%02X%02X" % DROP_COLOUR
        subprocess.run(["convert", "-size", f"{DROP_IMAGE_SIZE[0]}x{DROP_IMAGE_SIZE[1]}", f"xc:{colour}", image],
                       check=True)
        source = subprocess.Popen([self.args.drag_source, image, "1360", "850"], env=self.session.environment(),
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            if self.session.find_window("drag_source", 10) is None:
                return self.record("drop-image", False, "the drag source's window did not appear")
            before = self.shot("before")
            overlay_box = self.win((440, 300, 400, 180))
            # Up and left of the pointer, clear of the pointer and of the drag's thumbnail.
            tint_point = self.at((EMPTY_GRID_POINT[0] - 60, EMPTY_GRID_POINT[1] - 60))
            self.session.move(1460, 910)
            self.session.press()
            target = self.at((EMPTY_GRID_POINT[0], EMPTY_GRID_POINT[1]))
            steps = 12
            for i in range(1, steps + 1):
                self.session.move(1460 + (target[0] - 1460) * i // steps, 910 + (target[1] - 910) * i // steps)
            hovering = wait_until(
                lambda: self.session.shot().count(overlay_box, lambda r, g, b: close_to((r, g, b), PRIMARY, 20)) > 300,
                3)
            during = self.shot("hovering")
            tinted = [abs(a - b) for a, b in zip(before.pixel(*tint_point), during.pixel(*tint_point))]
            self.session.release()
            finished = wait_for_line(source.stdout, 5)
            ready = wait_until(lambda: close_to(self.session.shot().pixel(*self.picture_point(0)), DROP_COLOUR, 12), 5)
            after = self.shot("after")
            # The Sans Serif filter of the previous step leaves three cards.
            cards = [after.pixel(*self.picture_point(i)) for i in (0, 1, 2)]
            if not hovering or max(tinted) < 5:
                return self.record("drop-image", False, f"while hovering: drop box shown {bool(hovering)}, tint "
                                                        f"change at an empty spot {tinted}")
            if "copied" not in finished or not ready or not all(close_to(c, DROP_COLOUR, 12) for c in cards):
                return self.record("drop-image", False, f"drag source said {finished.strip()!r}; picture colours of "
                                                        f"cards 0, 1, 2: {cards}, expected {DROP_COLOUR}")
            return self.record("drop-image", True, f"overlay shown while hovering (tint change {tinted}); after "
                                                   f"the drop cards 0, 1 and 2 show the image {cards}")
        finally:
            source.kill()
            source.wait()

    def step_export_image(self):
        """A card's menu, Export Image…, Qt's own save dialog, and the file read back."""
        target = os.path.join(self.session.root, "exported card.png")
        x, y, w, h = picture_rect(0, DROP_IMAGE_CELL_HEIGHT)
        self.session.click(*self.at((x + w // 2, y + h // 2)), button=3)
        time.sleep(0.5)
        self.shot("menu")
        self.session.key("Down")  # the first entry, Export Image…
        self.session.key("Return")
        time.sleep(1.0)
        self.shot("dialog")
        # The file name field has the focus and the suggested name: replaced by a whole path.
        self.session.key("ctrl+a")
        self.session.type_text(target)
        self.session.key("Return")
        written = wait_until(lambda: os.path.exists(target), 10)
        self.shot("after")
        if not written:
            return self.record("export-image", False, f"no file at {target} after the save dialog")
        with open(target, "rb") as file:
            header = file.read(24)
        size = (int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big"))
        picture = Shot(subprocess.run(["convert", target, "ppm:-"], check=True, capture_output=True).stdout)
        red = picture.count((0, 0, picture.width, picture.height), is_red)
        ground = picture.pixel(20, picture.height - 24)
        is_png = header.startswith(b"\x89PNG")
        passed = is_png and size == DROP_IMAGE_SIZE and red > 500 and close_to(ground, DROP_COLOUR, 12)
        return self.record("export-image", passed,
                           f"{os.path.basename(target)}: PNG {is_png}, "
                           f"{size[0]} x {size[1]} (the dropped image is {DROP_IMAGE_SIZE[0]} x "
                           f"{DROP_IMAGE_SIZE[1]}), {red} red outline pixels, ground {ground}")

    def step_change_text(self):
        """Changes the first text's wording and centres it; returns card 0's picture as it then shows."""
        before = self.shot("before")
        self.click(FIRST_TEXT_FIELD)
        self.session.key("ctrl+a")
        self.session.type_text("Kept Title")
        self.click(CENTER_FIRST_TEXT)
        rect = self.win(picture_rect(0, DROP_IMAGE_CELL_HEIGHT))
        changed = wait_until(lambda: region_difference(before, self.session.shot(), rect) > 3, 3)
        time.sleep(0.5)
        after = self.shot("after")
        self.record("change-text", bool(changed),
                    f"card 0's picture changed by {region_difference(before, after, rect):.1f} after typing "
                    f"'Kept Title' and centring the text")
        return after.region(rect)

    def step_text_after_restart(self, started, picture):
        if not started:
            return self.record("text-restart", False, "the second start showed no cards")
        rect = self.win(picture_rect(0, DROP_IMAGE_CELL_HEIGHT))
        same = wait_until(lambda: region_difference_bytes(self.session.shot().region(rect), picture) < 1, 5)
        difference = region_difference_bytes(self.shot("restart").region(rect), picture)
        workspace = os.path.join(self.session.home, ".config", "glyphora_app", "workspace.json")
        saved = os.path.exists(workspace) and "Kept Title" in open(workspace, encoding="utf-8").read()
        return self.record("text-restart", bool(same) and saved,
                           f"card 0's picture after the restart differs by {difference:.1f} from before the "
                           f"close; workspace.json holds the text: {saved}")

    def step_drop_font(self):
        font = os.path.join(self.session.root, "Dropped Sans.ttf")
        shutil.copyfile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", font)
        source = subprocess.Popen([self.args.drag_source, font, "1360", "850"], env=self.session.environment(),
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            if self.session.find_window("drag_source", 10) is None:
                return self.record("drop-font", False, "the drag source's window did not appear")
            self.session.move(1460, 910)
            self.session.press()
            target = self.at((EMPTY_GRID_POINT[0], EMPTY_GRID_POINT[1]))
            steps = 12
            for i in range(1, steps + 1):
                self.session.move(1460 + (target[0] - 1460) * i // steps, 910 + (target[1] - 910) * i // steps)
            time.sleep(0.5)
            self.session.release()
            finished = wait_for_line(source.stdout, 5)

            # The "not installed" label sits in the header between the name and the heart, in the primary colour.
            def label_ink(shot, index):
                x, y, w, _ = cell_rect(index, DROP_IMAGE_CELL_HEIGHT)
                return shot.count(self.win((x + w - HEADER - 110, y + 3, 106, HEADER - 6)),
                                  lambda r, g, b: close_to((r, g, b), PRIMARY, 40))

            marked = wait_until(lambda: label_ink(self.session.shot(), 0) > 20, 10)
            after = self.shot("font-dropped")
            first, second = label_ink(after, 0), label_ink(after, 1)
            if "copied" not in finished or not marked or second > 5:
                return self.record("drop-font", False, f"drag source said {finished.strip()!r}; label ink of the "
                                                       f"first card {first}, of the second {second}")
            return self.record("drop-font", True, f"the dropped font's card comes first marked as not installed "
                                                  f"(label ink {first}); the installed card after it has none "
                                                  f"({second})")
        finally:
            source.kill()
            source.wait()
            # Gone before the next start, so the restored workspace leaves it out.
            os.remove(font)

    def picture_point(self, index):
        # Low in the left part of the picture, clear of the texts moved to the top.
        x, y, w, h = picture_rect(index, DROP_IMAGE_CELL_HEIGHT)
        return self.at((x + 20, y + h - 24))

    def step_close(self, label):
        code = self.app.close()
        return self.record(f"close-{label}", code == 0, f"exit code {code} after WM_DELETE_WINDOW")

    def step_favorite_after_restart(self, started):
        if not started:
            return self.record("favorite-restart", False, "the second start showed no cards")
        shot = self.shot("restart")
        first = shot.count(self.win(heart_rect(0)), is_favorite_red)
        second = shot.count(self.win(heart_rect(1)), is_favorite_red)
        return self.record("favorite-restart", first > 60 and second < 10,
                           f"red heart pixels after the restart: DejaVuSans {first}, DejaVuSans-Bold {second}")

    def title_ink_right(self, shot):
        """The rightmost column of the title bar's text (excluding the reload button at the right end)."""
        x0, y0, w, h = self.win(TITLE_BAR)
        for x in range(x0 + w - 1, x0, -1):
            if any(sum(shot.pixel(x, y)) < 300 for y in range(y0 + 8, y0 + h - 8)):
                return x - x0
        return 0

    def step_japanese(self, started, english_title_end):
        if not started:
            return self.record("japanese", False, "the Japanese start showed no cards")
        shot = self.shot("japanese")
        title_end = self.title_ink_right(shot)
        name = self.session.window_name(self.app.window)
        # "Glyphora" starts both titles: the same pixels, then the Japanese part beyond.
        prefix = region_difference_bytes(shot.region(self.win(self.title_prefix(english_title_end))),
                                         self.english_title)
        passed = name == "glyphora_app" and prefix < 1 and title_end > english_title_end + 60
        return self.record("japanese", passed,
                           f"window name {name!r}; the title starts as the English one (difference "
                           f"{prefix:.1f}) and its text reaches x={title_end} (English: {english_title_end})")

    def step_thin_and_black(self):
        """Inter's Thin and Black files as the only fonts: each card draws its own file's glyphs."""
        started = self.start_app("en")
        shot = self.shot("thin-and-black")
        shot.save(os.path.join(self.output, "thin-and-black.png"), crop=self.win((0, 0, 1280, 720)))
        if not started:
            return self.record("thin-and-black", False, "no cards drawn within 15 s")
        black, thin = (shot.region(self.win(picture_rect(i))) for i in (0, 1))
        difference = region_difference_bytes(black, thin)
        white = [shot.count(self.win(picture_rect(i)), lambda r, g, b: min(r, g, b) > 240) for i in (0, 1)]
        # The same picture under both cards: any real difference is the texts' glyphs.
        return self.record("thin-and-black", difference > 2 and white[0] > white[1] * 1.2,
                           f"pictures differ by {difference:.1f}; white title pixels Black {white[0]}, "
                           f"Thin {white[1]}")

    def step_interface_fonts_changed(self):
        """The interface's own font files changed in place while the window shows them, then a resize each."""
        started = self.start_app("en")
        if not started:
            return self.record("interface-fonts-changed", False, "no cards drawn within 15 s")
        fonts = os.path.join(self.session.root, "fonts")
        regular = os.path.join(fonts, "DejaVuSans.ttf")
        bold = os.path.join(fonts, "DejaVuSans-Bold.ttf")
        other = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"

        def editor_save():
            # A font editor writing its new version over the same file, shorter than before.
            with open(other, "rb") as source, open(regular, "r+b") as target:
                target.write(source.read()[: os.path.getsize(regular) // 2])
                target.truncate()

        def copy_onto():
            shutil.copyfile(other, bold)

        def truncate():
            os.truncate(regular, 4096)
            os.truncate(bold, 0)

        sizes = [(1000, 640), (1280, 720), (900, 600)]
        for (name, change), (width, height) in zip(
                [("a font editor's save", editor_save), ("cp onto the file", copy_onto), ("truncation", truncate)],
                sizes):
            change()
            self.session.run("xdotool", "windowsize", str(self.app.window), str(width), str(height))
            # Drawn at the new size: the title bar's text is still there.
            drawn = wait_until(lambda: self.app.process.poll() is None and
                               self.session.window_geometry(self.app.window)[2:] == (width, height) and
                               self.title_ink_right(self.shot(name)) > 0, 10)
            if self.app.process.poll() is not None:
                return self.record("interface-fonts-changed", False,
                                   f"the program ended with {self.app.process.returncode} after {name}")
            if not drawn:
                return self.record("interface-fonts-changed", False,
                                   f"no title drawn at {width}x{height} after {name}")
        return self.record("interface-fonts-changed", True,
                           "alive and drawn after a font editor's save, cp onto the file and a truncation of "
                           "the interface's font files, each followed by a resize")

    @staticmethod
    def title_prefix(english_title_end):
        x, y, _, h = TITLE_BAR
        return x, y + 8, english_title_end + 1, h - 16

    @staticmethod
    def center(rect):
        x, y, w, h = rect
        return x + w // 2, y + h // 2

    def run(self):
        started_at = time.monotonic()
        with XSession() as session:
            self.session = session
            print(f"display {session.display}, home {session.home}", flush=True)
            try:
                started = self.start_app("en")
                if self.step_window_appears(started):
                    english = self.session.shot()
                    english_title_end = self.title_ink_right(english)
                    self.english_title = english.region(self.win(self.title_prefix(english_title_end)))
                    self.step_favorite()
                    self.step_details()
                    self.step_drag_text()
                    self.step_category_compare_search()
                    self.step_copy_notation()
                    self.step_drop_image()
                    self.step_export_image()
                    changed_picture = self.step_change_text()
                    self.step_drop_font()
                else:
                    english_title_end = 0
                    changed_picture = None
                self.step_close("english")

                restarted = self.start_app("en")
                self.step_favorite_after_restart(restarted)
                if changed_picture is not None:
                    self.step_text_after_restart(restarted, changed_picture)
                self.step_close("restart")

                self.step_japanese(self.start_app("ja"), english_title_end)
                self.step_close("japanese")
            finally:
                if self.app:
                    self.app.kill()
        # The interface's faces alone, as the only fonts: every text of the interface is drawn in them.
        with XSession(fonts=FIXTURE_FONTS[:2]) as session:
            self.session = session
            try:
                if self.step_interface_fonts_changed():
                    self.step_close("interface-fonts-changed")
            finally:
                if self.app:
                    self.app.kill()
        with XSession(fonts=INTER_THIN_AND_BLACK) as session:
            self.session = session
            try:
                if self.step_thin_and_black():
                    self.step_close("thin-and-black")
            finally:
                if self.app:
                    self.app.kill()
        failed = [name for name, passed, _ in self.results if not passed]
        print(f"{len(self.results) - len(failed)} of {len(self.results)} steps passed in "
              f"{time.monotonic() - started_at:.1f} s" + (f"; failed: {', '.join(failed)}" if failed else ""))
        if failed:
            print(f"screenshots and logs: {self.output}")
        return 1 if failed else 0


def region_difference_bytes(a, b):
    return sum(abs(p - q) for p, q in zip(a, b)) / max(1, len(a)) + (0 if len(a) == len(b) else 255)


def wait_for_line(stream, timeout):
    ready, _, _ = select.select([stream], [], [], timeout)
    return stream.readline().decode(errors="replace") if ready else ""


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app", required=True)
    parser.add_argument("--drag-source", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    missing = missing_tools()
    if missing:
        print(f"SKIP: missing {', '.join(missing)} (./test.sh installs them)")
        return 77
    shutil.rmtree(args.output, ignore_errors=True)
    os.makedirs(args.output)
    return Suite(args).run()


if __name__ == "__main__":
    sys.exit(main())
