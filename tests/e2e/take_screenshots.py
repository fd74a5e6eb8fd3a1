#!/usr/bin/env python3
"""Renders Glyphora's screenshots for the documentation (run through scripts/screenshots.sh).

The same private X server, fixed fonts and temporary home as the end-to-end suite, a fixed backdrop
(make_backdrop.py) dropped from the drag source, and every picture cropped to the window.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import time

from xsession import FIXTURE_FONTS, App, XSession, wait_until

CLOSE_PANEL = {"en": (1089, 124), "ja": (1042, 124)}
SETTINGS_TAB = (1257, 160)
TEXT_COLOR_SWATCH = (952, 621)
COMPARE_BUTTON = (432, 77)
EXPORT_SELECTED = (805, 77)  # shown while cards are ticked
PICKER_HUE_GOLD = (1041, 590)  # on the hue slider of the picker that opens from the swatch
PICKER_PALE = (1100, 279)  # in its saturation-value square
OUT_OF_THE_WAY = (1590, 990)
EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
# A family of many static files and a variable pair, for family mode.
FAMILY_FONTS = [f"/usr/share/fonts/truetype/noto/NotoSans-{style}.ttf"
                for weight in ("Thin", "ExtraLight", "Light", "", "Medium", "SemiBold", "Bold", "ExtraBold", "Black")
                for style in ((weight or "Regular"), (weight + "Italic"))] + [
    "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf", "/usr/share/fonts/truetype/inter-vf/Inter-italic.var.ttf"]

# The grid beside the closed panel: three columns of (1280 - 8 - 48 - 16) / 3 pixels, 16:9 backgrounds.
CELL_WIDTH = (1280 - 8 - 48 - 16) / 3
CELL_HEIGHT = CELL_WIDTH / (400 / (400 * 9 / 16 + 30))


def cell_origin(index):
    return 8 + (index % 3) * (CELL_WIDTH + 8), 100 + 8 + (index // 3) * (CELL_HEIGHT + 8)


def checkbox(index):
    x, y = cell_origin(index)
    return round(x + 13), round(y + 13)


def heart(index):
    x, y = cell_origin(index)
    return round(x + CELL_WIDTH - 13), round(y + 13)


class Screenshots:
    def __init__(self, args, session):
        self.args = args
        self.session = session
        self.app = None

    def click(self, point):
        self.session.click(*self.app.at(*point))

    def save(self, name):
        self.session.move(*OUT_OF_THE_WAY)
        time.sleep(0.3)
        self.capture(name)

    def capture(self, name):
        path = os.path.join(self.args.output, name)
        self.session.shot().save(path, crop=self.app.rect(0, 0, 1280, 720))
        print(f"wrote {path}", flush=True)

    def start(self, language, args=()):
        self.app = App(self.session, self.args.app, language=language, args=args)
        if self.app.window is None:
            raise RuntimeError("the window did not appear")
        time.sleep(1.5)  # fonts prepared, panel slid in
        self.click(CLOSE_PANEL[language])
        time.sleep(0.6)

    def english(self, backdrop):
        self.start("en")
        for index in (3, 5):
            self.click(heart(index))
        time.sleep(0.3)
        self.save("main-en.png")

        # The details of the Japanese font's card, opened by a double click on its header.
        x, y = cell_origin(5)
        self.session.move(*self.app.at(round(x + 60), round(y + 13)))
        self.session.run("xdotool", "click", "--repeat", "2", "--delay", "60", "1")
        details = self.session.find_window("Details — .+", 10)
        if details is None:
            raise RuntimeError("the details window did not appear")
        time.sleep(0.8)
        path = os.path.join(self.args.output, "font-details.png")
        self.session.shot().save(path, crop=self.session.window_geometry(details))
        print(f"wrote {path}", flush=True)
        self.session.key("Escape")
        time.sleep(0.4)

        source = subprocess.Popen([self.args.drag_source, backdrop, "1380", "860"],
                                  env=self.session.environment(), stdout=subprocess.DEVNULL)
        try:
            self.session.find_window("drag_source", 10)
            # Below and right of the invitation box, so that the file's thumbnail does not hide it.
            start, end = (1480, 920), self.app.at(850, 480)
            self.session.move(*start)
            self.session.press()
            for i in range(1, 13):
                self.session.move(start[0] + (end[0] - start[0]) * i // 12, start[1] + (end[1] - start[1]) * i // 12)
            time.sleep(0.5)
            self.capture("drop-overlay.png")
            self.session.release()
            time.sleep(1.0)
        finally:
            source.kill()
            source.wait()

        for index in (1, 3, 5):
            self.click(checkbox(index))
        self.click(COMPARE_BUTTON)
        time.sleep(0.4)
        self.save("compare.png")
        self.click(COMPARE_BUTTON)
        time.sleep(0.3)

        # A card's menu, opened with the right button over its picture.
        x, y = cell_origin(4)
        self.session.click(*self.app.at(round(x + CELL_WIDTH / 2), round(y + 100)), button=3)
        time.sleep(0.5)
        self.capture("card-menu.png")
        self.session.key("Escape")
        time.sleep(0.3)
        self.click(EXPORT_SELECTED)
        time.sleep(0.8)
        self.capture("export-selected.png")
        self.session.key("Escape")
        time.sleep(0.3)

        self.click(SETTINGS_TAB)
        time.sleep(0.8)
        self.click(TEXT_COLOR_SWATCH)
        time.sleep(0.6)
        # A pale gold from the picker: every card follows as the colour changes.
        self.click(PICKER_HUE_GOLD)
        self.click(PICKER_PALE)
        time.sleep(0.4)
        self.capture("settings-color-picker.png")
        self.session.key("Escape")
        self.app.close()

    def restored(self):
        # The next start brings back the last session: its backdrop and the colour picked above.
        self.start("en")
        self.save("restored-session.png")
        self.app.close()

    def small_screen(self, size, name, tick=False):
        # A laptop's 1024 x 768 or a small 800 x 600: the panel stays open beside the grid and the filter bar
        # folds onto a second row (at 1024 once two cards are ticked). A first start, so the panel is open.
        workspace = os.path.join(self.session.home, ".config", "glyphora_app", "workspace.json")
        if os.path.exists(workspace):
            os.remove(workspace)
        self.app = App(self.session, self.args.app, language="en")
        if self.app.window is None:
            raise RuntimeError("the window did not appear")
        self.session.run("xdotool", "windowsize", str(self.app.window), str(size[0]), str(size[1]))
        time.sleep(1.5)
        if tick:
            # The first row's check boxes at 1024; the first tick folds the bar, and the cards move down.
            self.click((21, 119))
            time.sleep(0.6)
            self.click((340, 149))
        self.session.move(*OUT_OF_THE_WAY)
        time.sleep(0.5)
        path = os.path.join(self.args.output, name)
        self.session.shot().save(path, crop=self.app.rect(0, 0, *size))
        print(f"wrote {path}", flush=True)
        self.app.close()

    def opened(self):
        # A downloaded pack given on the command line: its cards come first, marked as not installed; the
        # one whose name an installed family has is named after its folder.
        pack = os.path.join(self.session.root, "Downloads", "Pack")
        os.makedirs(os.path.join(pack, "Extras"), exist_ok=True)
        for source, name in (("/usr/share/fonts/opentype/inter/Inter-Regular.otf", "Inter.otf"),
                             ("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", "DejaVuSans.ttf"),
                             ("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "Extras/IPA Gothic.ttf")):
            if os.path.exists(source):
                shutil.copyfile(source, os.path.join(pack, name))
        self.start("en", args=(pack,))
        self.save("opened-fonts.png")
        self.app.close()

    def emoji(self):
        # A title with emoji, drawn from the colour emoji font beside the card's letters, and that font's own
        # card among the others.
        self.start("en")
        self.app.close()
        workspace = os.path.join(self.session.home, ".config", "glyphora_app", "workspace.json")
        with open(workspace, encoding="utf-8") as file:
            state = json.load(file)
        state["texts"][0]["text"] = "🔥 SALE 🎉"
        with open(workspace, "w", encoding="utf-8") as file:
            json.dump(state, file, ensure_ascii=False)
        self.start("en")
        self.save("emoji-title.png")
        self.app.close()

    def family_mode(self):
        # One card per family: Noto Sans's eighteen files as one card, its heavy title from the Black file.
        self.start("en")
        self.app.close()
        workspace = os.path.join(self.session.home, ".config", "glyphora_app", "workspace.json")
        with open(workspace, encoding="utf-8") as file:
            state = json.load(file)
        state.setdefault("finding", {})["groupFamilies"] = True
        state["texts"][0]["fontWeight"] = 900
        with open(workspace, "w", encoding="utf-8") as file:
            json.dump(state, file, ensure_ascii=False)
        self.start("en")
        self.save("family-mode.png")
        self.app.close()

    def japanese(self):
        # A first start, so the Japanese screen shows the first texts and the default image.
        os.remove(os.path.join(self.session.home, ".config", "glyphora_app", "workspace.json"))
        self.start("ja")
        self.save("main-ja.png")
        self.app.close()


def list_example(session, app, path):
    """What `glyphora_app --list` prints over the fixture fonts, as a terminal shows it."""
    listing = subprocess.run([app, "--list"], env=session.environment(), check=True, capture_output=True,
                             timeout=60).stdout.decode()
    # The session's temporary font folder, shown as a user's own.
    listing = listing.replace(os.path.join(session.root, "fonts"), "/home/me/.local/share/fonts")
    with open(path, "w", encoding="utf-8") as file:
        file.write(f"$ glyphora_app --list\n{listing}")
    print(f"wrote {path}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app", required=True)
    parser.add_argument("--drag-source", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--list-example", help="where to write the terminal's --list output")
    args = parser.parse_args()
    os.makedirs(args.output, exist_ok=True)
    with XSession() as session:
        backdrop = os.path.join(session.root, "sea at dawn.png")
        subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "make_backdrop.py"), backdrop],
                       check=True)
        if args.list_example:
            list_example(session, args.app, args.list_example)
        shots = Screenshots(args, session)
        try:
            shots.english(backdrop)
            shots.restored()
            shots.japanese()
            shots.opened()
            shots.small_screen((1024, 768), "small-screen.png", tick=True)
            shots.small_screen((800, 600), "screen-800x600.png")
        finally:
            if shots.app:
                shots.app.kill()
    with XSession(fonts=FIXTURE_FONTS + [EMOJI_FONT]) as session:
        shots = Screenshots(args, session)
        try:
            shots.emoji()
        finally:
            if shots.app:
                shots.app.kill()
    with XSession(fonts=FIXTURE_FONTS + [font for font in FAMILY_FONTS if os.path.exists(font)]) as session:
        shots = Screenshots(args, session)
        try:
            shots.family_mode()
        finally:
            if shots.app:
                shots.app.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
