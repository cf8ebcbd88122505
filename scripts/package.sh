#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: scripts/package.sh [BUILDDIR [CMAKE-ARGUMENTS...]]
# Builds the program as Debian builds its packages (dpkg-buildflags with every
# hardening flag) and makes, in BUILDDIR (build-package by default):
#   marks_VERSION-1_ARCH.deb                the Debian package (system layout)
#   marks-VERSION-linux-PROCESSOR.tar.gz    the portable folder (folder layout)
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

# The flags are Debian's alone: no build type adds its own.
configure() {
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
        -DMARKS_BUILD_TESTS=OFF -DMARKS_BUILD_BENCHMARKS=OFF "${launcher[@]}" "$@" >/dev/null
}

rm -f "$dir"/marks_*.deb "$dir"/marks-*.tar.gz
configure -DMARKS_INSTALL_LAYOUT=system "$@"
cmake --build "$dir" --parallel "$(nproc)"
(cd "$dir" && cpack -G DEB >/dev/null)
# The layout changes only what is installed where: nothing is compiled again.
configure -DMARKS_INSTALL_LAYOUT=folder "$@"
cmake --build "$dir" --parallel "$(nproc)"
(cd "$dir" && cpack -G TGZ >/dev/null)
ls "$dir"/marks_*.deb "$dir"/marks-*.tar.gz
