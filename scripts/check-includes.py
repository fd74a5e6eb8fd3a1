#!/usr/bin/env python3
"""Checks that every folder of app/ includes only from itself and the folders below it.

Prints each include that reaches up or sideways, and exits with 1 if there is any.
"""
import pathlib
import re
import sys

APP = pathlib.Path(__file__).resolve().parent.parent / "app"

# What each folder may include besides itself. Views never reach into core/; features of the same rank
# (colour, grid, filter, drop) do not include one another.
VIEW_BASE = ["base", "l10n", "models", "ui", "ui/widgets"]
ALLOWED = {
    "base": [],
    "l10n": [],
    "models": [],
    "text": [],
    "core": ["base", "models", "text"],
    # The workspace state and its parts: no view includes it, only the page (and my_app) do.
    "workspace": ["base", "l10n", "models", "text", "core", "index"],
    "ui": ["base", "l10n", "models"],
    "ui/widgets": ["base", "l10n", "models", "ui"],
    "ui/color": VIEW_BASE,
    "ui/grid": VIEW_BASE + ["text"],
    "ui/filter": VIEW_BASE,
    "ui/drop": VIEW_BASE,
    "ui/settings": VIEW_BASE + ["ui/color"],
    "ui/details": VIEW_BASE + ["text"],
    "ui/export": VIEW_BASE,
    "ui/pages": VIEW_BASE + ["core", "text", "workspace", "ui/color", "ui/grid", "ui/filter", "ui/drop", "ui/settings",
                 "ui/details", "ui/export"],
    "": None,  # my_app: the top, may include anything
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path: pathlib.Path) -> str:
    return path.parent.relative_to(APP).as_posix().replace(".", "")


def main() -> int:
    problems = []
    for source in sorted(APP.rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        own = folder_of(source)
        if own not in ALLOWED:
            problems.append(f"{source.relative_to(APP.parent)}: folder '{own}' has no rule in {__file__}")
            continue
        allowed = ALLOWED[own]
        for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
            if (source.parent / included).exists() or included.endswith(".moc"):
                continue  # same folder
            target = APP / included
            if not target.exists():
                continue  # not ours (generated or a system header in quotes)
            theirs = folder_of(target)
            if allowed is None or theirs == own or theirs in allowed:
                continue
            problems.append(f"{source.relative_to(APP.parent)}: includes {included} ({theirs or 'app'} is not below {own or 'app'})")
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
