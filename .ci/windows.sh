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

# A Wine folder of this run's own, made once before the tests share it.
export WINEPREFIX="${WINEPREFIX:-$(mktemp -d)/wine}"
export WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY

export CMAKE_FLAGS="${CMAKE_FLAGS:-} -DTORVAK_WERROR=ON"
make windows
make windows-package
unzip -l build-windows/torvak-*-windows-x86_64.zip
make windows-test
make windows-package-test

# Reproducible: the same bytes from another source folder and build folder.
elsewhere=$(mktemp -d)
trap 'rm -rf "$elsewhere"' EXIT
mkdir "$elsewhere/torvak-again"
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
