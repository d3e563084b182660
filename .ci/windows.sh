#!/usr/bin/env bash
# CI for the Windows build: install the MinGW-w64 cross compiler, Wine,
# GoogleTest's sources, zip and NSIS when missing, then build torvak.exe
# warning-free, pack the zip and the installer, and run every test of the
# Windows build under Wine (the unit tests, the transcript suite, and
# torvak.exe itself, piped and in a pseudo-terminal), then the packages
# (a silent install, a game, a silent uninstall). Last, a second build from
# a copy of the tree in another folder must give the same torvak.exe, zip
# and installer, byte for byte. Wine needs no display for console programs.
set -euo pipefail
cd "$(dirname "$0")/.."

.ci/install-missing cmake make g++-mingw-w64-x86-64 googletest wine wine64 python3 unzip zip nsis

# A scratch folder of this run's own, removed on every way out: a Wine
# folder (unless WINEPREFIX names one), made once before the tests share
# it, the temporary folder (where Wine keeps its server's socket), and the
# home folder that Wine's programs see. Wine's menu builder is
# off (cmake/wine-run.sh): an installed shortcut gives no desktop entry,
# menu or icon in the home folder, which the run checks at its end.
scratch=$(mktemp -d)
cleanup() {
  if [ -z "${own_prefix:-}" ]; then
    WINEPREFIX=$scratch/wine wineserver -k >/dev/null 2>&1 && WINEPREFIX=$scratch/wine wineserver -w >/dev/null 2>&1 || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
own_prefix=${WINEPREFIX:-}
export WINEPREFIX="${WINEPREFIX:-$scratch/wine}"
export WINEDEBUG=-all
mkdir "$scratch/home" "$scratch/tmp"
export TMPDIR=$scratch/tmp
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/.local/share XDG_CONFIG_HOME=$scratch/home/.config
unset DISPLAY WAYLAND_DISPLAY

export CMAKE_FLAGS="${CMAKE_FLAGS:-} -DTORVAK_WERROR=ON"
make windows
make windows-package
unzip -l build-windows/torvak-*-windows-x86_64.zip
make windows-test
make windows-package-test

# Nothing of Wine's menus in the home folder.
if find "$HOME" \( -name '*.desktop' -o -name '*.menu' -o -name '*.directory' -o -path '*/icons/*' \) -print | grep .; then
  echo "Wine wrote desktop entries, menus or icons into the home folder" >&2
  exit 1
fi

# Reproducible: the same bytes from another source folder and build folder.
elsewhere=$scratch/elsewhere
mkdir -p "$elsewhere/torvak-again"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    tar -c --null --ignore-failed-read -T - | tar -x -C "$elsewhere/torvak-again"
else
  tar -c --exclude='./build*' . | tar -x -C "$elsewhere/torvak-again"
fi
make -C "$elsewhere/torvak-again" windows-package WINDOWS_BUILD=build-again WINDOWS_TESTS=OFF
(cd build-windows && ls torvak.exe torvak-*-windows-x86_64.zip torvak-*-setup.exe) | while read -r file; do
  cmp "build-windows/$file" "$elsewhere/torvak-again/build-again/$file"
  echo "reproducible: $file ($(stat -c %s "build-windows/$file") bytes)"
done
