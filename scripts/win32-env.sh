# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the scripts that build for Windows and run the result under Wine
# (whose prefix and server scripts/lib/wine.sh gives).
# shellcheck source=lib/wine.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/wine.sh"

# Outside the work tree, so that a fresh clone on the same machine (CI's)
# finds them built.
windows_cache=${MARKS_WINDOWS_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/marks}

# windows_configure PRESET BUILD_DIR CMAKE_ARGS...: GMP, MPFR, libxlsxwriter
# and Qt built for Windows (the first time), then the program configured
# against them, as CMakePresets.json's PRESET has it, in BUILD_DIR.
windows_configure() {
    local preset=$1 build=$2 deps qt launcher=()
    shift 2
    # Keyed by what builds them, so that a machine with an older set
    # builds the new one beside it.
    deps=${MARKS_WINDOWS_DEPS:-$windows_cache/windows-deps-$(cat "$root/scripts/win32-deps.sh" \
        "$root/cmake/x86_64-w64-mingw32.cmake" "$root"/scripts/patches/libxlsxwriter-*.patch |
        sha256sum | cut -c1-12)}
    "$root/scripts/win32-deps.sh" "$deps"
    qt=$("$root/scripts/win32-qt.sh" "$windows_cache")
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    # Qt's moc, rcc and uic are the host's, of the same version. Its
    # packages are found anew each time: a build folder would otherwise keep
    # the Qt it first found after another is built beside it.
    (cd "$root" && cmake --preset "$preset" -B "$build" "${launcher[@]}" -U 'Qt6*_DIR' \
        -DMARKS_WINDOWS_PREFIX="$deps;$qt" \
        -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -dumpmachine)/cmake" \
        "$@" >/dev/null)
}
