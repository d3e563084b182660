#!/usr/bin/env bash
# measure-session.sh BINARY: the real torvak over a short paced session with
# piped input and real pauses, measured with standard tools.
#
#   1. /usr/bin/time -v (inside bash's `time`, for millisecond CPU figures):
#      wall time, user and system CPU time, peak memory (max RSS).
#   2. strace -f -T: the write, read and sleep system calls, and how long
#      each sleep lasted.
#
# The session stays in rooms 27 and 17, which never hold a monster or a
# placed object, so its pauses are the same on every run:
#   every turn        pause(1000) before the screen is cleared, and
#                     pause(1000) before the prompt
#   every command     pause(500) after it is carried out (not after "help",
#                     which prompts again, and not after "quit")
# Rooms 27 and 17 have no pauses of their own.
#
# Needs GNU time (Debian package time) and strace. Exits with 1 when a
# target is missed or the session did not go as planned.
set -u

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BINARY" >&2
    exit 2
fi
bin=$(realpath "$1" 2>/dev/null) || bin=""
if [[ -z "$bin" || ! -x "$bin" ]]; then
    echo "$0: no program at $1 (build it first: make build)" >&2
    exit 2
fi
for tool in /usr/bin/time strace awk; do
    if ! command -v "$tool" >/dev/null; then
        echo "$0: $tool is missing (Debian: apt-get install time strace)" >&2
        exit 2
    fi
done

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/../data/zelkdata.txt" "$work/"
cd "$work" || exit 2

# The session, one input line per key press or typed line.
session=(
    "x"           # the key that ends the welcome's wait
    "d"           # down the ladder into room 17
    "w"           # no way west: a refusal, the player stays
    "n"
    "look around" # a verb without a handler
    "help"        # the help text, then the prompt again
    "get sword"   # nothing of that name here
    "s"
    "drop axe"    # nothing carried
    "u"
    "quit"        # ends the adventure: score and the replay question
    "n"           # "please?"; then input ends and the program exits with 0
)
# Turns: one per command line before "quit", and the turn of "quit" itself.
turns=9
commands=8            # carried out and followed by pause(500)
expected_pauses=$((2 * turns + commands))
expected_ms=$((2000 * turns + 500 * commands))

feed() { printf '%s\n' "${session[@]}"; }

echo "== Machine"
echo "nproc: $(nproc)"
echo "cpu: $(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)"
echo "kernel: $(uname -sr)"
compiler=$(readelf -p .comment "$bin" 2>/dev/null | awk '/GCC|clang/ {sub(/^ *\[ *[0-9a-f]+\] */, ""); print; exit}')
echo "compiler (from the binary): ${compiler:-unknown}"
echo "binary: $bin"
echo
echo "== Session: ${#session[@]} input lines, $turns turns"
echo "pauses by the rules: $expected_pauses, ${expected_ms} ms in all"
echo

# Run 1: times and memory.
TIMEFORMAT='%3R %3U %3S'
{ time (feed | /usr/bin/time -v -o "$work/time.txt" "$bin" >"$work/screen.txt" 2>"$work/errors.txt"); } 2>"$work/bash-time.txt"
status=$(awk -F': ' '/Exit status/ {print $2}' "$work/time.txt")
read -r wall_s user_s sys_s <"$work/bash-time.txt"
rss_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
gnu_wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")
gnu_user=$(awk -F': ' '/User time/ {print $2}' "$work/time.txt")
gnu_sys=$(awk -F': ' '/System time/ {print $2}' "$work/time.txt")

# Run 2: system calls, with the time spent in each.
feed | strace -f -T -qq -e trace=write,read,clock_nanosleep,nanosleep -o "$work/strace.txt" "$bin" >/dev/null 2>&1
strace_status=$?

awk '
    / clock_nanosleep\(| nanosleep\(/ {
        sleeps++
        if (match($0, /<[0-9.]+>$/)) slept += substr($0, RSTART + 1, RLENGTH - 2)
    }
    / write\(1,/ { writes_out++ }
    / write\(2,/ { writes_err++ }
    / read\(0,/ { reads_in++ }
    / read\([0-9]+,/ { reads_all++ }
    END {
        printf "%d %.1f %d %d %d %d\n", sleeps, slept * 1000, writes_out, writes_err, reads_in, reads_all
    }' "$work/strace.txt" >"$work/counts.txt"
read -r sleeps slept_ms writes_out writes_err reads_in reads_all <"$work/counts.txt"

# The game's own reads of its input: every line, and the read that found
# the input at its end.
game_reads=$((${#session[@]} + 1))

echo "== Run under /usr/bin/time -v"
echo "exit status: $status (expected 0 when input ends)"
echo "wall: ${wall_s} s   (time -v: $gnu_wall)"
echo "user: ${user_s} s   sys: ${sys_s} s   (time -v: user $gnu_user, sys $gnu_sys)"
echo "max RSS: ${rss_kb} KiB"
echo
echo "== Run under strace -f -T (exit status $strace_status)"
echo "sleep calls: $sleeps, slept ${slept_ms} ms in all"
echo "write calls: $writes_out to the screen, $writes_err to standard error"
echo "read calls: $reads_in of the input, $reads_all in all (the loader's and the world file's included)"
echo "input lines read by the game: $game_reads (${#session[@]} lines and the read that found the end)"
echo

awk -v wall="$wall_s" -v user="$user_s" -v sys="$sys_s" -v rss="$rss_kb" \
    -v pauses="$expected_pauses" -v pause_ms="$expected_ms" -v sleeps="$sleeps" \
    -v writes="$writes_out" -v reads="$game_reads" -v status="$status" '
    function verdict(ok) { if (!ok) missed++; return ok ? "met" : "MISSED" }
    BEGIN {
        cpu = user + sys
        cpu_pct = 100 * cpu / wall
        over_ms = wall * 1000 - pause_ms
        over_pct = 100 * over_ms / pause_ms
        printf "== Against the targets\n"
        printf "CPU time %.3f s = %.3f%% of wall %.3f s (target <= 1%%): %s\n", cpu, cpu_pct, wall, verdict(cpu_pct <= 1)
        printf "wall %.3f s vs pauses %.3f s: %+.1f ms, %+.3f%% (target within 1%%): %s\n",
            wall, pause_ms / 1000, over_ms, over_pct, verdict(over_pct <= 1 && over_pct >= -1)
        printf "peak memory %d KiB = %.2f MiB (target <= 4 MiB): %s\n", rss, rss / 1024, verdict(rss <= 4096)
        printf "writes %d vs pauses %d + reads %d = %d (target: no more): %s\n",
            writes, pauses, reads, pauses + reads, verdict(writes <= pauses + reads)
        printf "sleep calls %d vs pauses by the rules %d: %s\n", sleeps, pauses, verdict(sleeps == pauses)
        printf "exit status %s (0 expected): %s\n", status, verdict(status == 0)
        exit missed > 0
    }'
