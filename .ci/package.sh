#!/usr/bin/env bash
# CI: the manual pages render without a warning, the shipped world passes
# its check and its map renders, make play ends cleanly after an escape,
# the program holds no path of the build machine; the packages, built by
# make package from the dist tarball under a private umask (the Debian
# source package and .deb, the RPM and SRPM, the relocatable .tar.gz), pass
# lintian (source and binary) and rpmlint, pass their autopkgtest, are
# hardened, hold folders 0755 and files 0644 or 0755 owned by root, name
# the paths of their own layout in the manual pages and NEWS.md's versions
# in their changelogs, and
# unpacked and moved elsewhere play a short game from another folder with
# the source tree out of reach; the desktop entry and the AppStream metainfo
# validate; the bash completion completes; `make install` and `make
# uninstall` under DESTDIR put in and take out the expected tree; two
# builds of the packages in two folders are byte for byte the same; and
# `make dist` gives a tree that builds and passes its tests elsewhere.
set -euo pipefail

# holds PATTERN...: whether the text on standard input has a line that grep
# finds, the whole text read first: grep -q leaves at its first match, and a
# writer still writing then ends by SIGPIPE, which pipefail counts.
holds() { local text; text=$(cat); grep -q "$@" <<<"$text"; }
cd "$(dirname "$0")/.."
source_tree=$PWD

.ci/install-missing cmake make g++ graphviz groff mandoc git file binutils libgtest-dev \
  dpkg-dev debhelper fakeroot lintian rpm rpm2cpio rpmlint cpio desktop-file-utils appstream \
  bash-completion zsh autopkgtest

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

echo "== make play ends without a fault after an escape"
# In a folder whose world has the way out right below the start (the
# start's down exit, line 266, leads to room 28); status 1 is the escape.
escape=$(mktemp -d)
sed '266s/.*/28/' data/zelkdata.txt > "$escape/zelkdata.txt"
if ! (cd "$escape" && printf '\nd\n' | make -s -f "$source_tree/Makefile" play BUILD="$source_tree/build" > screen 2>&1) ||
   ! grep -q 'BRAVO!' "$escape/screen"; then
  cat "$escape/screen"
  echo "make play failed after an escape" >&2
  exit 1
fi
rm -rf "$escape"

echo "== no path of the build machine in the program"
if strings build/torvak | grep -F -e "$source_tree" -e "$PWD/build"; then
  echo "build/torvak names a path of this machine" >&2
  exit 1
fi

