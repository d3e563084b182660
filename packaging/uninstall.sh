#!/usr/bin/env bash
# make uninstall: remove from DESTDIR/PREFIX every file that `make install`
# puts there, and then the game's own folders (named torvak) once they are
# empty. The list of files comes from installing the build into a scratch
# folder, so it holds whatever the install holds.
# Usage: packaging/uninstall.sh BUILD PREFIX [DESTDIR]
set -euo pipefail
build=$1 prefix=$2 destdir=${3:-}

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
DESTDIR=$staging cmake --install "$build" --prefix "$prefix" >/dev/null

root=$staging$prefix
(cd "$root" && find . \( -type f -o -type l \) -print) | while IFS= read -r file; do
  target=$destdir$prefix/${file#./}
  if [ -e "$target" ] || [ -L "$target" ]; then
    echo "-- Removing: $target"
    rm -f "$target"
  fi
done
# The deepest folders first, so that share/doc/torvak goes before share/doc.
(cd "$root" && find . -depth -type d -name torvak -print) | while IFS= read -r folder; do
  target=$destdir$prefix/${folder#./}
  if [ -d "$target" ] && rmdir "$target" 2>/dev/null; then
    echo "-- Removing: $target/"
  fi
done
