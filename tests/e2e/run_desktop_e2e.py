#!/usr/bin/env python3
"""Glyphora among the desktop's programs, under Xvfb with a private home.

xdg-open of a .ttf, in a home whose default for font/ttf is Glyphora's desktop entry, starts Glyphora with
that font; a second start with another font hands it to that window and ends with 0, leaving one window;
a card dragged by its header onto another program's window (XDND) arrives there as a PNG file named after
the family and as image data; Ctrl+Q then ends the program with the workspace written, both fonts in it.

Alone: python3 tests/e2e/run_desktop_e2e.py --app build/dev/host/glyphora_app --desktop-entry \
            packaging/linux/org.glyphora.Glyphora.desktop --drop-target build/dev/tests/e2e/drop_target
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys

from xsession import WINDOW_TITLE, XSession, missing_tools, wait_until

ENTRY = "org.glyphora.Glyphora.desktop"


def workspace(home):
    for path in glob.glob(os.path.join(home, ".config", "*", "workspace.json")):
        with open(path, encoding="utf-8") as file:
            return file.read()
    return ""


def windows(session):
    out = session.run("xdotool", "search", "--onlyvisible", "--name", f"^{WINDOW_TITLE}$", check=False, capture=True)
    return out.split()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--desktop-entry", required=True)
    parser.add_argument("--drop-target", required=True)
    args = parser.parse_args()
    missing = missing_tools() + [tool for tool in ("xdg-open", "xdg-mime") if shutil.which(tool) is None]
    if missing:
        print("SKIP: missing " + ", ".join(missing))
        return 77
    failures = []

    def check(ok, what):
        print(("PASS: " if ok else "FAIL: ") + what, flush=True)
        if not ok:
            failures.append(what)
        return ok

    with XSession() as session:
        downloads = os.path.join(session.root, "Downloads")
        os.makedirs(downloads)
        first_font = os.path.join(downloads, "My Font.ttf")
        second_font = os.path.join(downloads, "Second.ttf")
        shutil.copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", first_font)
        shutil.copy("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", second_font)

        # The desktop entry as the package installs it, starting this build.
        applications = os.path.join(session.home, ".local", "share", "applications")
        os.makedirs(applications)
        with open(args.desktop_entry, encoding="utf-8") as source:
            entry = source.read().replace("Exec=glyphora_app ", f"Exec={os.path.abspath(args.app)} ")
        with open(os.path.join(applications, ENTRY), "w", encoding="utf-8") as target:
            target.write(entry)
        session.run("xdg-mime", "default", ENTRY, "font/ttf")
        check(session.run("xdg-mime", "query", "default", "font/ttf", capture=True).strip() == ENTRY,
              "the private home's default for font/ttf is Glyphora's desktop entry")

        log = open(os.path.join(session.root, "first.log"), "wb")
        opener = subprocess.Popen(["xdg-open", first_font], env=session.environment(), stdout=log, stderr=log)
        window = session.find_window(WINDOW_TITLE, timeout=60)
        check(window is not None, "xdg-open of a .ttf opens Glyphora's window")
        opened = wait_until(lambda: "My Font.ttf" in workspace(session.home), timeout=30)
        check(opened, "the window opened the font xdg-open was given")

        second = subprocess.run([args.app, second_font], env=session.environment(), timeout=60,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check(second.returncode == 0, "a second start ends with 0")
        check(wait_until(lambda: "Second.ttf" in workspace(session.home), timeout=30),
              "the first window opened the second start's font")
        check(len(windows(session)) == 1, "one window is left")

        # The first card (the opened font, listed first) dragged by its header onto a drop target beside the
        # window. Window coordinates: the grid starts 100 pixels down, its first cell 8 in, a 26-pixel header.
        target_log = open(os.path.join(session.root, "drop_target.log"), "wb")
        target = subprocess.Popen([args.drop_target, "1320", "200"], env=session.environment(), stdout=target_log,
                                  stderr=subprocess.DEVNULL)
        if check(session.find_window("drop_target") is not None, "the drop target is shown") and window is not None:
            x, y = session.window_geometry(window)[:2]
            session.drag((x + 60, y + 100 + 13), (1440, 280), steps=16)

        def dropped():
            with open(os.path.join(session.root, "drop_target.log"), encoding="utf-8", errors="replace") as file:
                return [line for line in file.read().splitlines() if line.startswith("dropped: ")]
        drops = wait_until(dropped, timeout=15)
        print("\n".join(drops))
        # "dropped: FILE image=yes png=N"; the file's name may hold spaces.
        fields = drops[0][len("dropped: "):].rsplit(" ", 2) if drops else []
        png = fields[0] if len(fields) == 3 else ""
        arrived = fields[1:]
        check(png.endswith(".png") and os.path.basename(png).startswith("My Font") and os.path.isfile(png),
              "the card arrives as a PNG file named after it")
        check("image=yes" in arrived and not any(word == "png=0" for word in arrived),
              "the card arrives as image data too")
        if os.path.isfile(png):
            with open(png, "rb") as file:
                check(file.read(8) == b"\x89PNG\r\n\x1a\n", "the dropped file is a PNG")
        # With Ctrl held, the font file itself.
        if window is not None:
            session.run("xdotool", "keydown", "ctrl")
            session.drag((x + 60, y + 100 + 13), (1440, 280), steps=16)
            session.run("xdotool", "keyup", "ctrl")
        font_drops = wait_until(lambda: dropped()[1:], timeout=15)
        print("\n".join(font_drops))
        check(bool(font_drops) and font_drops[0].startswith(f"dropped: {first_font} image=no"),
              "with Ctrl the card arrives as its font file")
        target.terminate()
        target.wait(10)
        target_log.close()

        if window is not None:
            session.run("xdotool", "windowactivate", "--sync", str(window), check=False)
            session.key("ctrl+q")
        ended = wait_until(lambda: opener.poll() is not None and not windows(session), timeout=30)
        check(ended, "Ctrl+Q ends the program")
        saved = workspace(session.home)
        check("My Font.ttf" in saved and "Second.ttf" in saved, "the workspace keeps both fonts")
        if opener.poll() is None:
            opener.kill()
        log.close()
        if failures:
            with open(os.path.join(session.root, "first.log"), encoding="utf-8", errors="replace") as file:
                print(file.read())
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
