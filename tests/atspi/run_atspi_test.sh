#!/usr/bin/env bash
# Starts glyphora_app in a private X server and D-Bus session with accessibility on, with three fonts of
# its own, and reads it over AT-SPI (atspi_workspace_test.py). Exits 77, which CTest counts as skipped,
# where the tools for that are not installed (scripts/packages-atspi.txt lists them).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=${1:?usage: run_atspi_test.sh path/to/glyphora_app}
python=${GLYPHORA_ATSPI_PYTHON:-/usr/bin/python3}

skip() { echo "SKIP: $*"; exit 77; }
command -v xvfb-run >/dev/null || skip "xvfb-run is not installed (package xvfb)"
command -v xauth >/dev/null || skip "xauth is not installed"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed (package dbus)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "the AT-SPI bus launcher is not installed (package at-spi2-core)"
[ -x "$python" ] && "$python" -c 'import pyatspi' 2>/dev/null || skip "$python cannot import pyatspi (package python3-pyatspi)"
[ -x "$app" ] || { echo "FAIL: no program at $app"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/runtime" "$work/fonts" "$work/fontcache"
chmod 700 "$work/runtime"
fonts=(DejaVuSans DejaVuSansMono DejaVuSerif)
for family in "${fonts[@]}"; do
  file=/usr/share/fonts/truetype/dejavu/$family.ttf
  [ -f "$file" ] || skip "fixture font $file is missing (package fonts-dejavu-core)"
  ln -s "$file" "$work/fonts/$family.ttf"
done
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$work/fonts</dir>
  <cachedir>$work/fontcache</cachedir>
</fontconfig>
CONF

# The test swaps fonts in this folder and reloads, to see the cards follow.
export GLYPHORA_ATSPI_FONT_DIR="$work/fonts"
export GLYPHORA_ATSPI_EXTRA_FONT=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" FONTCONFIG_FILE="$work/fonts.conf"
export LANGUAGE=en LANG=C.UTF-8 LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS DISPLAY
# The accessibility bus and its registry are started by D-Bus activation within the private session
# when the application first asks for them.
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1400x900x24 -nolisten tcp" \
  "$python" "$here/atspi_workspace_test.py" "$app" "${fonts[@]}"
