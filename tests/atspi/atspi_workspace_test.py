#!/usr/bin/env python3
"""Reads Glyphora's workspace through the desktop accessibility bus, as a screen reader would.

Started by run_atspi_test.sh inside a private D-Bus session and X server. Finds the application, the
reload button, the filter controls and the font cards by name, ticks a card through its check box's
action marks a favourite through the heart's action and focuses a card, and checks that the states followed
and that the tick was announced; then swaps a font and reloads, and checks that the cards' names follow.
Last, at 1280x720, 1024x768 and 800x600, that every control's extents lie inside the window and apart.
Exit codes: 0 passed, 1 failed, 77 skipped (no AT-SPI bindings).
"""
import os
import shutil
import subprocess
import sys
import time

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as error:
    print(f"SKIP: the AT-SPI Python bindings are missing ({error})")
    sys.exit(77)

APP_NAME = "glyphora_app"
TIMEOUT = float(os.environ.get("GLYPHORA_ATSPI_TIMEOUT", "40"))


class Failure(Exception):
    pass


def pump_events():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe() until it returns something true; fails with `what` after the timeout."""
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        pump_events()
        try:
            value = probe()
            if value:
                return value
        except Exception as error:  # the tree changes under us while the application works
            last_error = error
        time.sleep(0.2)
    raise Failure(f"timed out after {timeout:.0f} s waiting for {what}" + (f" (last error: {last_error})" if last_error else ""))


def children(node):
    result = []
    try:
        count = node.childCount
    except Exception:
        return result
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            child = None
        if child is not None:
            result.append(child)
    return result


def walk(node, depth=0, max_depth=30):
    yield node, depth
    if depth < max_depth:
        for child in children(node):
            yield from walk(child, depth + 1, max_depth)


def describe(node):
    try:
        states = node.getState()
        flags = [name for name, state in (("showing", pyatspi.STATE_SHOWING), ("checked", pyatspi.STATE_CHECKED),
                                          ("focused", pyatspi.STATE_FOCUSED)) if states.contains(state)]
        return f"{node.getRoleName()} {node.name!r} {' '.join(flags)}".rstrip()
    except Exception as error:
        return f"<gone: {error}>"


def dump(root, max_depth=12):
    lines = []
    for node, depth in walk(root, max_depth=max_depth):
        lines.append("  " * depth + describe(node))
    return "\n".join(lines)


def find_all(root, role_names, name=None):
    found = []
    for node, _ in walk(root):
        try:
            if node.getRoleName() in role_names and (name is None or node.name == name):
                found.append(node)
        except Exception:
            pass
    return found


def find_one(root, role_names, name):
    found = find_all(root, role_names, name)
    if not found:
        raise Failure(f"no {'/'.join(role_names)} named {name!r}")
    return found[0]


def find_application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app.name == APP_NAME:
            return app
    return None


def has_state(node, state):
    return node.getState().contains(state)


def do_action(node, wanted):
    """Runs the node's action whose name contains `wanted` (case-insensitive)."""
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for i, name in enumerate(names):
        if wanted.lower() in name.lower():
            if not action.doAction(i):
                raise Failure(f"{describe(node)}: action {name!r} was refused")
            return
    raise Failure(f"{describe(node)} has no action like {wanted!r}; it has {names}")


BUTTONS = ("push button", "toggle button", "check box", "radio button")


CONTROLS = BUTTONS + ("combo box", "spin button", "slider", "entry", "text")


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def inside(outer, inner, horizontally_only=False):
    ox, oy, ow, oh = outer
    x, y, w, h = inner
    if x < ox or x + w > ox + ow:
        return False
    return horizontally_only or (y >= oy and y + h <= oy + oh)


def overlap(a, b):
    return min(a[0] + a[2], b[0] + b[2]) > max(a[0], b[0]) and min(a[1] + a[3], b[1] + b[3]) > max(a[1], b[1])


