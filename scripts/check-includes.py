#!/usr/bin/env python3
"""Checks the layers of app/: every file includes only from its own layer and the layers it may use.

Prints each include that reaches up or sideways, and exits with 1 if there is any.
"""
import pathlib
import re
import sys

APP = pathlib.Path(__file__).resolve().parent.parent / "app"

# A file's layer is its folder, except for the files named here (paths without the suffix). The workspace
# state lives beside its page but is a layer of its own: below the page and everything that acts on it,
# above core/.
FILE_LAYERS = {
    "ui/pages/font_preview_page_state": "workspace state",
    "workspace/collections_state": "workspace state",
}

# The layers built without Qt Widgets (their libraries link Qt GUI at most); the compiler finds no widget
# header under its usual name there, and this check catches the spelling that names the module.
WIDGETLESS = ["base", "l10n", "models", "text", "index", "core"]
WIDGET_INCLUDE = re.compile(r'^\s*#\s*include\s+<QtWidgets/', re.M)

# The views: they take values and report actions, and never reach core/ or the workspace state.
VIEWS = ["ui", "ui/widgets", "ui/color", "ui/grid", "ui/filter", "ui/drop", "ui/settings", "ui/details"]
VIEW_BASE = ["base", "l10n", "models", "ui", "ui/widgets"]

# What each layer may include besides itself. Views of the same rank (colour, grid, filter, drop) do not
# include one another.
ALLOWED = {
    "base": [],
    "l10n": [],
    "models": [],
    "text": [],
    # The font index: what each face is, read through the text engine.
    "index": ["base", "text"],
    "core": ["base", "models", "text"],
    "workspace state": ["base", "l10n", "models", "text", "index", "core"],
    # The command line and the commands that answer on the terminal, without a window.
    "cli": ["base", "l10n", "models", "text", "index", "core"],
    "ui": ["base", "l10n", "models"],
    "ui/widgets": ["base", "l10n", "models", "ui"],
    "ui/color": VIEW_BASE,
    "ui/grid": VIEW_BASE + ["text"],
    "ui/filter": VIEW_BASE,
    "ui/drop": VIEW_BASE,
    "ui/settings": VIEW_BASE + ["ui/color"],
    "ui/details": VIEW_BASE + ["text"],
    # What acts on the workspace state. The file dialogs, and the pickers that hand what the user chose to
    # the state.
    "ui/dialogs": VIEW_BASE + ["workspace state"],
    # The cards' pictures, contact sheets and exports: drawn by the grid's card painter, saved through the
    # file dialogs into the documents folder (core/).
    "ui/export": VIEW_BASE + ["core", "workspace state", "ui/grid", "ui/dialogs"],
    # What a card's menu entry does: the menu, installing, the details (core/ for the work, the details
    # view to show them, the exporter for the pictures).
    "ui/actions": VIEW_BASE + ["core", "text", "workspace state", "ui/details", "ui/export"],
    # The page: wires the views to the state and to the actions on it.
    "ui/pages": VIEW_BASE + ["core", "text", "workspace state", "ui/color", "ui/grid", "ui/filter", "ui/drop",
                 "ui/settings", "ui/details", "ui/dialogs", "ui/export", "ui/actions"],
    "": None,  # my_app: the top, may include anything
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def rules_hold() -> list[str]:
    """The table itself keeps the layers: nothing below the interface reaches ui/, no view reaches core/."""
    broken = []
    for layer in WIDGETLESS + ["workspace state", "cli"]:
        broken += [f"rule: {layer} may include {other}" for other in ALLOWED[layer] if other.startswith("ui")]
    for view in VIEWS:
        broken += [f"rule: view {view} may include {other}" for other in ALLOWED[view]
                   if other in ("core", "workspace state")]
    return broken


def layer_of(path: pathlib.Path) -> str:
    relative = path.relative_to(APP)
    named = FILE_LAYERS.get(relative.with_suffix("").as_posix())
    return named if named else relative.parent.as_posix().replace(".", "")


def main() -> int:
    problems = rules_hold()
    for source in sorted(APP.rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        own = layer_of(source)
        if own not in ALLOWED:
            problems.append(f"{source.relative_to(APP.parent)}: layer '{own}' has no rule in {__file__}")
            continue
        allowed = ALLOWED[own]
        text = source.read_text(encoding="utf-8")
        if own in WIDGETLESS and WIDGET_INCLUDE.search(text):
            problems.append(f"{source.relative_to(APP.parent)}: includes a Qt Widgets header ({own} is built without it)")
        for included in INCLUDE.findall(text):
            if included.endswith(".moc"):
                continue
            target = source.parent / included
            if not target.exists():
                target = APP / included
            if not target.exists():
                continue  # not ours (generated or a system header in quotes)
            theirs = layer_of(target)
            if allowed is None or theirs == own or theirs in allowed:
                continue
            problems.append(f"{source.relative_to(APP.parent)}: includes {included} ({theirs or 'app'} is not below {own or 'app'})")
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
