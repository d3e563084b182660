#!/bin/sh
# Runs a cross-built Windows program under Wine, for ctest and the test
# scripts: Wine's own messages off, a Wine folder of the tests' own (made on
# first use), no display, which console programs do not need, and Wine's
# menu builder off, which would write a desktop entry, a menu and icons into
# the home folder for every shortcut that an installer makes.
# WINEPREFIX and WINE, when set, choose the folder and the wine program.
: "${WINEPREFIX:=${TMPDIR:-/tmp}/torvak-wine-$(id -u)}"
WINEDEBUG=${WINEDEBUG:--all}
WINEDLLOVERRIDES="winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
unset DISPLAY WAYLAND_DISPLAY
if [ -z "${WINE:-}" ]; then
    if command -v wine >/dev/null 2>&1; then WINE=wine
    elif [ -x /usr/lib/wine/wine64 ]; then WINE=/usr/lib/wine/wine64
    else echo "wine-run.sh: no wine (Debian: apt-get install wine64 wine)" >&2; exit 127
    fi
fi
exec "$WINE" "$@"
