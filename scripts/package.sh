#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: scripts/package.sh [BUILDDIR [CMAKE-ARGUMENTS...]]
# Builds the program as Debian builds its packages (dpkg-buildflags with every
# hardening flag) and makes, in BUILDDIR (build-package by default):
#   marks_VERSION-1~debNu1_ARCH.deb         the Debian package for Debian N
#                                           (system layout), one for each
#                                           release in packaging/debian-releases,
#                                           each built in a chroot of its
#                                           release (scripts/debian-packages.sh,
#                                           as root or through sudo)
#   marks-VERSION-linux-PROCESSOR.tar.gz    the portable folder (folder layout)
#   marks-VERSION-linux-x86_64-portable.tar.gz
#   marks_VERSION-1~portable1_amd64.deb     the portable folder and package,
#                                           Qt linked in, for every Linux
#                                           desktop with glibc 2.28 or later
#                                           (scripts/portable-build.sh)
#   marks-VERSION-windows-x86_64.zip        the Windows folder
#   marks-VERSION-windows-x86_64-setup.exe  the Windows installer
#                                           (scripts/win32-release.sh)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-package}")
shift || true
"$root/scripts/deps.sh"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
# CMake reads no CPPFLAGS; the fortified functions need them with the rest.
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# The flags are Debian's alone: no build type adds its own (CMakePresets.json).
configure() {
    (cd "$root" && cmake --preset package -B "$dir" "${launcher[@]}" "$@" >/dev/null)
}

rm -rf "$dir"/marks_*.deb "$dir"/marks_*.build.log "$dir"/marks_*.shots "$dir"/marks-*.tar.gz "$dir"/marks-*-windows-* \
    "$dir/bundle" "$dir/portable"
MARKS_CMAKE_ARGUMENTS="$*" "$root/scripts/debian-packages.sh" "$dir"
configure -DMARKS_INSTALL_LAYOUT=folder "$@"
cmake --build "$dir" --parallel "$(nproc)"
(cd "$dir" && cpack -G TGZ >/dev/null)

# The portable folder and package: Qt linked in, built against Debian 11's
# libraries, for every Linux desktop from 2018 on.
env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS "$root/scripts/portable-build.sh" "$dir" "$@"

# Debian's flags are for Linux: the Windows build takes its own.
# They carry the guide this build made, pictures and all.
env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS MARKS_GUIDE_DIR="$dir/docs/guide/html" \
    "$root/scripts/win32-release.sh" "$dir"
ls "$dir"/marks_*.deb "$dir"/marks-*.tar.gz "$dir"/marks-*-windows-*
