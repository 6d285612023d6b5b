#!/usr/bin/env bash
# Converts every sample file into out/, one workbook per file, with the command line.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
mkdir -p out
"$build_dir/src/cli/zavotrel-cli" --mode one-to-one --output out/ Samples/
echo "Workbooks are in $(pwd)/out"
