#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer and UndefinedBehavior-
# Sanitizer on) in build-fuzz and runs them one after the other, on a copy of
# each one's seed corpus there, for SECONDS in all: each target gets an equal
# share. With -j N, each target runs N jobs side by side (N libFuzzer
# workers), each for the whole share, on one corpus that they share. Prints
# each target's executions (all jobs together), coverage and corpus. Fails
# when a target finds a crash; the input that caused it is left in
# build-fuzz/crashes/, the logs in build-fuzz/logs/TARGET/.
#
#   tests/fuzz/run.sh [-j N] SECONDS [TARGET...]
#
# TARGET: fuzz_play, fuzz_world, fuzz_check, fuzz_keys, fuzz_page, fuzz_lines,
# fuzz_options, fuzz_journal, fuzz_replay, fuzz_page_journal (all by default).
set -euo pipefail

usage() {
  echo "usage: $0 [-j N] SECONDS [TARGET...]  (SECONDS: 2 or more per target; N: 1 or more)" >&2
  exit 2
}

fuzz_jobs=1
if [ "${1:-}" = "-j" ]; then
  [ $# -ge 2 ] || usage
  fuzz_jobs=$2
  shift 2
fi
seconds=${1:-50}
[ $# -gt 0 ] && shift
all_targets=(fuzz_play fuzz_world fuzz_check fuzz_keys fuzz_page fuzz_lines fuzz_options fuzz_journal fuzz_replay
             fuzz_page_journal)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $t "* ]] || { echo "$0: no fuzz target $t" >&2; usage; }
done
if ! [[ $seconds =~ ^[0-9]+$ && $fuzz_jobs =~ ^[0-9]+$ ]] || [ "$fuzz_jobs" -lt 1 ] ||
   [ "$seconds" -lt $((2 * ${#targets[@]})) ]; then
  usage
fi
per_target=$((seconds / ${#targets[@]}))

cd "$(dirname "$0")/../.."
root=$PWD
build="$root/build-fuzz"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# shellcheck disable=SC2086  # CMAKE_FLAGS holds several words
CXX=${FUZZ_CXX:-clang++} cmake -S . -B "$build" -DTORVAK_FUZZ=ON -DBUILD_TESTING=OFF -DTORVAK_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_FLAGS:-}
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# The longest input of each target, and its dictionary.
declare -A max_len=([fuzz_play]=4096 [fuzz_world]=120000 [fuzz_check]=140000 [fuzz_keys]=2048 [fuzz_page]=4096
                   [fuzz_lines]=8192 [fuzz_options]=1024 [fuzz_journal]=8192 [fuzz_replay]=4096
                   [fuzz_page_journal]=2048)
declare -A dict=([fuzz_play]=play.dict [fuzz_keys]=keys.dict [fuzz_page]=keys.dict [fuzz_options]=options.dict
                 [fuzz_journal]=journal.dict [fuzz_replay]=play.dict)

mkdir -p "$build/crashes"
failed=0
run_target() {
  local target=$1
  local corpus=$build/corpus/$target logs=$build/logs/$target
  rm -rf "$corpus" "$logs"
  mkdir -p "$corpus" "$logs"
  cp "$root"/tests/fuzz/corpus/"$target"/* "$corpus"/
  local args=(-max_total_time="$per_target" -max_len="${max_len[$target]}" -timeout=10 -rss_limit_mb=2048
              -print_final_stats=1 -artifact_prefix="$build/crashes/$target-")
  [ -n "${dict[$target]:-}" ] && args+=(-dict="$root/tests/fuzz/${dict[$target]}")
  if [ "$fuzz_jobs" -gt 1 ]; then args+=(-jobs="$fuzz_jobs" -workers="$fuzz_jobs"); fi
  echo "== $target: $per_target s, $fuzz_jobs job(s)"
  local status=0 start end
  start=$(date +%s)
  # Several jobs write their logs as fuzz-N.log into the working folder.
  (cd "$logs" && "$build/tests/fuzz/$target" "${args[@]}" "$corpus" >"$logs/main.log" 2>&1) || status=$?
  end=$(date +%s)
  # With several jobs, libFuzzer copies each job's log into its own output
  # as the job ends: the jobs' logs alone are counted, each once.
  local runs cov counted=("$logs/main.log")
  if [ "$fuzz_jobs" -gt 1 ]; then counted=("$logs"/fuzz-*.log); fi
  runs=$(cat "${counted[@]}" | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
  cov=$(cat "${counted[@]}" | sed -n 's/^#[0-9]*.*[[:space:]]cov: \([0-9]*\).*/\1/p' | sort -n | tail -n 1)
  echo "$target: $runs executions in $((end - start)) s, coverage ${cov:-?} edges," \
       "corpus of $(find "$corpus" -type f | wc -l) inputs"
  if [ "$status" -ne 0 ]; then
    echo "$target FAILED (status $status); the end of its logs, $logs:" >&2
    tail -n 60 "$logs"/*.log >&2
    failed=1
  fi
}

for t in "${targets[@]}"; do run_target "$t"; done

exit "$failed"
