#!/usr/bin/env bash
# Renders Glyphora's icon from packaging/icons/glyphora.svg into the PNG sizes the desktop and the window
# use and into the Windows icon file. The outputs are committed, so builds need none of the tools;
# run this after changing the SVG. Needs rsvg-convert (apt: librsvg2-bin) and python3.
set -euo pipefail
icons=$(cd "$(dirname "$0")/../packaging/icons" && pwd)
sizes=(16 32 48 64 128 256)
for size in "${sizes[@]}"; do
  rsvg-convert -w "$size" -h "$size" "$icons/glyphora.svg" -o "$icons/glyphora-$size.png"
done
python3 "$(dirname "$0")/make-ico.py" "$icons/glyphora.ico" $(for s in "${sizes[@]}"; do echo "$icons/glyphora-$s.png"; done)