def main_window(app):
    """The application's window: the largest it shows (tool tips and menus are windows too)."""
    frames = [f for f in children(app) if f.getState().contains(pyatspi.STATE_SHOWING)]
    if not frames:
        raise Failure("the application shows no window")
    return max(frames, key=lambda frame: extents(frame)[2] * extents(frame)[3])


def check_extents(app, size):
    """Every control the window shows lies whole inside it (a scrolled column may cut one at its top or
    bottom, never at a side) and none lies over another. The cards' own parts are drawn, not placed, and
    are left to the grid's tests."""
    frame = main_window(app)
    window = extents(frame)
    if (window[2], window[3]) != size:
        raise Failure(f"the window is {window[2]}x{window[3]}, not {size[0]}x{size[1]}")
    whole = []

    def visit(node, clip):
        try:
            role = node.getRoleName()
            showing = node.getState().contains(pyatspi.STATE_SHOWING)
            box = extents(node)
        except Exception:
            return
        if role in ("list", "scroll bar") or not showing:
            return
        if role in CONTROLS:
            if box[2] > 0 and box[3] > 0 and overlap(box, clip):
                # A control that reaches past a parent above or below is scrolled, not cut.
                scrolled = box[1] < clip[1] or box[1] + box[3] > clip[1] + clip[3]
                if not inside(window, box, horizontally_only=scrolled) or not inside(clip, box, True):
                    raise Failure(f"{describe(node)} at {box} is cut by the window {window}")
                whole.append((node, box))
            return  # a control's own parts belong to it
        x, y = max(clip[0], box[0]), max(clip[1], box[1])
        inner = (x, y, min(clip[0] + clip[2], box[0] + box[2]) - x, min(clip[1] + clip[3], box[1] + box[3]) - y)
        for child in children(node):
            visit(child, inner if box[2] > 0 and box[3] > 0 else clip)

    visit(frame, window)
    for i, (a, box_a) in enumerate(whole):
        for b, box_b in whole[i + 1:]:
            if overlap(box_a, box_b) and overlap(box_a, window) and overlap(box_b, window):
                raise Failure(f"{describe(a)} at {box_a} lies over {describe(b)} at {box_b}")
    print(f"{size[0]}x{size[1]}: {len(whole)} controls whole and apart")


def resize_window(app, size):
    subprocess.run(["xdotool", "search", "--name", "^glyphora_app$", "windowsize", "--sync", str(size[0]),
                    str(size[1])], check=True, stdout=subprocess.DEVNULL)
    wait_for(f"the window at {size[0]}x{size[1]}",
             lambda: extents(main_window(app))[2:] == size)
    time.sleep(1.0)  # the panel and the grid settle at the new width


def check_workspace(app, families):
    find_one(app, ("push button",), "Reload Fonts")
    for label in ("Sort by Name", "Sort by Favorites"):
        find_one(app, BUTTONS, label)
    combos = [c for c in find_all(app, ("combo box",))
              if {"Serif", "Sans Serif", "Monospace"} <= {n.name for n, _ in walk(c)}]
    if not combos:
        raise Failure("no category drop-down offering Serif, Sans Serif and Monospace")
    find_one(app, BUTTONS, "Compare Selected Fonts")
    find_one(app, ("text", "entry"), "Search fonts")

    grid = find_one(app, ("list",), "Fonts")
    names = wait_for(f"the cards {families}",
                     lambda: (lambda shown: shown if sorted(shown) == sorted(families) else None)(
                         [card.name for card in children(grid)]))
    print(f"cards: {names}")
    for card in children(grid):
        if card.getRoleName() != "list item":
            raise Failure(f"card {describe(card)} is not a list item")
    return grid


def card_part(grid, family, role_names):
    for card in children(grid):
        if card.name == family:
            for part in children(card):
                if part.getRoleName() in role_names:
                    return part
    raise Failure(f"card {family!r} has no {'/'.join(role_names)}")


