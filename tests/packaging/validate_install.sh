#!/usr/bin/env bash
# Installs the build into a scratch prefix and validates the desktop entry and the AppStream metadata there,
# and that the files they name (executable, icons) are installed. Usage: validate_install.sh <build folder>
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.glyphora.Glyphora
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"

test -x "$prefix/bin/glyphora_app" || { echo "glyphora_app is not installed"; exit 1; }
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
test -x "$prefix/bin/$exec_name" || { echo "the desktop entry starts $exec_name, which is not installed"; exit 1; }
# A file manager offers Glyphora for font files and hands them over as URIs.
grep -qx 'Exec=glyphora_app %U' "$desktop" || { echo "the desktop entry does not take URIs (%U)"; exit 1; }
for type in font/ttf font/otf font/collection font/woff font/woff2 application/x-font-ttf application/x-font-otf; do
  grep -q "^MimeType=\(.*;\)\?$type;" "$desktop" || { echo "the desktop entry does not declare $type"; exit 1; }
done
thumbnailer="$prefix/share/thumbnailers/$id.thumbnailer"
test -f "$thumbnailer" || { echo "the thumbnailer is not registered"; exit 1; }
test -x "$prefix/bin/$(sed -n 's/^TryExec=//p' "$thumbnailer")" || { echo "the thumbnailer's program is not installed"; exit 1; }
[ "$(sed -n 's/^MimeType=//p' "$thumbnailer")" = "$(sed -n 's/^MimeType=//p' "$desktop")" ] ||
  { echo "the thumbnailer and the desktop entry name different types"; exit 1; }
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  test -f "$png" || { echo "missing icon $png"; exit 1; }
  # The PNG header's width and height, big-endian, at bytes 16 to 23.
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  [ $(((w1 << 24) + (w2 << 16) + (w3 << 8) + w4)) -eq "$size" ] && [ $(((h1 << 24) + (h2 << 16) + (h3 << 8) + h4)) -eq "$size" ] ||
    { echo "$png is not $size x $size"; exit 1; }
done
test -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" || { echo "missing the scalable icon"; exit 1; }
echo "installed files are valid"
