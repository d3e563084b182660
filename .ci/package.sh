#!/usr/bin/env bash
# CI: the manual pages render without a warning, the shipped world passes
# its check and its map renders, the program holds no path of the build
# machine; the packages (.deb, RPM, .tar.gz) pass lintian and rpmlint, are
# hardened, and unpacked and moved elsewhere play a short game from another
# folder with the source tree out of reach; the desktop entry and the
# AppStream metainfo validate; the bash completion completes; `make install`
# and `make uninstall` under DESTDIR put in and take out the expected tree;
# two builds of the packages in two folders are byte for byte the same; and
# `make dist` gives a tree that builds and passes its tests elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."
source_tree=$PWD

.ci/install-missing cmake make g++ graphviz groff mandoc dpkg-dev file binutils git \
  lintian rpm rpm2cpio rpmlint cpio desktop-file-utils appstream bash-completion zsh

echo "== manual pages"
for page in doc/torvak.6 doc/zelkdata.5; do
  warnings=$( { groff -man -ww -z "$page" 2>&1; mandoc -T lint -W warning "$page" 2>&1; } || true)
  if [ -n "$warnings" ]; then
    echo "$warnings"
    echo "the manual page $page has warnings" >&2
    exit 1
  fi
done

echo "== world check and map"
make build
build/torvak --check data/zelkdata.txt
make map
grep -q '<svg' build/castle.svg

echo "== no path of the build machine in the program"
if strings build/torvak | grep -F -e "$source_tree" -e "$PWD/build"; then
  echo "build/torvak names a path of this machine" >&2
  exit 1
fi

