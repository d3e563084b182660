#!/usr/bin/env bash
# Draws the icon's PNGs and the Windows .ico from citadel.svg (Debian's
# librsvg2-bin for rsvg-convert, icoutils for icotool). The results are kept
# in the tree, so a build needs neither; run this after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 192 256 512; do
  rsvg-convert -w "$size" -h "$size" citadel.svg -o "citadel-$size.png"
done
icotool -c -o citadel.ico citadel-16.png citadel-24.png citadel-32.png citadel-48.png citadel-64.png --raw=citadel-256.png
