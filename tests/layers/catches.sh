#!/usr/bin/env bash
# The layer check passes on the source tree as it is; each breach below,
# planted in a copy of the tree, fails it under its own rule and names the
# file; each include below that the layers allow, planted the same way,
# leaves it passing.
#
#   tests/layers/catches.sh SRC
set -euo pipefail

here=$(dirname "$0")
src=${1:?usage: $0 SRC}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$here/check.sh" "$src" >/dev/null || { echo "the tree as it is fails the check" >&2; exit 1; }

# The rules, as the check heads its report of each.
declare -A rule=(
  [outside]="a header from outside the standard library in console/ or the game"
  [reaching]="a part of the standard library that reaches the system in console/ or the game"
  [upward]="an include of a floor above, or of a folder beside on the same floor"
  [nofolder]="an include that names no folder of src/"
  [nofloor]="a folder of src/ on no floor"
)

# rule | file | the line added to it (a file or folder that does not exist is made)
breaches=(
  "outside|console/console.cpp|#include <unistd.h>"
  "outside|console/line_editor.h|#include <sys/ioctl.h>"
  "outside|console/browser_console.cpp|#include <emscripten/emscripten.h>"
  "outside|console/key_decoder.cpp|  #  include <windows.h>"
  "outside|core/game_state.h|#include <curses.h>"
  "outside|play/turn.cpp|#include <termios.h>"
  "outside|rooms/rooms.cpp|#include <stdio.h>"
  "outside|actions/objects.cpp|#include <gtest/gtest.h>"
  "reaching|console/random.h|#include <csignal>"
  "reaching|console/session.cpp|#include <fstream>"
  "reaching|core/world_parser.cpp|#include <filesystem>"
  "reaching|combat/combat.cpp|#include <thread>"
  "reaching|input/commands.cpp|#include <iostream>"
  "reaching|console/line_input.cpp|#include <cstdio>"
  "reaching|console/edited_line.cpp|#include <chrono>"
  "upward|combat/combat.cpp|#include \"system/sys_calls.h\""
  "upward|console/console.h|#include \"program/options.h\""
  "upward|system/sys_calls.h|#include \"program/program_output.h\""
  "upward|console/session.cpp|#include \"core/game_state.h\""
  "upward|core/world_map.cpp|#include \"play/turn.h\""
  "upward|core/adventure.cpp|#include \"rooms/rooms.h\""
  "upward|input/commands.cpp|#include \"play/turn.h\""
  "upward|actions/objects.cpp|#include \"combat/combat.h\""
  "upward|rooms/rooms.cpp|#include \"actions/movement.h\""
  "nofolder|core/numbers.cpp|#include \"numbers.h\""
  "nofolder|rooms/rooms.cpp|#include \"support/scripted_console.h\""
  "nofolder|console/utf8.cpp|#include UTF8_TABLE"
  "nofloor|screen/screen.h|#pragma once"
)

# file | the line added to it
allowed=(
  "core/numbers.cpp|#include <charconv>"
  "console/session.cpp|#include <sstream>"
  "input/commands.cpp|#include \"rooms/rooms.h\""
  "play/turn.cpp|#include \"core/world_map.h\""
  "system/kept_game.cpp|#include \"core/game_state.h\""
  "system/kept_game.cpp|#include <fstream>"
  "program/options.cpp|#include <sys/stat.h>"
  "program/options.cpp|#include \"play/turn.h\""
)

plant() {  # file, line: a copy of the tree with line added to file
  rm -rf "$scratch/src"
  cp -R "$src" "$scratch/src"
  mkdir -p "$(dirname "$scratch/src/$1")"
  printf '%s\n' "$2" >> "$scratch/src/$1"
}

failed=0
for row in "${breaches[@]}"; do
  IFS='|' read -r key file line <<<"$row"
  plant "$file" "$line"
  status=0
  report=$("$here/check.sh" "$scratch/src") || status=$?
  # The lines of the report under the rule's heading.
  under=$(awk -v heading="${rule[$key]}:" '$0 == heading { on = 1; next } /^[^ ]/ { on = 0 } on' <<<"$report")
  named=${file%%/*}/
  [ "$key" = nofloor ] || named=$file:
  if [ "$status" -ne 1 ] || ! grep -qF "  $named" <<<"$under"; then
    echo "not caught as '${rule[$key]}': $line in $file (status $status)" >&2
    printf '%s\n' "$report" | sed 's/^/    /' >&2
    failed=1
  fi
done
for row in "${allowed[@]}"; do
  IFS='|' read -r file line <<<"$row"
  plant "$file" "$line"
  if ! report=$("$here/check.sh" "$scratch/src"); then
    echo "refused although the layers allow it: $line in $file" >&2
    printf '%s\n' "$report" | sed 's/^/    /' >&2
    failed=1
  fi
done
exit "$failed"
