#!/usr/bin/env bash
# Renders the app's PNG icons from their SVG sources in app/icons (rsvg-convert, librsvg2-bin)
# and recompresses them (zopflipng). The PNGs are committed; run this after changing an SVG.
set -euo pipefail
dir="$(cd "$(dirname "$0")/../app/icons" && pwd)"
for s in 16 32 48 64 128 180 192 256 512; do
  rsvg-convert -w "$s" -h "$s" "$dir/quillmark.svg" -o "$dir/quillmark-$s.png"
done
for s in 180 192 512; do
  rsvg-convert -w "$s" -h "$s" "$dir/quillmark-maskable.svg" -o "$dir/quillmark-maskable-$s.png"
done
if command -v zopflipng >/dev/null; then
  for f in "$dir"/*.png; do zopflipng -y --iterations=5 "$f" "$f" >/dev/null; done
fi
echo "icons: $(ls "$dir"/*.png | wc -l) PNGs in $dir"
