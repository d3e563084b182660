#!/usr/bin/env bash
# CI for the Windows build: install the MinGW-w64 cross compiler, Wine and
# GoogleTest's sources when missing, then build citadel.exe warning-free,
# pack the zip, and run every test of the Windows build under Wine (the
# unit tests, the transcript suite, and citadel.exe itself, piped and in a
# pseudo-terminal). Wine needs no display for console programs.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake make g++-mingw-w64-x86-64 googletest wine wine64 python3 unzip)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A Wine folder of this run's own, made once before the tests share it.
export WINEPREFIX="${WINEPREFIX:-$(mktemp -d)/wine}"
export WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY

export CMAKE_FLAGS="${CMAKE_FLAGS:-} -DCITADEL_WERROR=ON"
make windows
make windows-package
unzip -l build-windows/citadel-windows.zip
make windows-test
