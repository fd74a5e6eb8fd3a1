#!/usr/bin/env bash
# Installs what is missing, builds Glyphora and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
exec build/release/host/glyphora_app "$@"
