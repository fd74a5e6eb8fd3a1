#!/usr/bin/env python3
"""Managing the library in real windows (Xvfb), as a user does it.

A collection made from three ticked cards through a card's menu, chosen in the filter bar so the grid
shows exactly those three, still chosen after a restart, then changed from two windows at once (each a
program of its own, --new-window): one adds a family, the other removes another, and both windows and
collections.json agree. Then a copy of a fixture font in the user's own fonts folder: the "Duplicates"
switch, the copies side by side, "Keep This Copy" (the other switched off), "Enable" back, and "Remove from
This User" with its question, the file moved to the trash.

Widgets are found by their accessible names over the desktop accessibility bus (the helpers of
tests/atspi), pointer and keys go through the X server (xsession.py); every check polls for the state it
looks at. The script runs itself again inside a private D-Bus session. Exit codes: 0 passed, 1 failed,
77 skipped (X, D-Bus or AT-SPI tools missing).

Alone: python3 tests/e2e/run_library_e2e.py --app build/dev/host/glyphora_app --output /tmp/library-e2e
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import time

from xsession import SCREEN, App, XSession, missing_tools, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
# pyatspi is the system's; another python3 on the PATH may not have it.
SYSTEM_PYTHON = "/usr/bin/python3"
COLLECTION = "Picks"
PICKED = ["DejaVuSans", "DejaVuSansMono", "DejaVuSerif"]
ADDED = "DejaVuSerif-Bold"
REMOVED = "DejaVuSansMono"
DUPLICATED = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"
TIMEOUT = 20

a11y = None  # tests/atspi/atspi_workspace_test.py, imported once the bus is there


def describe_role(node):
    try:
        return node.getRoleName()
    except Exception:  # no longer on the bus
        return None


def menu_of(focused, family):
    """The card menu of family among the entries that took the focus; a menu closed since is gone."""
    for item in reversed(focused):
        try:
            if item.getRoleName() == "menu item" and item.parent.name == family:
                return item.parent
        except Exception:  # no longer on the bus
            continue
    return None


class LibrarySession(XSession):
    """An X session with the accessibility bridge on and the user's own fonts folder among fontconfig's."""

    def __init__(self):
        super().__init__()
        self.user_fonts = os.path.join(self.home, ".local", "share", "fonts")
        os.makedirs(self.user_fonts)
        with open(self.fonts_conf, encoding="utf-8") as conf:
            text = conf.read()
        with open(self.fonts_conf, "w", encoding="utf-8") as conf:
            conf.write(text.replace("</fontconfig>", f"  <dir>{self.user_fonts}</dir>\n</fontconfig>"))

    def environment(self, language="en"):
        env = super().environment(language)
        env.update({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1", "NO_AT_BRIDGE": "0"})
        return env


class Window:
    """One running program and its window as the accessibility bus shows it."""

    def __init__(self, session, binary, log_path, args=()):
        self.session = session
        self.app = App(session, binary, log_path=log_path, args=args)
        pid = self.app.process.pid
        # With two programs open, the window with this one's process.
        ids = wait_until(lambda: session.run("xdotool", "search", "--onlyvisible", "--pid", str(pid),
                                             check=False, capture=True).split(), TIMEOUT)
        self.app.window = int(ids[0]) if ids else None
        self.accessible = a11y.wait_for(f"process {pid} on the accessibility bus", lambda: next(
            (app for app in a11y.children(a11y.pyatspi.Registry.getDesktop(0)) if app.get_process_id() == pid),
            None))
        self.grid = a11y.wait_for("the card grid", lambda: a11y.find_one(self.accessible, ("list",), "Fonts"))

    def cards(self):
        return sorted(card.name for card in a11y.children(self.grid))

    def wait_cards(self, expected, what):
        expected = sorted(expected)
        return a11y.wait_for(f"{what}: the cards {expected} (last {self.cards()})",
                             lambda: self.cards() == expected)

    def card(self, family):
        return a11y.wait_for(f"the card {family}",
                             lambda: next((c for c in a11y.children(self.grid) if c.name == family), None))

    def button(self, name, root=None):
        return a11y.wait_for(f"a button {name!r}",
                             lambda: a11y.find_one(root or self.accessible, a11y.BUTTONS, name))

    def front(self):
        """Gives this window the keyboard: there is no window manager to do it."""
        self.session.run("xdotool", "windowfocus", "--sync", str(self.app.window), check=False)

    def place(self, x, y, width, height):
        """Moves and sizes the window: without a window manager two programs open at one place."""
        window = str(self.app.window)
        self.session.run("xdotool", "windowmove", window, str(x), str(y))
        self.session.run("xdotool", "windowsize", window, str(width), str(height))
        placed = wait_until(lambda: self.session.window_geometry(self.app.window) == (x, y, width, height), TIMEOUT)
        assert placed, f"the window is at {self.session.window_geometry(self.app.window)}, not {(x, y, width, height)}"

    def card_menu(self, family):
        """Opens the card's menu with a right click on its picture; returns the menu, found by the focus its
        first entry takes (a pop-up is no child of the window on the bus)."""
        focused = []
        listener = lambda event: focused.append(event.source)
        a11y.pyatspi.Registry.registerEventListener(listener, "object:state-changed:focused")
        try:
            x, y, w, h = a11y.extents(self.card(family))
            self.front()
            self.session.click(x + w // 2, y + h // 2, button=3)

            def entry_focused():
                # Down until an entry has the focus: a key sent before the menu is open goes to the grid.
                self.session.key("Down")
                return wait_until(lambda: a11y.pump_events() or menu_of(focused, family), 1.0)

            menu = a11y.wait_for(f"the menu of {family}", entry_focused)
        finally:
            a11y.pyatspi.Registry.deregisterEventListener(listener, "object:state-changed:focused")
        return menu

    def choose(self, family, *entries):
        """An entry of the card's menu, through its submenus."""
        menu = self.card_menu(family)
        for depth, name in enumerate(entries):
            item = wait_until(lambda: next((i for i in a11y.children(menu) if i.name == name), None), TIMEOUT)
            if item is None:
                raise a11y.Failure(f"no {' > '.join(entries[:depth + 1])} in the menu of {family}: it offers "
                                   f"{[i.name for i in a11y.children(menu)]}")
            if depth + 1 < len(entries):
                a11y.do_action(item, "showmenu")
                menu = a11y.wait_for(f"the submenu {name}", lambda: next(
                    (c for c in a11y.children(item) if c.getRoleName() == "popup menu"), None))
            else:
                a11y.do_action(item, "press")

    def choose_collection(self, name):
        """Picks a collection in the filter bar's box (or All Fonts) with the keyboard."""
        box = a11y.wait_for("the collection box", lambda: next(
            (b for b in a11y.find_all(self.accessible, ("combo box",))
             if "All Fonts" in {n.name for n, _ in a11y.walk(b)}), None))
        items = [n.name for n, _ in a11y.walk(box) if n.getRoleName() == "list item"]
        steps = items.index(name) - items.index(box.name)
        focused = []
        listener = lambda event: focused.append(event.source)
        a11y.pyatspi.Registry.registerEventListener(listener, "object:state-changed:focused")
        try:
            x, y, w, h = a11y.extents(box)
            self.front()
            self.session.click(x + w // 2, y + h // 2)
            # Open once its list has the focus.
            a11y.wait_for("the collection box's list", lambda: any(
                describe_role(item) == "list item" for item in focused))
        finally:
            a11y.pyatspi.Registry.deregisterEventListener(listener, "object:state-changed:focused")
        for _ in range(abs(steps)):
            self.session.key("Down" if steps > 0 else "Up")
        self.session.key("Return")
        a11y.wait_for(f"the box to show {name}", lambda: box.name == name)

    def dialog(self, title_part):
        return a11y.wait_for(f"a window titled like {title_part!r}", lambda: next(
            (f for f in a11y.children(self.accessible) if title_part in f.name
             and f.getState().contains(a11y.pyatspi.STATE_SHOWING)), None))

    def close(self):
        return self.app.close()


class Suite:
    def __init__(self, args):
        self.args = args
        self.results = []
        self.session = None

    def record(self, name, passed, reason):
        self.results.append((name, passed))
        print(f"{'PASS' if passed else 'FAIL'}: {name}: {reason}", flush=True)
        return passed

    def step(self, name, action):
        try:
            return self.record(name, True, action())
        except (a11y.Failure, AssertionError) as failure:
            self.session.shot().save(os.path.join(self.args.output, f"{name}.png"))
            return self.record(name, False, str(failure))

    def open(self, session, label, args=()):
        return Window(session, self.args.app, os.path.join(self.args.output, f"{label}.log"), args)

    def collections(self, session):
        path = os.path.join(session.home, ".config", "glyphora_app", "collections.json")
        try:
            with open(path, encoding="utf-8") as file:
                return json.load(file)
        except (OSError, ValueError):
            return {}

    def wait_collection(self, session, expected, what):
        expected = sorted(expected)
        found = wait_until(lambda: sorted(self.collections(session).get(COLLECTION, [])) == expected, TIMEOUT)
        assert found, f"{what}: collections.json holds {self.collections(session)}, not {COLLECTION}: {expected}"

    # Collections.

    def make_collection(self, session, window):
        window.wait_cards(["DejaVuSans", "DejaVuSans-Bold", "DejaVuSansMono", "DejaVuSerif", "DejaVuSerif-Bold",
                           "ipag"], "at start")
        for family in PICKED:
            a11y.do_action(a11y.card_part(window.grid, family, ("check box",)), "toggle")
            a11y.wait_for(f"{family} ticked", lambda: a11y.has_state(
                a11y.card_part(window.grid, family, ("check box",)), a11y.pyatspi.STATE_CHECKED))
        window.choose(PICKED[1], "Add to Collection", "New Collection…")
        question = window.dialog("New Collection")
        field = a11y.wait_for("the name field", lambda: a11y.find_all(question, ("text", "entry"))[0])
        field.queryEditableText().setTextContents(COLLECTION)
        a11y.do_action(window.button("OK", question), "press")
        self.wait_collection(session, PICKED, "made from the ticked cards")
        a11y.do_action(window.button("Clear Selection"), "press")
        window.choose_collection(COLLECTION)
        window.wait_cards(PICKED, f"{COLLECTION} chosen")
        return f"{PICKED} ticked, {COLLECTION} made from a card's menu and chosen: the grid shows just them"

    def kept_after_restart(self, window):
        window.wait_cards(PICKED, "after the restart")
        box = a11y.wait_for("the collection box", lambda: next(
            (b for b in a11y.find_all(window.accessible, ("combo box",)) if b.name == COLLECTION), None))
        return f"the box shows {box.name} again and the grid {window.cards()}"

    def two_windows(self, session, first):
        second = self.open(session, "second-window", ["--new-window"])
        try:
            second.wait_cards(PICKED, "the second window")
            # Side by side.
            first.place(0, 0, SCREEN[0] // 2 - 4, SCREEN[1] - 10)
            second.place(SCREEN[0] // 2 + 4, 0, SCREEN[0] // 2 - 4, SCREEN[1] - 10)
            first.choose_collection("All Fonts")
            first.choose(ADDED, "Add to Collection", COLLECTION)
            self.wait_collection(session, PICKED + [ADDED], f"{ADDED} added in the first window")
            # The second window's card menu reads the file as it is now (the added card shows), then one goes.
            second.choose(REMOVED, f"Remove from {COLLECTION}")
            expected = [f for f in PICKED + [ADDED] if f != REMOVED]
            self.wait_collection(session, expected, f"{REMOVED} removed in the second window")
            second.wait_cards(expected, "the second window after its change")
            first.choose_collection(COLLECTION)
            # A card's menu reads the other window's change.
            first.card_menu(expected[0])
            session.key("Escape")
            first.wait_cards(expected, "the first window")
            code = second.close()
            assert code == 0, f"the second window ended with exit code {code}"
            return f"{ADDED} added in one window, {REMOVED} removed in the other: both show {expected}, " \
                   f"as collections.json does"
        except (a11y.Failure, AssertionError):
            self.session.shot().save(os.path.join(self.args.output, "two-windows.png"))
            raise
        finally:
            second.app.kill()

    # Duplicates.

    def duplicates(self, session, window):
        copy = os.path.join(session.user_fonts, "My Serif.ttf")
        disabled_conf = os.path.join(session.home, ".config", "fontconfig", "conf.d", "90-glyphora-disabled.conf")

        def switched_off():
            return open(disabled_conf, encoding="utf-8").read() if os.path.exists(disabled_conf) else ""

        switch = a11y.wait_for("the Duplicates switch", lambda: (lambda s: s if a11y.has_state(
            s, a11y.pyatspi.STATE_SHOWING) else None)(a11y.find_one(window.accessible, a11y.BUTTONS, "Duplicates")))
        a11y.do_action(switch, "toggle")
        wait_until(lambda: len(window.cards()) == 2, TIMEOUT)
        assert len(window.cards()) == 2, f"the Duplicates switch lists {window.cards()}"
        pair = window.cards()
        user_copy = next(f for f in pair if f != "DejaVuSerif")
        window.choose(user_copy, "Compare Copies…")
        copies = window.dialog(f"Copies of {user_copy}")
        a11y.do_action(window.button("Keep This Copy: DejaVuSerif", copies), "press")
        assert wait_until(lambda: copy in switched_off(), TIMEOUT), \
            f"after Keep This Copy the disabled fonts are {switched_off()!r}"
        assert os.path.exists(copy) and "DejaVuSerif.ttf" not in switched_off(), "the kept copy was touched"
        a11y.do_action(window.button(f"Enable: {user_copy}", copies), "press")
        assert wait_until(lambda: copy not in switched_off(), TIMEOUT), "Enable left the copy switched off"
        a11y.do_action(window.button(f"Remove from This User: {user_copy}", copies), "press")
        question = window.dialog("Remove from This User")
        a11y.do_action(window.button("Move to Trash", question), "press")
        trashed = os.path.join(session.home, ".local", "share", "Trash", "files", "My Serif.ttf")
        assert wait_until(lambda: not os.path.exists(copy) and os.path.exists(trashed), TIMEOUT), \
            "the user's copy is not in the trash"
        return f"{pair} listed by the Duplicates switch; keeping DejaVuSerif switched {user_copy} off, Enable " \
               f"switched it back on, and Remove from This User moved it to the trash"

    def collections_part(self):
        with LibrarySession() as session:
            os.environ["DISPLAY"] = session.display
            self.session = session
            first = self.open(session, "first")
            try:
                self.step("collection-made-and-chosen", lambda: self.make_collection(session, first))
                self.record("close", first.close() == 0, "the window closed with exit code 0")
                first = self.open(session, "restart")
                self.step("collection-kept-after-restart", lambda: self.kept_after_restart(first))
                self.step("collection-from-two-windows", lambda: self.two_windows(session, first))
                self.record("close-restart", first.close() == 0, "the window closed with exit code 0")
            finally:
                first.app.kill()

    def duplicates_part(self):
        with LibrarySession() as session:
            os.environ["DISPLAY"] = session.display
            self.session = session
            shutil.copyfile(DUPLICATED, os.path.join(session.user_fonts, "My Serif.ttf"))
            window = self.open(session, "duplicates")
            try:
                self.step("duplicates-kept-and-removed", lambda: self.duplicates(session, window))
                self.record("close-duplicates", window.close() == 0, "the window closed with exit code 0")
            finally:
                window.app.kill()

    def run(self, part):
        (self.collections_part if part == "collections" else self.duplicates_part)()
        failed = [name for name, passed in self.results if not passed]
        print(f"{part}: {len(self.results) - len(failed)} of {len(self.results)} steps passed"
              + (f"; failed: {', '.join(failed)}; logs in {self.args.output}" if failed else ""))
        return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--part", choices=("collections", "duplicates"), help=argparse.SUPPRESS)
    args = parser.parse_args()
    missing = missing_tools() + [tool for tool in ("dbus-run-session",) if shutil.which(tool) is None]
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher") or subprocess.run(
            [SYSTEM_PYTHON, "-c", "import pyatspi"], capture_output=True).returncode != 0:
        missing.append("the AT-SPI bus or python3-pyatspi")
    if missing:
        print(f"SKIP: missing {', '.join(missing)} (./test.sh installs them)")
        return 77
    if not args.part:
        shutil.rmtree(args.output, ignore_errors=True)
        os.makedirs(args.output)
        # Each part in a D-Bus session of its own: the accessibility bus ends with the X server it started on.
        env = {key: value for key, value in os.environ.items()
               if key not in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS")}
        codes = [subprocess.run(["dbus-run-session", "--", SYSTEM_PYTHON, "-B", os.path.abspath(__file__),
                                 *sys.argv[1:], "--part", part], env=env).returncode
                 for part in ("collections", "duplicates")]
        return max(codes)
    global a11y
    sys.path.insert(0, os.path.join(HERE, "..", "atspi"))
    import atspi_workspace_test
    a11y = atspi_workspace_test
    return Suite(args).run(args.part)


if __name__ == "__main__":
    sys.exit(main())
