#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for 64-bit Windows from Debian's own qt6-base source package (the
# host Qt's version, whose moc, rcc and uic it uses) with Debian's MinGW-w64:
# static, release, size-optimised, with only what the program and its window
# tests use, changed so that it loads on Windows 7 SP1 (scripts/patches/
# qt6-base-*.patch, which says why). Debian ships no Qt for MinGW. Done once
# per version, options and patches:
# a prefix that already has it is left as it is.
# Usage: win32-qt.sh CACHE_DIR   (prints the prefix it built or found)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${1:?usage: win32-qt.sh CACHE_DIR}

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
# Keyed by the version and by this script, the toolchain and the patches,
# which hold the options and the changes.
key=$(cat "$0" "$root/cmake/x86_64-w64-mingw32.cmake" "$root"/scripts/patches/qt6-base-*.patch |
    sha256sum | cut -c1-12)
prefix="$cache/qt-${version//[^A-Za-z0-9.+-]/_}-$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
mkdir -p "$cache"
work=$(mktemp -d "$cache/qt-build.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$root/scripts/apt-sources.sh" deb-src qt6-base >&2
(cd "$work" && apt-get source --download-only -qq "qt6-base=$version" >/dev/null 2>&1 &&
    dpkg-source --no-check -x qt6-base_*.dsc src >/dev/null)
for change in "$root"/scripts/patches/qt6-base-*.patch; do
    patch -d "$work/src" -p1 --quiet <"$change"
done

# What the program uses: Core, Gui, Widgets, PrintSupport and Test, the
# windows platform plugin and styles, the JPEG reader (bundled libjpeg, as
# zlib, libpng, PCRE2, HarfBuzz, FreeType and double-conversion).
# Three settings are not the obvious ones: FEATURE_opengl=OFF fails to
# configure where INPUT_opengl=no works; Direct2D itself stays (6.4's windows
# plugin and PrintSupport do not link without it), only its 1.1 paint engine
# goes; Debian's source leaves out the Wacom headers tablet events need.
cmake -S "$work/src" -B "$work/build" -G Ninja -Wno-dev \
    --toolchain "$root/cmake/x86_64-w64-mingw32.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -dumpmachine)/cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF \
    -DFEATURE_static_runtime=ON \
    -DFEATURE_optimize_size=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF -DINPUT_opengl=no \
    -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_direct2d1_1=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_testlib=ON -DFEATURE_printsupport=ON -DFEATURE_widgets=ON -DFEATURE_jpeg=ON \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_doubleconversion=OFF >"$work/configure.log" 2>&1 ||
    { tail -40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1 ||
    { grep -m5 -B2 -A10 'error' "$work/build.log" >&2 || tail -40 "$work/build.log" >&2; exit 1; }
rm -rf "$prefix"
cmake --install "$work/build" >/dev/null
cp "$work/src/LICENSES/"* "$prefix/" 2>/dev/null || true
touch "$prefix/.complete"
echo "$prefix"