echo "== packages"
scratch=$(mktemp -d /tmp/torvak-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# Under umask 077, which no package may pass on to its folders and files.
(umask 077 && make package) 2>&1 | tee "$scratch/package.log"
version=$(sed -n 's/^project.torvak VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
changes=$(ls build-package/deb/torvak_*.changes)
deb=$(ls build-package/deb/torvak_*.deb)
rpm=$(ls build-package/rpm/RPMS/*/torvak-*.rpm)
srpm=$(ls build-package/rpm/SRPMS/torvak-*.src.rpm)
tgz=$(ls build-package/torvak-*-linux-*.tar.gz)

echo "== lintian and rpmlint"
# Every tag but the overridden ones is shown; an error or a warning fails,
# of the source package as of the binary one.
lintian --info --display-info --pedantic --fail-on error,warning "$changes"
rpmlint -c packaging/rpmlint.toml "$rpm" "$srpm"

echo "== the autopkgtest"
# On this machine: autopkgtest's null testbed installs the package here and
# runs debian/tests against it; it is taken out again unless it was here
# before.
dsc=$(ls build-package/deb/torvak_*.dsc)
installed_before=$(dpkg-query -W -f='${Status}' torvak 2>/dev/null || true)
autopkgtest "$deb" "$dsc" -- null 2>&1 | tee "$scratch/autopkgtest.log"
grep -q '^installed-game *PASS' "$scratch/autopkgtest.log"
case $installed_before in *"install ok installed"*) ;; *) dpkg -r torvak >/dev/null ;; esac

echo "== hardening"
dpkg-deb -x "$deb" "$scratch/unpacked"
mkdir "$scratch/rpm" "$scratch/tgz"
(cd "$scratch/rpm" && rpm2cpio "$source_tree/$rpm" | cpio -idm --quiet)
tar -xzf "$tgz" -C "$scratch/tgz"
tgz_tree=$(ls -d "$scratch"/tgz/torvak-*)
for program in "$scratch/unpacked/usr/games/torvak" "$scratch/rpm/usr/bin/torvak" "$tgz_tree/bin/torvak"; do
  readelf -h "$program" | holds 'DYN (Position-Independent Executable'
  readelf -d "$program" | holds 'FLAGS.*BIND_NOW'
  readelf -lW "$program" | holds GNU_RELRO
  if readelf -SW "$program" | holds '\.comment'; then
    echo "$program has a .comment section" >&2
    exit 1
  fi
  file "$program" | holds ', stripped' || { echo "$program is not stripped" >&2; exit 1; }
  if strings "$program" | grep -F "$source_tree"; then
    echo "the packaged program $program names a path of this machine" >&2
    exit 1
  fi
done
# The checked functions of the C library are asked for, though the program
# has no call that needs one (the reason of the lintian override): every
# compiler call of the game's sources in the Debian build's log has the
# flags.
grep -E '(c\+\+|g\+\+).* -c .*/src/[a-z]+/[a-z_]+\.cpp' "$scratch/package.log" > "$scratch/compiles"
test -s "$scratch/compiles"
if grep -v -e " -fstack-protector-strong " "$scratch/compiles" | head -3 | grep .; then
  echo "the packages are built without -fstack-protector-strong" >&2
  exit 1
fi
# A level of _FORTIFY_SOURCE, 2 or more, and one alone: the project's never
# lowers the distribution's.
if grep -v -E -e '_FORTIFY_SOURCE=[2-9]( |,|$)' "$scratch/compiles" | head -3 | grep .; then
  echo "the packages are built without _FORTIFY_SOURCE" >&2
  exit 1
fi
if grep -P '_FORTIFY_SOURCE=(\d).*_FORTIFY_SOURCE=(?!\1)\d' "$scratch/compiles" | head -3 | grep .; then
  echo "the packages are built with two levels of _FORTIFY_SOURCE" >&2
  exit 1
fi

echo "== what the packages hold"
# Folders 0755, files 0644 or 0755, all of root, whatever the umask.
modes() { grep -v -E '^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) (root/root|0/0) ' || true; }
bad=$( { dpkg-deb -c "$deb"; rpm -qlvp "$rpm" "$srpm" | awk '{print $1, $3 "/" $4, $0}';
         tar --numeric-owner -tvzf "$tgz"; } | modes)
if [ -n "$bad" ]; then
  echo "$bad"
  echo "the packages hold folders or files of other modes or owners" >&2
  exit 1
fi
# The .tar.gz holds root's ids whoever builds it: built again by another
# user (nobody, when this runs as root), it is the same bytes.
if [ "$(id -u)" = 0 ]; then
  chmod 711 "$scratch"
  mkdir "$scratch/other"
  cp "torvak-$version.tar.gz" packaging/packages.sh "$scratch/other/"
  chown -R nobody "$scratch/other"
  (cd "$scratch/other" && runuser -u nobody -- env HOME="$scratch/other" ./packages.sh "torvak-$version.tar.gz" out tgz >/dev/null)
  cmp "$tgz" "$scratch/other/out/${tgz##*/}"
  echo "the .tar.gz built by nobody is the same"
fi
test -x "$scratch/unpacked/usr/games/torvak"
test -f "$scratch/unpacked/usr/share/games/torvak/zelkdata.txt"
test -f "$scratch/unpacked/usr/share/doc/torvak/copyright"
test -f "$scratch/unpacked/usr/share/doc/torvak/changelog.gz"
dpkg-deb -f "$deb" Depends | holds libc6
dpkg-deb -f "$deb" Suggests | holds -w graphviz
rpm -qp --suggests "$rpm" | holds -w graphviz
test -f "$scratch/rpm/usr/share/torvak/zelkdata.txt"
ls "$scratch"/rpm/usr/share/licenses/torvak*/LICENSE >/dev/null
# The manual pages name the world and the program's folder of their own
# layout: the Debian package's and the RPM's full paths, the relocatable
# .tar.gz's relative ones.
expect_files() {
  local page=$1 world=$2 folder=$3
  zcat -f "$page" | holds -xF ".I $world" || { echo "$page does not name $world" >&2; exit 1; }
  zcat -f "$page" | holds -xF ".IR $folder ." || { echo "$page does not name $folder" >&2; exit 1; }
}
for page in man6/torvak.6 man5/zelkdata.5; do
  expect_files "$scratch/unpacked/usr/share/man/$page.gz" /usr/share/games/torvak/zelkdata.txt /usr/games
  expect_files "$scratch/rpm/usr/share/man/$page.gz" /usr/share/torvak/zelkdata.txt /usr/bin
  expect_files "$tgz_tree/share/man/$page" ../share/torvak/zelkdata.txt bin/
done
# Every version of NEWS.md is in both changelogs, dated and signed; the
# newest first.
for news_version in $(sed -n 's/^## \([0-9.]*\) .*/\1/p' NEWS.md); do
  zcat "$scratch/unpacked/usr/share/doc/torvak/changelog.Debian.gz" | holds "^torvak ($news_version-1) unstable;" ||
    { echo "version $news_version of NEWS.md is not in the Debian changelog" >&2; exit 1; }
  rpm -qp --changelog "$rpm" | holds "^\* .* - $news_version-1$" ||
    { echo "version $news_version of NEWS.md is not in the RPM's changelog" >&2; exit 1; }
done
test "$(rpm -qp --qf '%{VERSION}-%{RELEASE}' "$rpm")" = "$version-1"
zcat "$scratch/unpacked/usr/share/doc/torvak/changelog.Debian.gz" | sed -n 1p | holds "^torvak ($version-1) "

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
mv "$tgz_tree" "$scratch/tgz-moved"
play "$scratch/tgz-moved/bin/torvak"
mv "$scratch/rpm" "$scratch/rpm-moved"
play "$scratch/rpm-moved/usr/bin/torvak"
echo "the unpacked programs found their world"

echo "== desktop entry, metainfo and completion"
app_id=$(sed -n 's/^TORVAK_APP_ID:STRING=//p' build/CMakeCache.txt)
desktop=$scratch/moved/usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop"
# A title for the menus; a terminal that waits for a key when the game ends.
grep -qx 'Name=Citadel Torvak' "$desktop"
grep -qx 'Terminal=true' "$desktop"
grep -qx 'Exec=torvak --hold' "$desktop"
grep -qx 'Categories=Game;AdventureGame;' "$desktop"
metainfo=$scratch/moved/usr/share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo"
# Every version of NEWS.md is a release of the metainfo, with its notes for
# players and not the items for packagers.
for news_version in $(sed -n 's/^## \([0-9.]*\) .*/\1/p' NEWS.md); do
  grep -A2 "<release version=\"$news_version\"" "$metainfo" | holds '<p>' ||
    { echo "release $news_version of NEWS.md is not in the metainfo with its notes for players" >&2; exit 1; }
done
if grep -q '<li>' "$metainfo"; then
  echo "the metainfo's release notes hold NEWS.md's items" >&2
  exit 1
fi
for size in 16 22 24 32 48 64 128 192 256 512; do
  file "$scratch/moved/usr/share/icons/hicolor/${size}x$size/apps/torvak.png" | holds "PNG image data, $size x $size"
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
expect_completion "--check --help --hold --map --new --no-save --pace --plain --record --replay --restore --saves --seed --transcript --version --world -V -h -p -s -w" torvak -
expect_completion "--record --replay --restore" torvak --re
expect_completion "castles mine.txt" torvak --replay ""
expect_completion "castles mine.txt" torvak --world ""
expect_completion "castles mine.txt" torvak -w ""
expect_completion "castles mine.txt" torvak --check ""
expect_completion "castles mine.txt" torvak --map ""
expect_completion "mine.txt" torvak --map=m
expect_completion "" torvak --seed ""
expect_completion "" torvak --restore ""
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

echo "== the dist tarball"
# The tracked files and what make dist writes from them, nothing else: no
# build, none of git's files, one RPM recipe; folders 0755 and files 0644 or 0755.
tar -tzvf "torvak-$version.tar.gz" > "$scratch/dist-list"
if awk '{print $6}' "$scratch/dist-list" | grep -E '/(build[^/]*|\.git|node_modules)(/|$)'; then
  echo "the dist tarball holds builds or git's files" >&2
  exit 1
fi
test "$(awk '{print $6}' "$scratch/dist-list" | grep -c '\.spec$')" = 1
grep -q " torvak-$version/torvak.spec$" "$scratch/dist-list"
grep -q " torvak-$version/packaging/debian/changelog$" "$scratch/dist-list"
if modes < "$scratch/dist-list" | grep .; then
  echo "the dist tarball holds folders or files of other modes" >&2
  exit 1
fi

echo "== two builds in two folders give the same packages"
epoch=$(git log -1 --format=%ct)
git clone -q "$source_tree" "$scratch/one/torvak"
git clone -q "$source_tree" "$scratch/two/elsewhere/game"
# The tests ran in the build above; these builds are for their bytes.
for tree in "$scratch/one/torvak" "$scratch/two/elsewhere/game"; do
  (cd "$tree" && env -u SOURCE_DATE_EPOCH DEB_BUILD_OPTIONS=nocheck make package >/dev/null 2>&1)
done
one=$scratch/one/torvak two=$scratch/two/elsewhere/game
for file in build-package/deb/torvak_*.deb build-package/deb/torvak_*.dsc build-package/deb/torvak_*.debian.tar.xz \
            build-package/rpm/RPMS/*/torvak-*.rpm build-package/rpm/SRPMS/torvak-*.src.rpm \
            build-package/torvak-*-linux-*.tar.gz torvak-*.tar.gz; do
  for built in "$one"/$file; do
    cmp "$built" "$two/${built#"$one"/}"
  done
done
# Every time in the packages is the last commit's, and no path of either
# build is in any file they hold.
dpkg-deb --fsys-tarfile "$one"/build-package/deb/torvak_*.deb | tar -tv --full-time > "$scratch/times"
tar -tvzf "$one"/build-package/torvak-*-linux-*.tar.gz --full-time >> "$scratch/times"
commit_time=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
if grep -v -F "$commit_time" "$scratch/times"; then
  echo "files of the packages are not dated at the last commit ($commit_time)" >&2
  exit 1
fi
test "$(rpm -qp --qf '%{BUILDTIME}' "$one"/build-package/rpm/RPMS/*/torvak-*.rpm)" = "$epoch"
mkdir -p "$scratch/contents/deb" "$scratch/contents/tgz" "$scratch/contents/rpm"
dpkg-deb -x "$one"/build-package/deb/torvak_*.deb "$scratch/contents/deb"
tar -xzf "$one"/build-package/torvak-*-linux-*.tar.gz -C "$scratch/contents/tgz"
(cd "$scratch/contents/rpm" && rpm2cpio "$one"/build-package/rpm/RPMS/*/torvak-*.rpm | cpio -idm --quiet)
find "$scratch/contents" -type f | while IFS= read -r file; do
  if zcat -f "$file" | grep -a -q -F -e "$one" -e "$two" -e "$source_tree"; then
    echo "$file names a path of a build" >&2
    exit 1
  fi
done
echo "the packages, the programs and the dist tarballs are the same"

echo "== make dist, unpacked elsewhere, builds and passes its tests"
mkdir "$scratch/dist"
tar -xzf "torvak-$version.tar.gz" -C "$scratch/dist"
dist_tree=$(ls -d "$scratch"/dist/torvak-*)
test ! -e "$dist_tree/.git"
grep -qx '[0-9]*' "$dist_tree/packaging/source-date-epoch"
(cd "$dist_tree" && make test)
echo "the dist tarball builds and passes its tests"
