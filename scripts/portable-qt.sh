#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for the portable Linux build from Debian's own qt6-base source
# package (the host Qt's version) with this machine's clang against the
# sysroot (cmake/linux-portable.cmake): static, release, with only what the
# program and its tests use. Static, as for Windows: one file to carry, no
# second Qt for a system's own to be confused with, no plugin paths to find,
# and a start that maps no Qt library. Done once per version, options and
# sysroot contents: a prefix that already has it is left as it is.
# Usage: portable-qt.sh SYSROOT CACHE_DIR   (prints the prefix it built or found)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sysroot=${1:?usage: portable-qt.sh SYSROOT CACHE_DIR}
cache=${2:?usage: portable-qt.sh SYSROOT CACHE_DIR}

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
# Keyed by the version, by this script and the toolchain, which hold the
# options, and by where the sysroot is and what it holds (not by the day it
# was made): Qt's CMake files name the sysroot's paths.
key=$({
    echo "$sysroot"
    cat "$0" "$root/cmake/linux-portable.cmake" "$root/cmake/linux-portable-glibc.h" \
        "$root/scripts/lib/sysroot-hook.sh"
    dpkg-query --admindir="$sysroot/var/lib/dpkg" -W -f='${Package} ${Version}\n'
} | sha256sum | cut -c1-12)
prefix="$cache/portable-qt-${version//[^A-Za-z0-9.+-]/_}-$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
mkdir -p "$cache"
work=$(mktemp -d "$cache/portable-qt-build.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$root/scripts/apt-sources.sh" deb-src qt6-base >&2
(cd "$work" && apt-get source --download-only -qq "qt6-base=$version" >/dev/null 2>&1 &&
    dpkg-source --no-check -x qt6-base_*.dsc src >/dev/null)

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# What the program uses: Core, Gui, Widgets, PrintSupport (CUPS), Test, DBus
# for the accessibility bridge, the xcb platform and the JPEG reader.
# From the system only what packaging/linux-system-libraries lists (X11 and
# xcb, xkbcommon, fontconfig, FreeType, zlib, D-Bus, CUPS); PCRE2, libpng,
# libjpeg, HarfBuzz and double-conversion are Qt's own copies. No GLib
# (Qt's own event loop does the same), no OpenGL (widgets paint without
# it), no session management (libSM), no ICU.
cmake -S "$work/src" -B "$work/build" -G Ninja -Wno-dev "${launcher[@]}" \
    --toolchain "$root/cmake/linux-portable.cmake" -DMARKS_SYSROOT="$sysroot" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_dbus=ON -DFEATURE_dbus_linked=ON -DFEATURE_accessibility_atspi_bridge=ON \
    -DFEATURE_glib=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_openssl=OFF \
    -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_egl=OFF \
    -DFEATURE_xcb=ON -DFEATURE_xcb_sm=OFF -DFEATURE_xkbcommon=ON \
    -DFEATURE_fontconfig=ON -DFEATURE_system_freetype=ON -DFEATURE_system_zlib=ON \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_gtk3=OFF -DFEATURE_libudev=OFF -DFEATURE_evdev=OFF -DFEATURE_libinput=OFF \
    -DFEATURE_mtdev=OFF -DFEATURE_tslib=OFF -DFEATURE_linuxfb=OFF -DFEATURE_vnc=OFF \
    -DFEATURE_eglfs=OFF -DFEATURE_journald=OFF \
    -DFEATURE_cups=ON -DFEATURE_printsupport=ON -DFEATURE_widgets=ON -DFEATURE_testlib=ON \
    -DFEATURE_jpeg=ON >"$work/configure.log" 2>&1 ||
    { tail -60 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1 ||
    { grep -m5 -B2 -A10 'error' "$work/build.log" >&2 || tail -40 "$work/build.log" >&2; exit 1; }
rm -rf "$prefix"
cmake --install "$work/build" >/dev/null
cp "$work/configure.log" "$prefix/configure.log"
cp "$work/src/LICENSES/"* "$prefix/" 2>/dev/null || true
touch "$prefix/.complete"
echo "$prefix"
