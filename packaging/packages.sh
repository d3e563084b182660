#!/usr/bin/env bash
# make package: every package of torvak from the source tarball of `make
# dist`, each built by its own distribution's tools, into OUT:
#
#   deb  OUT/deb/: the Debian source package (torvak_VERSION-1.dsc, its
#        .debian.tar.xz and the .orig.tar.gz) and torvak_VERSION-1_ARCH.deb:
#        dpkg-buildpackage -us -uc on the tarball's tree, with its
#        packaging/debian/ as debian/ (the games layout; the tests run)
#   rpm  OUT/rpm/: RPMS/ARCH/torvak-VERSION-1.ARCH.rpm and
#        SRPMS/torvak-VERSION-1.src.rpm: rpmbuild -ta on the tarball (the
#        usual layout; the tests run), in rpmbuild's own folder
#        (~/rpmbuild, or the builder's %_topdir), which keeps nothing of
#        this build afterwards
#   tgz  OUT/torvak-VERSION-linux-ARCH.tar.gz: an install of the usual
#        layout in one folder, which plays from wherever it is unpacked
#
# DEB_BUILD_OPTIONS=nocheck leaves the tests out of both builds. Every time
# in the packages is the sources' (SOURCE_DATE_EPOCH, unless the builder
# sets it, from the tarball's packaging/source-date-epoch: the last
# commit's), no name of the build machine or the builder is in them, and
# every folder is 0755 and every file 0644 or 0755, whatever the builder's
# umask.
# Usage: packaging/packages.sh TARBALL OUT [KIND...]   (all three kinds when none is named)
set -euo pipefail
# The packaging tools write some files of the packages with the umask's
# modes (the SRPM's recipe, the Debian source package's files): 022 gives
# them 0644, whatever the builder's umask.
umask 022
tarball=$(realpath "$1")
out=$2
shift 2
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(deb rpm tgz)
name=$(basename "$tarball" .tar.gz)  # torvak-VERSION
version=${name#torvak-}

build_deb() {
  echo "== the Debian packages"
  mkdir "$out/deb"
  install -m 0644 "$tarball" "$out/deb/torvak_$version.orig.tar.gz"
  tar -xzf "$tarball" -C "$out/deb"
  cp -r "$out/deb/$name/packaging/debian" "$out/deb/$name/debian"
  (cd "$out/deb/$name" && dpkg-buildpackage -us -uc)
  rm -rf "${out:?}/deb/$name"
}

build_rpm() {
  echo "== the RPM and the SRPM"
  # rpmbuild checks BuildRequires against the RPM database, which a system
  # of another package manager (Debian's rpm) keeps empty: there the build
  # needs the system's own packages (doc/packaging.md), and the check is
  # left out.
  local nodeps=() nocheck=()
  if ! rpm -q --whatprovides rpm >/dev/null 2>&1; then
    nodeps=(--nodeps)
  fi
  case " ${DEB_BUILD_OPTIONS:-} " in *" nocheck "*) nocheck=(--nocheck) ;; esac
  # The build host is no machine's name, the build time and every file's
  # the sources' (the recipe names the packager and compresses the manual
  # pages itself).
  local topdir
  # The packages' headers hold the recipe as rpmbuild read it, with the paths
  # of its folder and of the tarball: both are the same for every build of
  # the same builder, in rpmbuild's own folder.
  topdir=$(rpm --eval '%{_topdir}')
  mkdir -p "$topdir/SOURCES"
  # The SRPM holds the tarball with this copy's mode: 0644, although make
  # dist under a private umask writes it 0600.
  install -m 0644 "$tarball" "$topdir/SOURCES/$name.tar.gz"
  rpmbuild -ta "$topdir/SOURCES/$name.tar.gz" --clean --rmsource --rmspec "${nodeps[@]}" "${nocheck[@]}" \
    --define "_buildhost reproducible" --define "use_source_date_epoch_as_buildtime 1" \
    --define "clamp_mtime_to_source_date_epoch 1" --define "_build_id_links none"
  local kind package
  for kind in RPMS SRPMS; do
    (cd "$topdir/$kind" && find . -name "torvak*-$version-*.rpm") | while IFS= read -r package; do
      mkdir -p "$(dirname "$out/rpm/$kind/$package")"
      mv "$topdir/$kind/$package" "$out/rpm/$kind/$package"
    done
  done
}

build_tgz() {
  echo "== the relocatable .tar.gz"
  local package=$name-linux-$(uname -m)
  mkdir -p "$out/tgz/stage"
  tar -xzf "$tarball" -C "$out/tgz"
  cmake -S "$out/tgz/$name" -B "$out/tgz/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTORVAK_RELOCATABLE=ON
  cmake --build "$out/tgz/build" -j "$(nproc 2>/dev/null || echo 2)"
  cmake --install "$out/tgz/build" --prefix "$out/tgz/stage/$package" --strip
  # Root's ids, not the builder's; fixed modes and times.
  tar -c -C "$out/tgz/stage" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" --mode=u=rwX,go=rX "$package" | gzip -9n > "$out/$package.tar.gz"
  rm -rf "${out:?}/tgz"
}

for kind in "${kinds[@]}"; do
  case $kind in
    deb | rpm | tgz) ;;
    *) echo "packages.sh: no package of the kind '$kind' (deb, rpm, tgz)" >&2; exit 2 ;;
  esac
done
rm -rf "$out"
mkdir -p "$out"
out=$(realpath "$out")
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(tar -xzOf "$tarball" "$name/packaging/source-date-epoch")
fi
export SOURCE_DATE_EPOCH
for kind in "${kinds[@]}"; do
  "build_$kind"
done

echo "== in $out"
(cd "$out" && find . -name '*.deb' -o -name '*.dsc' -o -name '*.rpm' -o -name '*.tar.gz' | sort)
