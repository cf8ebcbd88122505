#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libraries the program needs for 64-bit Windows (GMP and MPFR
# for the core, libxlsxwriter for spreadsheet files) from Debian's own source
# packages with Debian's MinGW-w64, static, into the given prefix. Debian
# ships them for Linux only; zlib, which libxlsxwriter needs, it ships for
# MinGW-w64 too (libz-mingw-w64-dev). Done once: a prefix that already has
# them is left as it is (scripts/win32-env.sh keys it by this script and
# the patches).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prefix=${1:?usage: win32-deps.sh PREFIX}
host=x86_64-w64-mingw32
[ -f "$prefix/.complete" ] && exit 0
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
sources="$prefix/src"
mkdir -p "$sources"

# apt-get source needs the source indexes, which Debian's images leave out.
"$root/scripts/apt-sources.sh" deb-src gmp

unpack() {
    (cd "$sources" && apt-get source --download-only -qq "$1" >/dev/null 2>&1 &&
        dpkg-source --no-check -x "$1"_*.dsc "$1" >/dev/null)
}

cc=("$host-gcc-posix")
if command -v ccache >/dev/null; then
    cc=(ccache "$host-gcc-posix")
fi
jobs=$(nproc)

autotools() {
    local name=$1
    shift
    [ -d "$sources/$name" ] || unpack "$name"
    mkdir -p "$sources/$name-build"
    (cd "$sources/$name-build" &&
        CC="${cc[*]}" "$sources/$name/configure" --host="$host" --build="$(gcc -dumpmachine)" \
            --prefix="$prefix" --disable-shared --enable-static "$@" >/dev/null &&
        make -j"$jobs" >/dev/null && make install >/dev/null)
}
# Debian's GMP sources leave the manual out and build after autoreconf;
# an empty doc/Makefile.in spares the autotools.
[ -d "$sources/gmp" ] || unpack gmp
if [ ! -f "$sources/gmp/doc/Makefile.in" ]; then
    mkdir -p "$sources/gmp/doc"
    printf '%s:\n\t@:\n' all install install-exec install-data uninstall check installcheck \
        clean distclean mostlyclean maintainer-clean >"$sources/gmp/doc/Makefile.in"
fi
autotools gmp
autotools mpfr4 --with-gmp="$prefix"
# libxlsxwriter with the minizip, MD5 and temporary-file code its sources
# carry (Debian's own build links the system's minizip and OpenSSL instead),
# and with the Windows paths that MinGW-w64 otherwise reads in the ANSI code
# page (scripts/patches/, which say why).
rm -rf "$sources/libxlsxwriter" "$sources/libxlsxwriter-build"
unpack libxlsxwriter
for change in "$root"/scripts/patches/libxlsxwriter-*.patch; do
    patch -d "$sources/libxlsxwriter" -p1 --quiet <"$change"
done
cmake -S "$sources/libxlsxwriter" -B "$sources/libxlsxwriter-build" -G Ninja \
    --toolchain "$root/cmake/x86_64-w64-mingw32.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DUSE_SYSTEM_MINIZIP=OFF \
    -DUSE_OPENSSL_MD5=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF >/dev/null
cmake --build "$sources/libxlsxwriter-build" --parallel "$jobs" >/dev/null
cmake --install "$sources/libxlsxwriter-build" >/dev/null
rm -rf "$sources"
touch "$prefix/.complete"
