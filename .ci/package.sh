#!/usr/bin/env bash
# CI: the manual pages render without a warning, the shipped world passes
# its check and its map renders, the program holds no path of the build
# machine, and the Debian package, unpacked with dpkg-deb into a temporary
# folder and copied elsewhere, plays a short game from another folder with
# the source tree out of reach.
set -euo pipefail
cd "$(dirname "$0")/.."
source_tree=$PWD

.ci/install-missing cmake make g++ graphviz groff mandoc dpkg-dev file binutils

echo "== manual pages"
for page in doc/citadel.6 doc/zelkdata.5; do
  warnings=$( { groff -man -ww -z "$page" 2>&1; mandoc -T lint -W warning "$page" 2>&1; } || true)
  if [ -n "$warnings" ]; then
    echo "$warnings"
    echo "the manual page $page has warnings" >&2
    exit 1
  fi
done

echo "== world check and map"
make build
build/citadel --check data/zelkdata.txt
make map
grep -q '<svg' build/castle.svg

echo "== no path of the build machine in the program"
if strings build/citadel | grep -F -e "$source_tree" -e "$PWD/build"; then
  echo "build/citadel names a path of this machine" >&2
  exit 1
fi

echo "== packages"
make package
deb=$(ls build-package/citadel_*.deb)
tgz=$(ls build-package/citadel-*.tar.gz)
scratch=$(mktemp -d /tmp/citadel-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/unpacked"
test -x "$scratch/unpacked/usr/games/citadel"
test -f "$scratch/unpacked/usr/share/games/citadel/zelkdata.txt"
test -f "$scratch/unpacked/usr/share/man/man6/citadel.6.gz"
test -f "$scratch/unpacked/usr/share/man/man5/zelkdata.5.gz"
test -f "$scratch/unpacked/usr/share/doc/citadel/copyright"
dpkg-deb -f "$deb" Depends | grep -q libc6
file "$scratch/unpacked/usr/games/citadel" | grep -q ', stripped'
if strings "$scratch/unpacked/usr/games/citadel" | grep -F "$source_tree"; then
  echo "the packaged program names a path of this machine" >&2
  exit 1
fi

# Copied elsewhere and run from a folder of its own: nothing of the source
# tree or the unpacked folder can be found.
mv "$scratch/unpacked" "$scratch/moved"
mkdir "$scratch/play"
play() {
  (cd "$scratch/play" && printf '\nd\nw\nquit\n' | "$1" --seed 3 --pace 0 > "$scratch/screen"; echo $? > "$scratch/status") || true
  if [ "$(cat "$scratch/status")" != 0 ] || ! grep -q 'Your score for this adventure is' "$scratch/screen"; then
    cat "$scratch/screen"
    echo "$1 did not play" >&2
    exit 1
  fi
}
play "$scratch/moved/usr/games/citadel"
mkdir "$scratch/tgz"
tar -xzf "$tgz" -C "$scratch/tgz"
play "$(ls -d "$scratch"/tgz/citadel-*)/bin/citadel"
echo "the unpacked programs found their world"
