#!/usr/bin/env bash
# Installs the Debian packages a task needs; only what is missing.
#   scripts/install-deps.sh [run|test|bench|fuzz|deb|shown|assets|window]...   (default: run)
#   run    build the programs and open the window
#   test   also the test frameworks and the independent reader (openpyxl)
#   bench  also the reference converter's library
#   fuzz   also clang and its runtime for libFuzzer, whatever version the system's clang is
#   deb    also what the package is made with (dpkg-shlibdeps, help2man)
#   shown  also LibreOffice, to check that typed cells show their fields' text
#   assets also what redraws the icons and the screenshot (rsvg-convert, xvfb-run)
#   window also a virtual screen, a window manager and screenshots, to see the window fit
set -euo pipefail

run=(
  cmake make g++ pkg-config
  qt6-base-dev libgl-dev
  libisal-dev zlib1g-dev libzip-dev libexpat1-dev libcli11-dev libuchardet-dev
  fonts-liberation2
)
test=(libgtest-dev libgmock-dev python3 python3-openpyxl libxlsxwriter-dev desktop-file-utils appstream)
bench=(libxlsxwriter-dev python3)
fuzz=(clang)
deb=(dpkg-dev file help2man)
shown=(libreoffice-calc-nogui python3 python3-openpyxl)
assets=(librsvg2-bin xvfb xauth)
window=(xvfb openbox x11-utils imagemagick)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

install() {
  local missing=()
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

tasks=("$@")
[ ${#tasks[@]} -eq 0 ] && tasks=(run)
wanted=("${run[@]}")
for task in "${tasks[@]}"; do
  case "$task" in
    run) ;;
    test) wanted+=("${test[@]}") ;;
    bench) wanted+=("${bench[@]}") ;;
    fuzz) wanted+=("${fuzz[@]}") ;;
    deb) wanted+=("${deb[@]}") ;;
    shown) wanted+=("${shown[@]}") ;;
    assets) wanted+=("${assets[@]}") ;;
    window) wanted+=("${window[@]}") ;;
    *) echo "install-deps.sh: unknown task $task (run, test, bench, fuzz, deb, shown, assets or window)" >&2; exit 2 ;;
  esac
done
install "${wanted[@]}"

# libFuzzer comes with the compiler runtime of the clang that is installed, named by its version.
if [[ " ${tasks[*]} " == *" fuzz "* ]]; then
  runtime="libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
  # Older releases ship it inside clang's own packages.
  if apt-cache show "$runtime" >/dev/null 2>&1; then install "$runtime"; fi
fi