def check_actions(app, grid, family):
    events = []
    listener = lambda event: events.append((event.type, describe(event.source)))
    pyatspi.Registry.registerEventListener(listener, "object:state-changed:checked")

    check_box = card_part(grid, family, ("check box",))
    if has_state(check_box, pyatspi.STATE_CHECKED):
        raise Failure(f"{family}: ticked before anything was done")
    do_action(check_box, "toggle")
    wait_for(f"{family}'s check box to be ticked",
             lambda: has_state(card_part(grid, family, ("check box",)), pyatspi.STATE_CHECKED))
    # The tick reached the workspace: the filter bar now offers to clear the selection.
    wait_for("Clear Selection to show",
             lambda: has_state(find_one(app, BUTTONS, "Clear Selection"), pyatspi.STATE_SHOWING))
    wait_for("the checked-state change to be announced",
             lambda: any("checked" in kind for kind, _ in events), timeout=10)
    print(f"announced: {events}")

    do_action(card_part(grid, family, ("check box",)), "toggle")
    wait_for(f"{family}'s check box to be unticked",
             lambda: not has_state(card_part(grid, family, ("check box",)), pyatspi.STATE_CHECKED))

    hearts = ("push button", "toggle button")
    do_action(card_part(grid, family, hearts), "press")
    wait_for(f"{family} to become a favourite",
             lambda: has_state(card_part(grid, family, hearts), pyatspi.STATE_CHECKED))
    pyatspi.Registry.deregisterEventListener(listener, "object:state-changed:checked")

    # A screen reader can put the keyboard focus on a card.
    card = next(card for card in children(grid) if card.name == family)
    do_action(card, "focus")
    wait_for(f"{family}'s card to have the focus", lambda: has_state(card, pyatspi.STATE_FOCUSED))


def check_reload(app, grid, families):
    """Swaps a font in the fixture folder, presses Reload Fonts and waits for the cards to follow."""
    folder = os.environ.get("GLYPHORA_ATSPI_FONT_DIR")
    extra = os.environ.get("GLYPHORA_ATSPI_EXTRA_FONT")
    if not folder or not extra or not os.path.exists(extra):
        print("reload not checked: no fixture folder or extra font given")
        return
    gone = families[0]
    os.remove(os.path.join(folder, gone + ".ttf"))
    os.symlink(extra, os.path.join(folder, os.path.basename(extra)))
    expected = sorted([f for f in families if f != gone] + [os.path.splitext(os.path.basename(extra))[0]])
    do_action(find_one(app, ("push button",), "Reload Fonts"), "press")
    names = wait_for(f"the cards {expected} after the reload",
                     lambda: (lambda shown: shown if sorted(shown) == expected else None)(
                         [card.name for card in children(grid)]))
    print(f"cards after the reload: {names}")


def main():
    if len(sys.argv) < 3:
        print("usage: atspi_workspace_test.py GLYPHORA_APP FAMILY...")
        return 2
    program, families = sys.argv[1], sys.argv[2:]
    log_path = os.path.join(os.environ.get("HOME", "/tmp"), "glyphora_app.log")
    with open(log_path, "w") as log:
        process = subprocess.Popen([program], stdout=log, stderr=subprocess.STDOUT)
    app = None
    try:
        app = wait_for(f"{APP_NAME} on the accessibility bus", find_application)
        grid = check_workspace(app, families)
        check_actions(app, grid, families[-1])
        check_reload(app, grid, families)
        check_extents(app, (1280, 720))
        # A laptop's screen and a small one; the window manager's resize is xdotool's here.
        if shutil.which("xdotool"):
            for size in ((1024, 768), (800, 600)):
                resize_window(app, size)
                check_extents(app, size)
        print("PASS: the workspace reads and works through AT-SPI")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}")
        if process.poll() is not None:
            print(f"{APP_NAME} ended with exit code {process.returncode}")
        if app is not None:
            print("What the accessibility bus shows of the application:")
            print(dump(app))
        else:
            print("Applications on the bus:", [a.name for a in children(pyatspi.Registry.getDesktop(0))])
        with open(log_path) as log:
            print(f"{APP_NAME}'s output:\n{log.read()}")
        return 1
    finally:
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()


if __name__ == "__main__":
    sys.exit(main())
