#!/usr/bin/env bash
# Configures build-bench (Release, benchmarks on), builds the harness and runs every benchmark.
# Prints one table: each figure a ratio against the reference measured in the same run, with
# PASS or FAIL against its target. Extra arguments go to zavotrel-bench (--quick skips the
# 1,000,000-row run, --only convert,readback picks benchmarks, --runs N).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
jobs="${JOBS:-2}"

cmake -S "$root" -B "$build" -DZAVOTREL_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target zavotrel-bench
# The command line is measured when it builds; otherwise its benchmarks show as pending.
cli_args=()
if ! cmake --build "$build" -j "$jobs" --target zavotrel-cli; then
  echo "zavotrel-cli did not build; its benchmarks are left pending" >&2
  cli_args=(--cli "")
fi

mkdir -p "$root/bench/results"
report="$root/bench/results/bench-$(date +%Y%m%d-%H%M%S).txt"
status=0
"$build/bench/zavotrel-bench" --data "$root/bench/data" --work "$build/bench/work" "${cli_args[@]}" "$@" | tee "$report" ||
  status=$?
echo "Saved to $report"
exit "$status"
