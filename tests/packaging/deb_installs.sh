#!/usr/bin/env bash
# Makes the Debian package from a build (as `cpack -G DEB` does in the release build), checks it with lintian
# when that is installed (no errors allowed), unpacks it into a scratch root and runs what it installed there.
# Usage: deb_installs.sh <build folder>. Exits 77 without dpkg-deb.
set -euo pipefail
build=$1
command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null || { echo "dpkg-dev is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/glyphora_*.deb)
dpkg-deb --field "$deb" Depends | grep -q libqt6widgets6 || { echo "the dependencies do not come from shlibdeps"; exit 1; }
if command -v lintian >/dev/null; then
  lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
  if grep -q '^E:' "$work/lintian.log"; then cat "$work/lintian.log"; exit 1; fi
fi
root="$work/root"
dpkg -x "$deb" "$root"
for file in usr/bin/glyphora_app usr/bin/glyphora-thumbnailer usr/share/applications/org.glyphora.Glyphora.desktop \
            usr/share/metainfo/org.glyphora.Glyphora.metainfo.xml usr/share/thumbnailers/org.glyphora.Glyphora.thumbnailer \
            usr/share/icons/hicolor/256x256/apps/org.glyphora.Glyphora.png usr/share/doc/glyphora/copyright \
            usr/share/man/man1/glyphora_app.1.gz usr/share/man/man1/glyphora-thumbnailer.1.gz; do
  test -e "$root/$file" || { echo "the package does not install /$file"; exit 1; }
done
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/glyphora_app" --version)
[ "$version" = "glyphora_app $(dpkg-deb --field "$deb" Version)" ] || { echo "--version said: $version"; exit 1; }
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
if [ -f "$font" ]; then
  "$root/usr/bin/glyphora-thumbnailer" -s 64 "$font" "$work/thumbnail.png"
  test -s "$work/thumbnail.png" || { echo "the installed thumbnailer wrote nothing"; exit 1; }
fi
echo "the package installs and runs: $(basename "$deb")"
