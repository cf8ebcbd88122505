# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the scripts that make the portable Linux build: the sysroot
# (Debian 11's libraries, scripts/debian-chroot.sh, made once a day as root),
# and Qt and libxlsxwriter built against it once per machine, outside the
# work tree, keyed by what builds them (scripts/portable-qt.sh,
# scripts/portable-deps.sh), so that a fresh clone finds them built.
portable_release=bullseye
portable_cache=${MARKS_PORTABLE_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/marks}

# portable_prepare: sets MARKS_SYSROOT (exported, for the toolchain file),
# portable_qt and portable_deps. The sysroot is named by a link that stays
# when the day's sysroot replaces yesterday's: Qt's CMake files and the
# compiler cache hold the path.
portable_prepare() {
    local sudo=() base
    [ "$(id -u)" -eq 0 ] || sudo=(sudo --preserve-env=MARKS_CHROOTS)
    base=$("${sudo[@]}" "$root/scripts/debian-chroot.sh" sysroot "$portable_release")
    mkdir -p "$portable_cache"
    MARKS_SYSROOT=$portable_cache/sysroot-$portable_release
    ln -sfn "$base" "$MARKS_SYSROOT"
    export MARKS_SYSROOT
    portable_qt=$("$root/scripts/portable-qt.sh" "$MARKS_SYSROOT" "$portable_cache")
    portable_deps=$portable_cache/portable-deps-$({
        cat "$root/scripts/portable-deps.sh" "$root/cmake/linux-portable.cmake" "$root/scripts/lib/sysroot-hook.sh" \
            "$root/cmake/linux-portable-glibc.h"
        dpkg-query --admindir="$MARKS_SYSROOT/var/lib/dpkg" -W -f='${Package} ${Version}\n'
    } | sha256sum | cut -c1-12)
    "$root/scripts/portable-deps.sh" "$MARKS_SYSROOT" "$portable_deps"
}

# portable_cmake_arguments: what a configuration of the program needs on top
# of its preset: Qt, libxlsxwriter, and the sysroot's static GMP and MPFR.
portable_cmake_arguments() {
    local lib=$MARKS_SYSROOT/usr/lib/x86_64-linux-gnu
    printf '%s\n' -DMARKS_SYSROOT="$MARKS_SYSROOT" -DCMAKE_PREFIX_PATH="$portable_qt" \
        -DMARKS_XLSXWRITER_INCLUDE_DIR="$portable_deps/include" \
        -DMARKS_XLSXWRITER_LIBRARY="$portable_deps/lib/libxlsxwriter.a" \
        -DMARKS_MPFR_LIBRARY="$lib/libmpfr.a" -DMARKS_GMP_LIBRARY="$lib/libgmp.a" \
        -DMARKS_QT_TRANSLATIONS_DIR="$(qtpaths6 --query QT_INSTALL_TRANSLATIONS)"
}

# portable_configure PRESET BUILD_DIR CMAKE_ARGS...: configured afresh, so
# that no path of another Qt or sysroot stays in its cache.
portable_configure() {
    local preset=$1 build=$2 launcher=() arguments
    shift 2
    portable_prepare
    mapfile -t arguments < <(portable_cmake_arguments)
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    (cd "$root" && cmake --preset "$preset" -B "$build" --fresh "${launcher[@]}" "${arguments[@]}" "$@" >/dev/null)
}
