#!/usr/bin/env bash
# Installs the Debian packages Zavotrel needs to build, test and benchmark; only what is missing.
set -euo pipefail
packages=(
  cmake make g++ pkg-config
  qt6-base-dev libgl-dev
  libisal-dev zlib1g-dev libzip-dev libexpat1-dev libcli11-dev
  libgtest-dev libgmock-dev python3 python3-openpyxl
  libxlsxwriter-dev
  clang libclang-rt-14-dev
  xvfb xauth fonts-liberation2
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
