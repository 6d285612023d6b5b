#!/usr/bin/env bash
# Opens the window on virtual screens of common sizes at scales 1 to 2, under a window manager,
# and checks that its frame lies within the screen; keeps a screenshot of each in OUT_DIR for a
# person to look at. Needs Debian's xvfb, openbox, x11-utils and imagemagick.
#   scripts/window-fits.sh PROGRAM OUT_DIR
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
cases=("1366x768 1" "1366x768 1.25" "1600x1000 1.5" "1920x1080 1.5" "1920x1080 2" "2560x1440 2")
status=0
for case in "${cases[@]}"; do
  read -r screen scale <<<"$case"
  width=${screen%x*} height=${screen#*x}
  display=
  for n in $(seq 90 130); do [[ -e /tmp/.X$n-lock ]] || { display=:$n; break; }; done
  Xvfb "$display" -screen 0 "${screen}x24" >/dev/null 2>&1 & xvfb=$!
  sleep 1
  DISPLAY=$display openbox >/dev/null 2>&1 & wm=$!
  sleep 0.5
  # A settings folder of its own, so that no earlier choice moves the window.
  home=$(mktemp -d)
  DISPLAY=$display XDG_CONFIG_HOME=$home QT_SCALE_FACTOR=$scale "$program" >/dev/null 2>&1 & app=$!
  sleep 4
  shot="$out/window-${screen}-at-${scale}.png"
  DISPLAY=$display import -window root "$shot" 2>/dev/null || true
  # The largest window named after the program (Qt keeps small helper windows of the same name).
  id=$(DISPLAY=$display xwininfo -root -tree | awk '/"Zavotrel"/ {
    for (i = 1; i <= NF; ++i) if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, g, /[x+]/); area = g[1] * g[2] }
    if (area > best) { best = area; id = $1 } } END {print id}')
  verdict="not found"
  if [[ -n $id ]]; then
    read -r x y w h < <(DISPLAY=$display xwininfo -frame -id "$id" |
      awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
    if (( x >= 0 && y >= 0 && x + w <= width && y + h <= height )); then verdict="fits (${w}x${h} at ${x},${y})"
    else verdict="OFF THE SCREEN (${w}x${h} at ${x},${y})"; status=1; fi
  else
    status=1
  fi
  echo "$screen at $scale: $verdict; $shot"
  kill "$app" "$wm" "$xvfb" 2>/dev/null || true
  wait "$app" "$wm" "$xvfb" 2>/dev/null || true
  rm -rf "$home"
done
exit "$status"
