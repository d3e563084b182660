#!/usr/bin/env bash
# measure-windows.sh TORVAK_EXE: the Windows torvak.exe under Wine over
# the paced session of measure-session.sh (the same 12 input lines, 26
# pauses, 22000 ms), measured the same way: wall time against the CPU time
# spent. Under Wine the program's CPU is that of its Wine process and of
# the Wine server that serves it; the server is started here first, kept
# running, and its CPU time is read from /proc before and after.
#
# Needs wine (cmake/wine-run.sh finds it). Exits with 1 when the session
# did not go as planned or the CPU time is over 1% of the wall time.
set -u

if [[ $# -ne 1 ]]; then
    echo "usage: $0 TORVAK_EXE" >&2
    exit 2
fi
exe=$(realpath "$1" 2>/dev/null) || exe=""
if [[ -z "$exe" || ! -f "$exe" ]]; then
    echo "$0: no program at $1 (build it first: make windows)" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/../cmake/wine-run.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/../data/zelkdata.txt" "$work/"
cd "$work" || exit 2

# The session of measure-session.sh: rooms 27 and 17, no monster, no
# placed object, so the same pauses on every run.
session=(x d w n "look around" help "get sword" s "drop axe" u quit n)
turns=9
commands=8
expected_pauses=$((2 * turns + commands))
expected_ms=$((2000 * turns + 500 * commands))
feed() { printf '%s\n' "${session[@]}"; }

# Wine ready, and its server running before the clock starts: kept for 30 s
# after its last client, so that the session has the one server throughout.
"$wine_run" wineboot -i >/dev/null 2>&1 || true
: "${WINEPREFIX:=${TMPDIR:-/tmp}/torvak-wine-$(id -u)}"
export WINEPREFIX
wineserver_bin=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
"$wineserver_bin" -p30 >/dev/null 2>&1 || true
# The server of this Wine folder works in /tmp/.wine-UID/server-DEV-INODE,
# named after the folder's device and inode numbers.
server_dir=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
server=""
for cwd in /proc/[0-9]*/cwd; do
    if [[ "$(readlink "$cwd" 2>/dev/null)" == */"$server_dir" ]]; then
        pid=${cwd#/proc/}
        server=${pid%/cwd}
        break
    fi
done
cpu_ticks() {  # utime + stime of a process, in clock ticks
    [[ -n "$1" && -r /proc/$1/stat ]] && awk '{print $14 + $15}' "/proc/$1/stat" || echo 0
}
ticks_per_s=$(getconf CLK_TCK)

echo "== Machine"
echo "nproc: $(nproc)"
echo "cpu: $(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)"
echo "kernel: $(uname -sr)"
echo "wine: $(wine --version 2>/dev/null || echo unknown)"
echo "program: $exe"
echo
echo "== Session: ${#session[@]} input lines, $turns turns"
echo "pauses by the rules: $expected_pauses, ${expected_ms} ms in all"
echo

server_before=$(cpu_ticks "$server")
TIMEFORMAT='%3R %3U %3S'
{ time (feed | "$wine_run" "$exe" >"$work/screen.txt" 2>"$work/errors.txt"; echo $? >"$work/status.txt"); } \
    2>"$work/bash-time.txt"
server_after=$(cpu_ticks "$server")
read -r wall_s user_s sys_s <"$work/bash-time.txt"
status=$(cat "$work/status.txt")
server_s=$(awk -v a="$server_before" -v b="$server_after" -v t="$ticks_per_s" 'BEGIN {printf "%.3f", (b - a) / t}')

echo "== Run"
echo "exit status: $status (expected 0 when input ends)"
echo "wall: ${wall_s} s"
echo "torvak.exe and its Wine process: user ${user_s} s, sys ${sys_s} s"
echo "Wine server (pid ${server:-none}): ${server_s} s"
echo

awk -v wall="$wall_s" -v user="$user_s" -v sys="$sys_s" -v server="$server_s" -v pause_ms="$expected_ms" \
    -v status="$status" '
    function verdict(ok) { if (!ok) missed++; return ok ? "met" : "MISSED" }
    BEGIN {
        cpu = user + sys + server
        printf "== Against the targets\n"
        printf "CPU time %.3f s = %.3f%% of wall %.3f s (target <= 1%%): %s\n", cpu, 100 * cpu / wall, wall,
            verdict(100 * cpu / wall <= 1)
        over_ms = wall * 1000 - pause_ms
        printf "wall %.3f s vs pauses %.3f s: %+.1f ms, %+.3f%% (Wine starting up included)\n",
            wall, pause_ms / 1000, over_ms, 100 * over_ms / pause_ms
        printf "exit status %s (0 expected): %s\n", status, verdict(status == 0)
        exit missed > 0
    }'
