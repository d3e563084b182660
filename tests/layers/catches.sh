#!/usr/bin/env bash
# The layer check passes on the source tree as it is, and fails once a
# portable file includes a system header, system/ or program/, or system/
# includes program/: each on a copy of the tree.
#
#   tests/layers/catches.sh SRC
set -euo pipefail

here=$(dirname "$0")
src=${1:?usage: $0 SRC}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$here/check.sh" "$src" >/dev/null || { echo "the tree as it is fails the check" >&2; exit 1; }

failed=0
catches() {  # file, line to add
  rm -rf "$scratch/src"
  cp -R "$src" "$scratch/src"
  printf '%s\n' "$2" >> "$scratch/src/$1"
  if "$here/check.sh" "$scratch/src" >/dev/null; then
    echo "not caught: $2 in $1" >&2
    failed=1
  fi
}
catches console/console.cpp '#include <unistd.h>'
catches console/line_editor.h '#include <sys/ioctl.h>'
catches console/browser_console.cpp '#include <emscripten/emscripten.h>'
catches console/key_decoder.cpp '  #  include <windows.h>'
catches console/random.h '#include <csignal>'
catches play/turn.cpp '#include <termios.h>'
catches combat/combat.cpp '#include "system/sys_calls.h"'
catches console/console.h '#include "program/options.h"'
catches system/sys_calls.h '#include "program/program_output.h"'
exit "$failed"
