#!/usr/bin/env bash
# Draws the icon's PNGs and the Windows .ico from torvak.svg (Debian's
# librsvg2-bin for rsvg-convert, icoutils for icotool). The results are kept
# in the tree, so a build needs neither; run this after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 192 256 512; do
  rsvg-convert -w "$size" -h "$size" torvak.svg -o "torvak-$size.png"
done
icotool -c -o torvak.ico torvak-16.png torvak-24.png torvak-32.png torvak-48.png torvak-64.png --raw=torvak-256.png
