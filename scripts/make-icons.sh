#!/usr/bin/env bash
# Redraws the committed PNG icons from assets/zavotrel.svg, in the sizes desktops look for.
# Committed rather than made at build time, so a build needs no SVG renderer.
# Needs rsvg-convert: scripts/install-deps.sh assets
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
for size in 16 32 48 64 128 256; do
  mkdir -p "$here/assets/icons/${size}x${size}"
  rsvg-convert --width "$size" --height "$size" --output "$here/assets/icons/${size}x${size}/zavotrel.png" \
    "$here/assets/zavotrel.svg"
done
