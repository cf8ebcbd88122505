#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds libxlsxwriter for the portable Linux build from Debian's own source
# package (the host's version, which the ordinary build links) with the
# portable toolchain, static and position-independent, for the workbook
# module to link in: with the minizip and MD5 code its sources carry, so it
# needs zlib alone of the system (Debian's own build takes the system's
# minizip and OpenSSL, which a 2018 desktop may lack at that version).
# GMP and MPFR are the sysroot's static libraries. Done once per prefix
# (scripts/portable-build.sh keys it by this script and the toolchain).
# Usage: portable-deps.sh SYSROOT PREFIX
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sysroot=${1:?usage: portable-deps.sh SYSROOT PREFIX}
prefix=${2:?usage: portable-deps.sh SYSROOT PREFIX}
[ -f "$prefix/.complete" ] && exit 0
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
sources=$(mktemp -d "$prefix.src.XXXXXX")
trap 'rm -rf "$sources"' EXIT

"$root/scripts/apt-sources.sh" deb-src libxlsxwriter >&2
version=$(dpkg-query -W -f='${source:Version}' libxlsxwriter-dev)
(cd "$sources" && apt-get source --download-only -qq "libxlsxwriter=$version" >/dev/null 2>&1 &&
    dpkg-source --no-check -x libxlsxwriter_*.dsc libxlsxwriter >/dev/null)
cmake -S "$sources/libxlsxwriter" -B "$sources/build" -G Ninja -Wno-dev \
    --toolchain "$root/cmake/linux-portable.cmake" -DMARKS_SYSROOT="$sysroot" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF \
    -DUSE_SYSTEM_MINIZIP=OFF -DUSE_OPENSSL_MD5=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF >/dev/null
cmake --build "$sources/build" --parallel "$(nproc)" >/dev/null
cmake --install "$sources/build" >/dev/null
cp "$sources/libxlsxwriter/License.txt" "$prefix/libxlsxwriter.License.txt" 2>/dev/null || true
touch "$prefix/.complete"
