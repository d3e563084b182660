#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer and UndefinedBehavior-
# Sanitizer on) in build-fuzz and runs each for about SECONDS/2 seconds, on a
# copy of its seed corpus there. Fails when a target finds a crash; the input
# that caused it is left in build-fuzz/crashes/.
#
#   tests/fuzz/run.sh SECONDS
set -euo pipefail

seconds=${1:-50}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 2 ]; then
  echo "usage: $0 SECONDS (2 or more)" >&2
  exit 2
fi
per_target=$((seconds / 2))

cd "$(dirname "$0")/../.."
build="build-fuzz"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# shellcheck disable=SC2086  # CMAKE_FLAGS holds several words
CXX=${FUZZ_CXX:-clang++} cmake -S . -B "$build" -DCITADEL_FUZZ=ON -DBUILD_TESTING=OFF -DCITADEL_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_FLAGS:-}
cmake --build "$build" -j "$jobs" --target fuzz_play fuzz_world

mkdir -p "$build/crashes"
failed=0
run_target() {
  local target=$1 max_len=$2
  shift 2
  local corpus=$build/corpus/$target log=$build/$target.log
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp tests/fuzz/corpus/"$target"/* "$corpus"/
  echo "== $target: $per_target s"
  local status=0
  "$build/tests/fuzz/$target" -max_total_time="$per_target" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" "$@" \
    "$corpus" >"$log" 2>&1 || status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  echo "$target: ${runs:-?} executions, corpus of $(find "$corpus" -type f | wc -l) inputs"
  if [ "$status" -ne 0 ]; then
    echo "$target FAILED (status $status); the end of its log, $log:" >&2
    tail -n 60 "$log" >&2
    failed=1
  fi
}

run_target fuzz_play 4096 -dict=tests/fuzz/play.dict
run_target fuzz_world 120000

exit "$failed"
