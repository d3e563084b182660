#!/usr/bin/env bash
# The layers of the source tree, checked from its includes:
#  - console/ and the game's folders (core, input, rooms, actions, combat, play)
#    touch no operating system or page: no system or platform header;
#  - none of them includes system/ or program/;
#  - system/ does not include program/.
# Prints every include that breaks a rule and exits with 1; 0 when none does.
#
#   tests/layers/check.sh [SRC]    (SRC: the source folder, src/ by default)
set -euo pipefail

src=${1:-$(dirname "$0")/../../src}
if [ ! -d "$src/console" ]; then
  echo "usage: $0 [SRC]: $src has no console/ folder" >&2
  exit 2
fi

# The headers of POSIX, Linux, Windows and the web page that the portable
# layers may not include: <unistd.h>, <sys/...>, <windows.h>, <emscripten.h>...
os_headers='(unistd|termios|fcntl|poll|signal|csignal|dirent|dlfcn|pwd|grp|spawn|pthread|sched|getopt|io|conio|direct|process|windows|winbase|wincon|winnt|winsock2?|ws2tcpip|shellapi|shlobj|libloaderapi|emscripten)\.h|csignal|(sys|linux|asm|bits|arpa|netinet|net|emscripten)/[^>]*'

found=0
report() {  # rule, files...
  local rule=$1 pattern=$2
  shift 2
  local hits
  hits=$(grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*$pattern" "$@" 2>/dev/null || true)
  if [ -n "$hits" ]; then
    echo "$rule:"
    echo "$hits" | sed 's/^/  /'
    found=1
  fi
}

portable=()
for folder in console core input rooms actions combat play; do
  [ -d "$src/$folder" ] || continue
  while IFS= read -r -d '' f; do portable+=("$f"); done < <(find "$src/$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done
system=()
if [ -d "$src/system" ]; then
  while IFS= read -r -d '' f; do system+=("$f"); done < <(find "$src/system" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
fi

if [ ${#portable[@]} -gt 0 ]; then
  report "an operating-system or platform header outside system/ and program/" "<($os_headers)>" "${portable[@]}"
  report "system/ or program/ included below them" '"(system|program)/' "${portable[@]}"
fi
if [ ${#system[@]} -gt 0 ]; then
  report "program/ included in system/" '"program/' "${system[@]}"
fi
exit "$found"
