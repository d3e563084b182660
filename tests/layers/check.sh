#!/usr/bin/env bash
# The layers of the source tree (doc/design.md), checked from its includes:
#  - the folders stand on floors, lowest first; a file includes its own
#    folder and the floors below it, never a floor above nor a folder beside
#    it on its own floor, so no include runs back up;
#  - console/ and the game's folders are portable: of the headers in angle
#    brackets they include only the standard library's, and of it nothing
#    that reaches the system (files and the standard channels, threads,
#    signals, clocks); no POSIX, Windows, page or other library's header;
#  - every quoted include names a folder of src/, and every folder of src/
#    stands on a floor.
# Prints every include that breaks a rule, under the rule, and exits with 1;
# 0 when none does.
#
#   tests/layers/check.sh [SRC]    (SRC: the source folder, src/ by default)
set -euo pipefail

src=${1:-$(dirname "$0")/../../src}
if [ ! -d "$src/console" ]; then
  echo "usage: $0 [SRC]: $src has no console/ folder" >&2
  exit 2
fi

# The floors, lowest first; the folders of one floor stand side by side.
floors=(
  "console"               # the session and the console's policy
  "core"                  # the game's floor: its state, the world, the castle's facts
  "actions combat rooms"  # the commands, the fights, the rooms
  "input"                 # the command reader, which dispatches to actions/ and combat/
  "play"                  # the turns, which call all of the game
  "system"                # what each platform provides
  "program"               # the entries and the command line
)
portable="console core actions combat rooms input play"

# The standard library's headers (C++20, and C++23's), and those of them that
# reach the system.
standard="algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
  cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal
  cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution expected
  filesystem flat_map flat_set format forward_list fstream functional future generator initializer_list iomanip
  ios iosfwd iostream istream iterator latch limits list locale map mdspan memory memory_resource mutex new
  numbers numeric optional ostream print queue random ranges ratio regex scoped_allocator semaphore set
  shared_mutex source_location span spanstream sstream stack stacktrace stdexcept stdfloat stop_token streambuf
  string string_view strstream syncstream system_error thread tuple type_traits typeindex typeinfo
  unordered_map unordered_set utility valarray variant vector version"
reaching="fstream filesystem iostream cstdio print syncstream thread mutex shared_mutex condition_variable future
  stop_token semaphore latch barrier csignal chrono ctime"

declare -A floorOf=() isStandard=() isReaching=() isPortable=()
for ((n = 0; n < ${#floors[@]}; ++n)); do
  for folder in ${floors[n]}; do floorOf[$folder]=$n; done
done
for h in $standard; do isStandard[$h]=1; done
for h in $reaching; do isReaching[$h]=1; done
for folder in $portable; do isPortable[$folder]=1; done

rules=(
  "a header from outside the standard library in console/ or the game"
  "a part of the standard library that reaches the system in console/ or the game"
  "an include of a floor above, or of a folder beside on the same floor"
  "an include that names no folder of src/"
  "a folder of src/ on no floor"
)
declare -A hits=()
hit() {  # rule number, text
  hits[$1]+="  $2"$'\n'
}

for dir in "$src"/*/; do
  folder=$(basename "$dir")
  if [ -z "${floorOf[$folder]+set}" ]; then
    hit 4 "$folder/"
    continue
  fi
  while IFS= read -r -d '' file; do
    name=${file#"$src"/}
    while IFS= read -r line; do
      at=${line%%:*}
      text=${line#*:}
      where="$name:$at: $text"
      if [[ $text =~ \#[[:space:]]*include[[:space:]]*\<([^\>]*)\> ]]; then
        header=${BASH_REMATCH[1]}
        [ -n "${isPortable[$folder]+set}" ] || continue
        if [ -z "${isStandard[$header]+set}" ]; then
          hit 0 "$where"
        elif [ -n "${isReaching[$header]+set}" ]; then
          hit 1 "$where"
        fi
      elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^/\"]+)/[^\"]*\" ]]; then
        target=${BASH_REMATCH[1]}
        if [ -z "${floorOf[$target]+set}" ]; then
          hit 3 "$where"
        elif [ "$target" != "$folder" ] && ((floorOf[$target] >= floorOf[$folder])); then
          hit 2 "$where"
        fi
      else
        # A quoted name without a folder, or a name the preprocessor makes.
        hit 3 "$where"
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
  done < <(find "$dir" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
done

found=0
for ((r = 0; r < ${#rules[@]}; ++r)); do
  [ -n "${hits[$r]+set}" ] || continue
  echo "${rules[r]}:"
  printf '%s' "${hits[$r]}"
  found=1
done
exit "$found"