echo "== packages"
make package
deb=$(ls build-package/torvak_*.deb)
tgz=$(ls build-package/torvak-*.tar.gz)
rpm=$(ls build-package/torvak-*.rpm)
scratch=$(mktemp -d /tmp/torvak-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

echo "== lintian and rpmlint"
# Every tag but the overridden ones is shown; an error or a warning fails.
lintian --info --display-info --pedantic --fail-on error,warning "$deb"
rpmlint -c packaging/rpmlint.toml "$rpm"

echo "== hardening"
for program in build-package/deb/torvak build-package/tgz/torvak; do
  readelf -h "$program" | grep -q 'DYN (Position-Independent Executable'
  readelf -d "$program" | grep -q 'FLAGS.*BIND_NOW'
  readelf -lW "$program" | grep -q GNU_RELRO
  if readelf -SW "$program" | grep -q '\.comment'; then
    echo "$program has a .comment section" >&2
    exit 1
  fi
done
# The checked functions of the C library are asked for, though the program
# has no call that needs one (the reason of the lintian override).
for flag in -fstack-protector-strong -D_FORTIFY_SOURCE=2; do
  grep -q -e "$flag" build-package/deb/compile_commands.json || { echo "the package is built without $flag" >&2; exit 1; }
done

dpkg-deb -x "$deb" "$scratch/unpacked"
test -x "$scratch/unpacked/usr/games/torvak"
test -f "$scratch/unpacked/usr/share/games/torvak/zelkdata.txt"
test -f "$scratch/unpacked/usr/share/man/man6/torvak.6.gz"
test -f "$scratch/unpacked/usr/share/man/man5/zelkdata.5.gz"
test -f "$scratch/unpacked/usr/share/doc/torvak/copyright"
dpkg-deb -f "$deb" Depends | grep -q libc6
test -f "$scratch/unpacked/usr/share/doc/torvak/changelog.gz"
file "$scratch/unpacked/usr/games/torvak" | grep -q ', stripped'
if strings "$scratch/unpacked/usr/games/torvak" | grep -F "$source_tree"; then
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
play "$scratch/moved/usr/games/torvak"
mkdir "$scratch/tgz"
tar -xzf "$tgz" -C "$scratch/tgz"
play "$(ls -d "$scratch"/tgz/torvak-*)/bin/torvak"
mkdir "$scratch/rpm"
(cd "$scratch/rpm" && rpm2cpio "$source_tree/$rpm" | cpio -idm --quiet)
test -f "$scratch/rpm/usr/share/torvak/zelkdata.txt"
mv "$scratch/rpm" "$scratch/rpm-moved"
play "$scratch/rpm-moved/usr/bin/torvak"
echo "the unpacked programs found their world"

echo "== desktop entry, metainfo and completion"
app_id=$(sed -n 's/^TORVAK_APP_ID:STRING=//p' build-package/deb/CMakeCache.txt)
desktop-file-validate "$scratch/moved/usr/share/applications/$app_id.desktop"
grep -qx 'Terminal=true' "$scratch/moved/usr/share/applications/$app_id.desktop"
grep -qx 'Categories=Game;AdventureGame;' "$scratch/moved/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net --pedantic "$scratch/moved/usr/share/metainfo/$app_id.metainfo.xml"
# Every version of NEWS.md is a release of the metainfo.
for version in $(sed -n 's/^## \([0-9.]*\) .*/\1/p' NEWS.md); do
  grep -q "<release version=\"$version\"" "$scratch/moved/usr/share/metainfo/$app_id.metainfo.xml" ||
    { echo "release $version of NEWS.md is not in the metainfo" >&2; exit 1; }
done
for size in 16 22 24 32 48 64 128 192 256 512; do
  file "$scratch/moved/usr/share/icons/hicolor/${size}x$size/apps/torvak.png" | grep -q "PNG image data, $size x $size"
done
test -f "$scratch/moved/usr/share/icons/hicolor/scalable/apps/torvak.svg"
zsh -n "$scratch/moved/usr/share/zsh/vendor-completions/_torvak"
# What bash offers after the typed words (the last one is being completed),
# in a folder with a world file and a subfolder.
mkdir -p "$scratch/complete/castles"
touch "$scratch/complete/mine.txt"
complete_words() {
  (cd "$scratch/complete" && bash --norc -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _torvak torvak "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd " "
  ' complete "$scratch/moved/usr/share/bash-completion/completions/torvak" "$@")
}
expect_completion() {
  local expected=$1; shift
  local got; got=$(complete_words "$@")
  if [ "$got" != "$expected" ]; then
    echo "bash completion of '$*': '$got', not '$expected'" >&2
    exit 1
  fi
}
expect_completion "--world" torvak --wo
expect_completion "--check" torvak --ch
expect_completion "--check --help --map --new --no-save --pace --record --replay --seed --transcript --version --world -V -h -p -s -w" torvak -
expect_completion "--record --replay" torvak --re
expect_completion "castles mine.txt" torvak --replay ""
expect_completion "castles mine.txt" torvak --world ""
expect_completion "castles mine.txt" torvak -w ""
expect_completion "castles mine.txt" torvak --check ""
expect_completion "castles mine.txt" torvak --map ""
expect_completion "mine.txt" torvak --map=m
expect_completion "" torvak --seed ""
echo "the completions complete"

echo "== make install and make uninstall under DESTDIR"
make build
expected_tree() {
  local prefix=$1
  printf '%s\n' "$prefix/bin/torvak" "$prefix/share/torvak/zelkdata.txt" \
    "$prefix/share/doc/torvak/LICENSE" "$prefix/share/doc/torvak/NEWS.md" \
    "$prefix/share/applications/$app_id.desktop" "$prefix/share/metainfo/$app_id.metainfo.xml" \
    "$prefix/share/icons/hicolor/scalable/apps/torvak.svg" \
    "$prefix/share/bash-completion/completions/torvak" "$prefix/share/zsh/site-functions/_torvak"
  for size in 16 22 24 32 48 64 128 192 256 512; do
    echo "$prefix/share/icons/hicolor/${size}x$size/apps/torvak.png"
  done
  for page in "$source_tree"/doc/*.[1-9]; do
    echo "$prefix/share/man/man${page##*.}/${page##*/}"
  done
}
check_install() {
  local destdir=$1 prefix=$2
  (cd "$destdir" && find . \( -type f -o -type l \) | sed 's|^\.||' | sort) > "$scratch/installed"
  expected_tree "$prefix" | sort > "$scratch/expected"
  if ! diff -u "$scratch/expected" "$scratch/installed"; then
    echo "make install under DESTDIR=$destdir put in another tree" >&2
    exit 1
  fi
}
make install PREFIX=/usr DESTDIR="$scratch/destdir"
check_install "$scratch/destdir" /usr
play "$scratch/destdir/usr/bin/torvak"
make uninstall PREFIX=/usr DESTDIR="$scratch/destdir"
if [ -n "$(find "$scratch/destdir" ! -type d)" ] || [ -n "$(find "$scratch/destdir" -type d -name torvak)" ]; then
  find "$scratch/destdir"
  echo "make uninstall left the game's files or folders behind" >&2
  exit 1
fi
make install DESTDIR="$scratch/default"
check_install "$scratch/default" /usr/local
echo "make install and uninstall put in and took out the expected tree"

echo "== the source package holds no build"
(cd build-package/tgz && cpack --config CPackSourceConfig.cmake -B "$scratch/source" >/dev/null)
if tar -tzf "$scratch/source/torvak-"*.tar.gz | grep -E '/(build[^/]*|\.git|node_modules)(/|$)'; then
  echo "the source package holds builds or git's files" >&2
  exit 1
fi

echo "== two builds in two folders give the same packages"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  epoch=$(git log -1 --format=%ct)
  git clone -q "$source_tree" "$scratch/one/torvak"
  git clone -q "$source_tree" "$scratch/two/elsewhere/game"
  for tree in "$scratch/one/torvak" "$scratch/two/elsewhere/game"; do
    (cd "$tree" && env -u SOURCE_DATE_EPOCH make package >/dev/null && make dist >/dev/null)
  done
  one=$scratch/one/torvak two=$scratch/two/elsewhere/game
  for file in build-package/torvak_*.deb build-package/torvak-*.rpm build-package/torvak-*-Linux.tar.gz \
              build-package/deb/torvak build-package/tgz/torvak torvak-*.tar.gz; do
    for built in "$one"/$file; do
      cmp "$built" "$two/${built#"$one"/}"
    done
  done
  # Every time in the packages is the last commit's, and no path of either
  # build is in any file they hold.
  dpkg-deb --fsys-tarfile "$one"/build-package/torvak_*.deb | tar -tv --full-time > "$scratch/times"
  tar -tvzf "$one"/build-package/torvak-*-Linux.tar.gz --full-time >> "$scratch/times"
  commit_time=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
  if grep -v -F "$commit_time" "$scratch/times"; then
    echo "files of the packages are not dated at the last commit ($commit_time)" >&2
    exit 1
  fi
  test "$(rpm -qp --qf '%{BUILDTIME}' "$one"/build-package/torvak-*.rpm)" = "$epoch"
  mkdir -p "$scratch/contents/deb" "$scratch/contents/tgz" "$scratch/contents/rpm"
  dpkg-deb -x "$one"/build-package/torvak_*.deb "$scratch/contents/deb"
  tar -xzf "$one"/build-package/torvak-*-Linux.tar.gz -C "$scratch/contents/tgz"
  (cd "$scratch/contents/rpm" && rpm2cpio "$one"/build-package/torvak-*.rpm | cpio -idm --quiet)
  find "$scratch/contents" -type f | while IFS= read -r file; do
    if zcat -f "$file" | grep -a -q -F -e "$one" -e "$two" -e "$source_tree"; then
      echo "$file names a path of a build" >&2
      exit 1
    fi
  done
  echo "the packages, the programs and the dist tarballs are the same"
else
  echo "(not a git work tree: the double build needs a clone)"
fi

echo "== make dist, unpacked elsewhere, builds and passes its tests"
make dist
mkdir "$scratch/dist"
tar -xzf "torvak-$(sed -n 's/^project.torvak VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt).tar.gz" -C "$scratch/dist"
dist_tree=$(ls -d "$scratch"/dist/torvak-*)
test ! -e "$dist_tree/.git"
grep -qx '[0-9]*' "$dist_tree/packaging/source-date-epoch"
(cd "$dist_tree" && make test)
echo "the dist tarball builds and passes its tests"
