#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: scripts/portable-build.sh OUTDIR [CMAKE-ARGUMENTS...]
# The portable Linux build, for every 64-bit Linux with an X11 desktop from
# 2018 on (glibc 2.28): built with Debian's flags against Debian 11's
# libraries with Qt linked in (scripts/portable-env.sh), it makes in OUTDIR
#   marks-VERSION-linux-x86_64-portable.tar.gz  the folder for one user
#   marks_VERSION-1~portable1_amd64.deb         the package for Astra Linux and
#                                               every Debian-family system but
#                                               Debian 12 and 13 (debian/,
#                                               build profile pkg.marks.portable)
# and holds both to the floor (scripts/elf_floor.py). Needs root (or
# sudo) the first time a day, for the sysroot.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:?usage: portable-build.sh OUTDIR [CMAKE-ARGUMENTS...]}")
shift
# shellcheck source=lib/harness.sh
source "$root/scripts/lib/harness.sh"
# shellcheck source=portable-env.sh
source "$root/scripts/portable-env.sh"
"$root/scripts/deps.sh"
portable_prepare
mapfile -t portable_arguments < <(portable_cmake_arguments)
floor=(/usr/bin/python3 "$root/scripts/elf_floor.py")

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
mkdir -p "$out"
rm -rf "$out"/marks-*-portable.tar.gz "$out"/marks_*~portable*

version=$(sed -n 's/^project(marks VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || fail_now "no version in CMakeLists.txt's project()"

# The package, built with Debian's flags from the sources as git knows them,
# in a folder of their own.
tree=$(mktemp -d "$out/portable-deb.XXXXXX")
on_exit rm -rf "$tree"
source_tree=$tree/marks-$version
mkdir -p "$source_tree"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf - | tar -xf - -C "$source_tree")
changelog=$root/debian/changelog
upstream_version=$(dpkg-parsechangelog -l "$changelog" -S Version)
package_version=$upstream_version~portable1
{
    printf 'marks (%s) stable; urgency=medium\n\n' "$package_version"
    printf '  * Built against Debian 11'"'"'s libraries with Qt linked in, for every\n'
    printf '    Debian-family system since Debian 10 (Astra Linux SE 1.7 and later).\n\n'
    printf ' -- %s  %s\n\n' "$(dpkg-parsechangelog -l "$changelog" -S Maintainer)" \
        "$(git -C "$root" log -1 --format=%cD 2>/dev/null || date -R)"
    cat "$changelog"
} >"$source_tree/debian/changelog"
log=$out/marks_${package_version}_amd64.build.log
if ! (cd "$source_tree" && env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS \
    DEB_BUILD_PROFILES=pkg.marks.portable DEB_BUILD_OPTIONS="parallel=$(nproc) noddebs" \
    MARKS_CMAKE_ARGUMENTS="--toolchain $root/cmake/linux-portable.cmake -DMARKS_PORTABLE=ON ${launcher[*]} ${portable_arguments[*]} $*" \
    dpkg-buildpackage -b -uc -us -d >"$log" 2>&1); then
    tail -40 "$log"
    fail_now "the portable package did not build; the whole log is $log"
fi
deb=marks_${package_version}_$(dpkg --print-architecture).deb
cp "$tree/$deb" "$out/$deb"
obj=$source_tree/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)
shots=$obj/docs/guide/shots
rm -rf "$out/marks_${package_version}_amd64.shots"
[ ! -d "$shots" ] || cp -r "$shots" "$out/marks_${package_version}_amd64.shots"
"${floor[@]}" "$out/$deb"

# The folder: the package's own build, installed in the folder layout. The
# layout says where the files go, not how they are made, so nothing is built
# twice.
cmake -DMARKS_INSTALL_LAYOUT=folder "$obj" >/dev/null
cmake --build "$obj" --parallel "$(nproc)" >/dev/null
name=marks-$version-linux-$(uname -m)-portable
stage=$out/portable/$name
rm -rf "$out/portable"
cmake --install "$obj" --prefix "$stage" --strip >/dev/null
# What is linked in, with its licence: Qt (and the copies it carries), the
# C++ library, GMP, MPFR and libxlsxwriter.
mkdir -p "$stage/licences"
# Qt is the host's version, from the same source package.
cp /usr/share/doc/libqt6core6/copyright "$stage/licences/qt6-base.copyright"
for package in libstdc++6 libgcc-s1 libgmp10 libmpfr6; do
    cp "$MARKS_SYSROOT/usr/share/doc/$package/copyright" "$stage/licences/$package.copyright"
done
cp "$portable_deps/libxlsxwriter.License.txt" "$stage/licences/"
# And what the program carries as resources: the face and Qt's Russian texts.
for package in fonts-liberation2 qt6-translations-l10n; do
    cp "/usr/share/doc/$package/copyright" "$stage/licences/$package.copyright"
done
tar -C "$out/portable" --owner=0 --group=0 --numeric-owner -czf "$out/$name.tar.gz" "$name"
"${floor[@]}" "$out/$name.tar.gz"
ls -l "$out/$name.tar.gz" "$out/$deb"
