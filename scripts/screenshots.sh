#!/usr/bin/env bash
# Renders the screenshots in docs/screenshots/ under a private Xvfb display with a fixed set of fonts and a
# fixed backdrop: the English and Japanese main screens, compare mode, a card's menu, the Export Selected
# dialog, the settings panel with the colour picker open, the drop overlay, the next start restoring the
# session, the window on 1024 x 768 and 800 x 600 screens, font files opened from a pack and one card per
# family. Look at every picture before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh scripts/packages-e2e.txt
cmake --preset dev >/dev/null
cmake --build --preset dev --target glyphora_app drag_source -j"$(nproc)"
python3 -B tests/e2e/take_screenshots.py --app build/dev/host/glyphora_app \
    --drag-source build/dev/tests/e2e/drag_source --output "${1:-docs/screenshots}"
