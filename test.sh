#!/usr/bin/env bash
# Installs what is missing, builds Glyphora and its tests and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh scripts/packages-e2e.txt scripts/packages-atspi.txt
scripts/install-deps.sh scripts/packages-windows.txt ||
  echo "The MinGW-w64 and Wine packages could not be installed: the Windows host checks will be skipped."
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/dev --output-on-failure -j"$(nproc)" "$@"
