#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a while.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# SECONDS_PER_TARGET defaults to 60; the targets to xlsx_reader_fuzz, csv_reader_fuzz and
# csv_joiner_fuzz.
# Inputs found to be interesting are kept in build-fuzz/corpus/<target> and grow from run to run;
# crashes, leaks and hangs are written to build-fuzz/artifacts/<target>/, and the script fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZAVOTREL_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(xlsx_reader_fuzz csv_reader_fuzz csv_joiner_fuzz)

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DZAVOTREL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  kind="${target%_fuzz}"  # csv_reader, xlsx_reader, csv_joiner
  format="${kind%%_*}"    # csv or xlsx: the dictionary and seed corpus
  case "$format" in
    xlsx) max_len=65536 ;;  # room for a small workbook stored without compression
    *) max_len=16384 ;;
  esac
  corpus="$build/corpus/$kind"
  artifacts="$build/artifacts/$kind"
  mkdir -p "$corpus" "$artifacts"
  echo "== $target for ${seconds}s"
  # One process on purpose: the machine has two cores, shared with everything else.
  if ! "$build/tests/fuzz/$target" "$corpus" "$root/tests/fuzz/corpus/$format" \
      -dict="$root/tests/fuzz/$format.dict" \
      -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=30 \
      -artifact_prefix="$artifacts/" -print_final_stats=1; then
    echo "fuzz.sh: $target found a problem; see $artifacts" >&2
    status=1
  fi
done
exit $status
