#!/usr/bin/env bash
# Renders the screenshots in docs/screenshots/ under a private Xvfb display with a fixed set of fonts and a
# fixed backdrop: the English and Japanese main screens, compare mode, a card's menu, the Export Selected
# dialog, the settings panel with the colour picker open, the drop overlay, the next start restoring the
# session, the window on 1024 x 768 and 800 x 600 screens, font files opened from a pack, one card per family,
# the Filters pop-up, More Like This and the contrast warning (from tests/e2e/finding_e2e.py), and
# docs/list-example.txt, what `glyphora_app --list` prints over the same fonts. Look at every picture before
# committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh scripts/packages-e2e.txt scripts/packages-atspi.txt
cmake --preset dev >/dev/null
cmake --build --preset dev --target glyphora_app drag_source -j"${GLYPHORA_BUILD_JOBS:-$(nproc)}"
output=${1:-docs/screenshots}
python3 -B tests/e2e/take_screenshots.py --app build/dev/host/glyphora_app \
    --drag-source build/dev/tests/e2e/drag_source --output "$output" --list-example docs/list-example.txt
python3 -B tests/e2e/finding_e2e.py --app build/dev/host/glyphora_app --output "$(mktemp -d)" \
    --screenshots "$output"
