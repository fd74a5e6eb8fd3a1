#!/usr/bin/env python3
"""Finding fonts and judging a title in a real X window, driven by control names as a screen reader does.

Starts Glyphora under Xvfb with a few fonts of known features (the small capitals of EB Garamond and Noto
Sans, read with fontTools beside the test, and Noto Sans in three styles) and the desktop accessibility bus
in a private D-Bus session. Controls and cards are found by their accessible names, never by fixed
positions: a check box gets the focus and a Space (a screen reader's "toggle" changes the box without
telling the application, which a key or a click does), and a card's menu opens by a right click at the place
the bus gives for the card. Pop-ups (the Filters pop-up, menus, a drop-down's list) are no part of the bus's tree; they are
reached by the keyboard, their entries known by the focus events the bus sends.

- Facets: "Filters", tick "Small Capitals", only the families with small capitals stay; saved as a smart
  filter, cleared, chosen again: the same families.
- Family mode: "Group styles into families" leaves one card for Noto Sans's three files, and that card
  answers for its italic file.
- More Like This from a card's menu: the chosen serif card first in a new order, the serif faces next (by the
  categories `--list --json` gives, at most one other among them), the "Like:" chip shown; the chip ends it.
- Contrast: with "Check contrast over the image" on, a white title without an outline over the default
  image warns below 3:1; a 2 px black outline ends the warning.

With --screenshots DIR it also writes the facets pop-up, More Like This and the contrast warning there (for
scripts/screenshots.sh). Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).

Alone: python3 tests/e2e/finding_e2e.py --app build/dev/host/glyphora_app --output /tmp/e2e-finding
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import time

import xsession
from xsession import FIXTURE_FONTS, App, XSession

# pyatspi comes with the system's Python; the private bus and that interpreter are set up by the outer run.
SYSTEM_PYTHON = os.environ.get("GLYPHORA_ATSPI_PYTHON", "/usr/bin/python3")
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
SMALL_CAPITALS = "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf"
NOTO_SANS = [f"/usr/share/fonts/truetype/noto/NotoSans-{style}.ttf" for style in ("Regular", "Bold", "Italic")]
# Serif faces beside DejaVu Serif and EB Garamond, so that "More Like This" on a serif face has serif faces
# to put first.
SERIFS = ["/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
          "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf"]
FONTS = FIXTURE_FONTS + [SMALL_CAPITALS] + NOTO_SANS + SERIFS
TIMEOUT = 40
FILTER_NAME = "Small caps"
# A white title without an outline over the bright sky of the default picture, its outline colour black.
WHITE_TITLE = {"text": "Hello, World!", "x": 0.64, "y": 0.57, "fontSizeRatio": 0.06, "fontWeight": 600,
               "fontColor": float(0xFFFFFFFF), "outlineColor": float(0xFF000000), "outlineWidth": 0.0}
OUTLINE_STEPS_PER_PIXEL = 10  # the outline slider's steps


class Failure(Exception):
    pass


def card_name(path):
    return os.path.splitext(os.path.basename(path))[0]


def fonts_with_feature(paths, tag):
    """The cards of the files whose GSUB offers the feature, read with fontTools."""
    from fontTools.ttLib import TTFont
    found = []
    for path in paths:
        font = TTFont(path, lazy=True)
        gsub = font["GSUB"].table if "GSUB" in font else None
        if gsub and gsub.FeatureList and any(r.FeatureTag == tag for r in gsub.FeatureList.FeatureRecord):
            found.append(card_name(path))
    return sorted(found)


def typographic_families(paths):
    """Files by typographic family (name ID 16, else 1), read with fontTools."""
    from fontTools.ttLib import TTFont
    families = {}
    for path in paths:
        names = TTFont(path, lazy=True)["name"]
        family = names.getDebugName(16) or names.getDebugName(1)
        families.setdefault(family, []).append(card_name(path))
    return families


class Suite:
    def __init__(self, args):
        import pyatspi
        from gi.repository import GLib
        global a11y
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "atspi"))
        import atspi_workspace_test as a11y
        self.pyatspi = pyatspi
        self.glib = GLib
        self.args = args
        self.results = []
        self.session = None
        self.app = None
        self.bus_app = None
        self.focused = None

    # The accessibility bus, as tests/atspi reads it.

    def pump(self):
        context = self.glib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def wait_for(self, what, probe, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        last_error = None
        while time.monotonic() < deadline:
            self.pump()
            try:
                # What the bus's client read once it may keep, and not every change here comes with an
                # event that tells it (a hidden label's new text).
                if self.bus_app is not None:
                    self.bus_app.clear_cache()
                value = probe()
                if value:
                    return value
            except Exception as error:  # the tree changes while the application works
                last_error = error
            time.sleep(0.2)
        raise Failure(f"timed out waiting for {what}" + (f" (last error: {last_error})" if last_error else ""))

    # The accessible tree is walked as the workspace's screen-reader test walks it.
    @staticmethod
    def children(node):
        return a11y.children(node)

    def walk(self, node):
        return (found for found, _depth in a11y.walk(node))

    def showing(self, node):
        return node.getState().contains(self.pyatspi.STATE_SHOWING)

    def find(self, roles, name=None, root=None, prefix=False, showing=True):
        """The nodes of these roles named so (or starting so), the showing ones only unless told."""
        found = []
        for node in self.walk(root or self.bus_app):
            try:
                if node.getRoleName() not in roles:
                    continue
                if name is not None and not (node.name.startswith(name) if prefix else node.name == name):
                    continue
                if showing and not self.showing(node):
                    continue
                found.append(node)
            except Exception:
                pass
        return found

    def one(self, roles, name, root=None, prefix=False):
        return self.wait_for(f"a {'/'.join(roles)} named {name!r}",
                             lambda: (self.find(roles, name, root, prefix) or [None])[0])

    def act(self, node, wanted):
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        for i, name in enumerate(names):
            if wanted.lower() in name.lower():
                action.doAction(i)
                return
        raise Failure(f"{node.name!r} has no action like {wanted!r}; it has {names}")

    def press(self, name, prefix=False, root=None):
        self.act(self.one(("push button",), name, root, prefix), "press")

    def click(self, node, button=1):
        x, y, w, h = self.extents(node)
        self.session.click(x + w // 2, y + h // 2, button=button)

    def tick(self, name, root=None):
        """Gives the check box the focus and presses Space, as a keyboard user does."""
        box = self.one(("check box",), name, root)
        before = self.checked(box)
        box.queryComponent().grabFocus()
        self.wait_for(f"{name!r} to have the focus", lambda: box.getState().contains(self.pyatspi.STATE_FOCUSED))
        self.session.key("space")
        self.wait_for(f"{name!r} to change", lambda: self.checked(box) != before)

    def on_focus(self, event):
        # A list taking the focus keeps its current entry, which had it a moment before.
        if event.detail1 and event.source.getRoleName() not in ("list", "popup menu"):
            self.focused = event.source

    def focus_until(self, key, name, steps=20):
        """Presses the key until the entry named so has the focus (unless it has it); returns it."""
        for _ in range(steps):
            if self.focused is not None and self.focused.name == name:
                return self.focused
            self.focused = None
            self.session.key(key)
            try:
                self.wait_for("a focus event", lambda: self.focused is not None, timeout=5)
            except Failure:
                pass
        if self.focused is not None and self.focused.name == name:
            return self.focused
        raise Failure(f"{key} never reached {name!r}")

    def checked(self, node):
        return node.getState().contains(self.pyatspi.STATE_CHECKED)

    def cards(self):
        grid = self.one(("list",), "Fonts")
        return [card.name for card in self.children(grid) if card.getRoleName() == "list item"]

    def wait_for_cards(self, what, expected, ordered=False):
        def probe():
            shown = self.cards()
            return shown if (shown if ordered else sorted(shown)) == expected else None
        try:
            return self.wait_for(what, probe)
        except Failure as failure:
            raise Failure(f"{failure}; the cards are {self.cards()}, not {expected}") from None

    def facets_popup(self):
        """Opens the Filters pop-up; returns it, reached from the control a Tab gives the focus."""
        self.press("Filters", prefix=True)
        self.focused = None
        self.session.key("Tab")
        node = self.wait_for("a control of the pop-up to have the focus", lambda: self.focused)
        for _ in range(6):
            if self.find(("check box",), "Group styles into families", node):
                return node
            node = node.parent
        raise Failure(f"the focus went to {node.name!r}, outside the Filters pop-up")

    def close_popup(self, popup):
        self.session.key("Escape")
        self.wait_for("the pop-up to close", lambda: not self.showing(popup))

    def extents(self, node):
        box = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    # Steps.

    def record(self, name, passed, detail):
        print(f"{'PASS' if passed else 'FAIL'}: {name}: {detail}", flush=True)
        self.results.append((name, passed))
        if not passed:
            self.session.shot().save(os.path.join(self.args.output, f"{name}.png"))
        return passed

    def screenshot(self, name, popup=None):
        """The window, and a pop-up reaching past it, into the screenshots folder when one is given."""
        if not self.args.screenshots:
            return
        self.session.move(1590, 990)
        time.sleep(0.4)
        x, y, w, h = self.app.rect(0, 0, *xsession.WINDOW_SIZE)
        if popup is not None:
            px, py, pw, ph = self.extents(popup)
            w, h = max(x + w, px + pw) - x, max(y + h, py + ph) - y
        path = os.path.join(self.args.screenshots, name)
        self.session.shot().save(path, crop=(x, y, w, h))
        print(f"wrote {path}", flush=True)

    def step(self, name, function):
        try:
            return self.record(name, True, function())
        except Failure as failure:
            return self.record(name, False, str(failure))

    def contrast(self):
        warning = self.one(("label",), "Low contrast over the image: ", prefix=True).name
        figure = float(warning.rsplit(" ", 1)[1].split(":")[0])
        if figure >= 3.0:
            raise Failure(f"the warning says {warning!r}, which is not below 3:1")
        # The panel scrolls to the control the Tab key reaches: the outline colour, beside the warning.
        slider = self.one(("slider",), "Outline Weight")
        slider.queryComponent().grabFocus()
        self.session.key("Tab")
        self.screenshot("contrast-warning.png")
        slider.queryValue().currentValue = 2 * OUTLINE_STEPS_PER_PIXEL
        self.one(("label",), "2.0")
        after = self.one(("label",), "Contrast over the image: ", prefix=True).name
        if self.find(("label",), "Low contrast", prefix=True):
            raise Failure("the warning stays after the outline")
        return f"white without an outline: {warning!r}; with a 2 px black outline: {after!r}"

    def more_like_this(self, names):
        family = "DejaVuSerif"
        card = next(c for c in self.children(self.one(("list",), "Fonts")) if c.name == family)
        self.click(card, button=3)
        self.focused = None
        self.focus_until("Down", "More Like This")
        self.session.key("Return")
        chip = self.one(("push button",), f"Like: {family}", prefix=True)
        chip_name = chip.name
        order = self.wait_for("the card first in another order",
                              lambda: (lambda shown: shown if shown and shown[0] == family and shown != names
                                       else None)(self.cards()))
        # The categories the font index gives, as the command line lists them.
        listed = json.loads(subprocess.run([self.args.app, "--list", "--json", *FONTS], check=True,
                                           capture_output=True, text=True, env=self.session.environment()).stdout)
        category = {card_name(face["file"]): face["category"] for face in listed}
        serifs = [card for card in names if category.get(card) == "serif"]
        first = order[:len(serifs)]
        if sum(category.get(card) == "serif" for card in first) < len(serifs) - 1:
            raise Failure(f"the {len(serifs)} nearest {first} are not the serif faces {serifs} "
                          f"(categories {[category.get(card) for card in first]})")
        self.screenshot("more-like-this.png")
        self.act(chip, "press")
        self.wait_for_cards("the list's own order again", names, ordered=True)
        self.wait_for("the chip to go", lambda: not self.find(("push button",), "Like: ", prefix=True))
        return f"order {order} with {chip_name!r}; after the chip the order is the list's own again"

    def facets(self, names):
        expected = fonts_with_feature(FONTS, "smcp")
        if not expected or expected == names:
            raise Failure(f"the fixture fonts give no useful case: small capitals in {expected}")
        popup = self.facets_popup()
        self.tick("Small Capitals", popup)
        self.wait_for_cards("the families with small capitals", expected)
        self.screenshot("facets-popup.png", popup)
        field = self.one(("text", "entry"), "Name", popup)
        field.queryEditableText().setTextContents(FILTER_NAME)
        self.press("Save as smart filter", root=popup)
        self.close_popup(popup)
        self.one(("push button",), "Filters (1)")
        self.press("Clear filters")
        self.wait_for_cards("every family after Clear filters", names)
        self.focused = None
        self.click(self.one(("combo box",), "Smart filters"))
        self.focus_until("Down", FILTER_NAME)
        self.session.key("Return")
        self.wait_for_cards(f"the families of the smart filter {FILTER_NAME!r}", expected)
        self.one(("push button",), "Filters (1)")
        self.press("Clear filters")
        self.wait_for_cards("every family again", names)
        return f"Small Capitals leaves {expected} (fontTools agrees), and so does the smart filter {FILTER_NAME!r}"

    def family_mode(self, names):
        families = typographic_families(FONTS)
        noto = families["Noto Sans"]
        popup = self.facets_popup()
        self.tick("Group styles into families", popup)
        shown = self.wait_for("one card for each family",
                              lambda: (lambda cards: cards if len(cards) == len(families) else None)(
                                  sorted(self.cards())))
        # A family's card is named as its header reads: the family and the number of its styles.
        header = f"Noto Sans · {len(noto)} styles"
        if [card for card in shown if card.startswith("Noto Sans")] != [header]:
            raise Failure(f"Noto Sans shows as {[c for c in shown if c.startswith('Noto Sans')]}, not as {header!r}")
        if any(card in noto for card in shown):
            raise Failure(f"a file of Noto Sans has a card of its own among {shown}")
        # The family's card stands for its italic file too: the Italic facet keeps it and drops the others.
        self.tick("Italic", popup)
        italic = self.wait_for_cards("the families with an italic style", [header])
        self.tick("Italic", popup)
        self.tick("Group styles into families", popup)
        self.close_popup(popup)
        self.wait_for_cards("every file's card again", names)
        return (f"{len(FONTS)} files as {len(shown)} family cards, Noto Sans's three files as {header!r}, "
                f"which Italic keeps alone: {italic}")

    def run(self):
        with XSession(fonts=FONTS) as session:
            self.session = session
            config = os.path.join(session.home, ".config", "glyphora_app")
            os.makedirs(config)
            with open(os.path.join(config, "workspace.json"), "w", encoding="utf-8") as file:
                json.dump({"version": 1, "texts": [WHITE_TITLE], "backgroundImage": "default",
                           "settingsPanelOpen": True, "checksContrast": False}, file)
            self.app = App(session, self.args.app, log_path=os.path.join(self.args.output, "glyphora.log"),
                           extra_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
                                      "NO_AT_BRIDGE": "0"})
            try:
                if self.app.window is None:
                    return self.record("window", False, "no window appeared")
                self.bus_app = self.wait_for("glyphora_app on the accessibility bus", self.find_application)
                names = sorted(card_name(path) for path in FONTS)
                self.wait_for_cards("a card for each fixture file", names)
                self.pyatspi.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")
                # Without a window manager a click is what makes the window active, so that it takes the
                # keyboard focus its controls are given.
                self.click(self.one(("label",), "Glyphora"))
                self.tick("Check contrast over the image")
                self.step("contrast", self.contrast)
                self.step("more-like-this", lambda: self.more_like_this(names))
                self.step("facets", lambda: self.facets(names))
                self.step("family-mode", lambda: self.family_mode(names))
                code = self.app.close()
                self.record("close", code == 0, f"exit code {code} after WM_DELETE_WINDOW")
            except Failure as failure:
                self.record("start", False, str(failure))
            finally:
                self.app.kill()
        return 0 if self.results and all(passed for _, passed in self.results) else 1

    def find_application(self):
        for app in self.children(self.pyatspi.Registry.getDesktop(0)):
            if app.name == "glyphora_app":
                return app
        return None


def missing():
    tools = xsession.missing_tools() + [tool for tool in ("dbus-run-session",) if shutil.which(tool) is None]
    if not os.access(BUS_LAUNCHER, os.X_OK):
        tools.append("at-spi2-core")
    probe = subprocess.run([SYSTEM_PYTHON, "-c", "import pyatspi, fontTools"], capture_output=True) \
        if os.access(SYSTEM_PYTHON, os.X_OK) else None
    if probe is None or probe.returncode != 0:
        tools.append(f"pyatspi and fontTools for {SYSTEM_PYTHON}")
    tools += [path for path in FONTS if not os.path.exists(path)]
    return tools


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--screenshots")
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if not args.inside:
        absent = missing()
        if absent:
            print(f"SKIP: missing {', '.join(absent)} (./test.sh installs them)")
            return 77
        shutil.rmtree(args.output, ignore_errors=True)
        os.makedirs(args.output)
        # A private session bus, on which the accessibility bus starts when the application asks for it.
        return subprocess.run(["dbus-run-session", "--", SYSTEM_PYTHON, "-B", os.path.abspath(__file__),
                               *sys.argv[1:], "--inside"], stderr=subprocess.DEVNULL).returncode
    if args.screenshots:
        os.makedirs(args.screenshots, exist_ok=True)
    return Suite(args).run()


if __name__ == "__main__":
    sys.exit(main())
