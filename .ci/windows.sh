#!/usr/bin/env bash
# CI for the Windows build: install the MinGW-w64 cross compiler, Wine and
# GoogleTest's sources when missing, then build citadel.exe warning-free,
# pack the zip, and run every test of the Windows build under Wine (the
# unit tests, the transcript suite, and citadel.exe itself, piped and in a
# pseudo-terminal). Wine needs no display for console programs.
set -euo pipefail
cd "$(dirname "$0")/.."

.ci/install-missing cmake make g++-mingw-w64-x86-64 googletest wine wine64 python3 unzip

# A Wine folder of this run's own, made once before the tests share it.
export WINEPREFIX="${WINEPREFIX:-$(mktemp -d)/wine}"
export WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY

export CMAKE_FLAGS="${CMAKE_FLAGS:-} -DCITADEL_WERROR=ON"
make windows
make windows-package
unzip -l build-windows/citadel-windows.zip
make windows-test
