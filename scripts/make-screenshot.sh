#!/usr/bin/env bash
# Saves the window's picture for the AppStream metainfo: scripts/make-screenshot.sh [ZAVOTREL] [OUT.png]
# Runs under a virtual X server so it works on machines without a screen, and with an empty
# options folder so the picture shows the program as first started, not someone's saved options.
# Needs xvfb-run: scripts/install-deps.sh assets
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$here/build/src/ui/zavotrel}")"
out="$(realpath -m "${2:-$here/assets/screenshot.png}")"
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME="$config" xvfb-run -a -s "-screen 0 1366x768x24" "$program" --snapshot "$out"
echo "$out"
