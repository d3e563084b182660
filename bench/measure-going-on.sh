#!/usr/bin/env bash
# measure-going-on.sh BINARY [ANSWERS]: the real torvak going on with a kept
# game of ANSWERS answers (1000000 unless given), at a pseudo-terminal, from
# its start to the first question after the kept game's last record; then
# an /undo there, to the question after it. Measured with /usr/bin/time -v
# and /proc: the peak memory (max RSS) at each, and the times.
#
# The kept game is recorded by the program itself (--record, piped input:
# the welcome key, down the ladder, then east and west, a look round, a
# fight with its answer, and a quit with the replay question's "n" and "y",
# over and over), in a folder on /dev/shm where the machine has one, so that
# its million syncs cost nothing; it is cut back after its last "d" (going
# on, the game waits at a command prompt), put in place as the kept game of
# the world file, and the program started on it.
#
# TORVAK_UNDER puts a tool before the program (TORVAK_UNDER="perf record
# -g -o /tmp/perf.data", say).
#
# Needs GNU time (Debian package time) and python3 (for the pseudo-terminal).
# Exits with 1 when the peak memory is over its target (8 MiB).
set -u

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: $0 BINARY [ANSWERS]" >&2
    exit 2
fi
bin=$(realpath "$1" 2>/dev/null) || bin=""
answers=${2:-1000000}
if [[ -z "$bin" || ! -x "$bin" ]]; then
    echo "$0: no program at $1 (build it first: make build)" >&2
    exit 2
fi
for tool in /usr/bin/time python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "$0: $tool is missing (Debian: apt-get install time python3)" >&2
        exit 2
    fi
done

here=$(cd "$(dirname "$0")" && pwd)
base=/dev/shm
[[ -d $base && -w $base ]] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/torvak-going-on.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$here/../data/zelkdata.txt" "$work/"
cd "$work" || exit 2

# Some 1.2 answers come of each input line (the key waits among them).
python3 - "$answers" >input.txt <<'INPUT'
import sys
moves = ["x", "d", "e", "w", "look around", "fight", "1 2", "quit", "n", "y"]
lines = int(int(sys.argv[1]) / 1.2) + 10
sys.stdout.write("".join(moves[i % len(moves)] + "\n" for i in range(lines)))
INPUT
"$bin" --seed 1 --pace 0 --record game.journal <input.txt >/dev/null 2>&1
python3 - game.journal <<'CUT'
import sys
text = open(sys.argv[1], "rb").read()
down = b"\nline command d 8c4833cc\n"
open(sys.argv[1], "wb").write(text[: text.rindex(down) + len(down)])
CUT
recorded=$(grep -c -E '^(wait|key|line) ' game.journal)
bytes=$(stat -c %s game.journal)

# Its name as the kept game of the world file (keptGameName: the base
# name and eight digits of the full path's FNV-1a digest).
mkdir -p state/torvak
name=$(python3 -c "
h = 0xcbf29ce484222325
for b in b'$work/zelkdata.txt':
    h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff
print('zelkdata.txt-%08x.journal' % (h & 0xffffffff))")
cp game.journal "state/torvak/$name"

# The program at a pseudo-terminal: at its first question /undo is typed,
# at the next the end of the input. It prints the seconds to each, and the
# program's peak memory (VmHWM) at the second.
cat >drive.py <<'DRIVE'
import os, pty, re, select, signal, sys, time
binary, state = sys.argv[1], sys.argv[2]
env = dict(os.environ, XDG_STATE_HOME=state, TERM="xterm")
pid, fd = pty.fork()
if pid == 0:
    args = ["/usr/bin/time", "-o", state + "/time.txt", "-v"] + os.environ.get("TORVAK_UNDER", "").split() + [binary, "--pace", "0"]
    os.execvpe(args[0], args, env)
ends = (b"What do you want to do? ", b"(press any key)\r\n", b"with (2)? ", b"(y/n)")
typed = [b"/undo\r", b"\x04"]
start, out, times, peak = time.monotonic(), b"", [], -1

def program_peak():
    # The program is the child of /usr/bin/time.
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = open("/proc/%s/stat" % entry).read()
            if stat.rsplit(")", 1)[1].split()[1] != str(pid):
                continue
            for line in open("/proc/%s/status" % entry):
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        except OSError:
            pass
    return -1

while True:
    ready, _, _ = select.select([fd], [], [], 120)
    if not ready:
        os.kill(pid, signal.SIGKILL)
        break
    try:
        data = os.read(fd, 65536)
    except OSError:
        break
    if not data:
        break
    out += data
    # A question, whatever modes the terminal is set to after it.
    if typed and re.sub(rb"(\x1b\[[0-9;?]*[A-Za-z~])+$", b"", out).endswith(ends):
        times.append(time.monotonic() - start)
        if len(times) == 2:
            peak = program_peak()
        out, start = b"", time.monotonic()
        os.write(fd, typed.pop(0))
os.waitpid(pid, 0)
times += [-1, -1]
print("%.3f %.3f %d" % (times[0], times[1], peak))
DRIVE
read -r seconds undo undone_kb <<<"$(python3 drive.py "$bin" "$work/state")"
rss_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' state/time.txt)
user=$(awk -F': ' '/User time/ {print $2}' state/time.txt)
sys=$(awk -F': ' '/System time/ {print $2}' state/time.txt)

echo "== Going on with a kept game"
echo "binary: $bin"
echo "kept game: $recorded answers, $bytes bytes"
echo "from the start to its first question: $seconds s (user $user s, sys $sys s in all)"
awk -v s="$seconds" -v n="$recorded" 'BEGIN { printf "per answer: %.2f us\n", s * 1e6 / n }'
echo "/undo there, to the next question: $undo s; peak memory by then: $undone_kb KiB"
awk -v rss="$rss_kb" 'BEGIN {
    printf "peak memory in all: %d KiB = %.2f MiB (target <= 8 MiB): %s\n", rss, rss / 1024, rss <= 8192 ? "met" : "MISSED"
    exit rss > 8192
}'
