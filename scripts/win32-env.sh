# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that build for Windows and run the result under Wine.

# Outside the work tree, so that a fresh clone on the same machine (CI's)
# finds them built.
windows_cache=${MARKS_WINDOWS_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/marks}

# windows_configure BUILD_DIR CMAKE_ARGS...: GMP, MPFR, libxlsxwriter and Qt built for
# Windows (the first time), then the program configured against them.
windows_configure() {
    local build=$1 deps qt launcher=()
    shift
    # Keyed by what builds them, so that a machine with an older set
    # builds the new one beside it.
    deps=${MARKS_WINDOWS_DEPS:-$windows_cache/windows-deps-$(cat "$root/scripts/win32-deps.sh" \
        "$root/cmake/x86_64-w64-mingw32.cmake" "$root"/scripts/patches/* | sha256sum | cut -c1-12)}
    "$root/scripts/win32-deps.sh" "$deps"
    qt=$("$root/scripts/win32-qt.sh" "$windows_cache")
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    # Qt's moc, rcc and uic are the host's, of the same version.
    cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" \
        --toolchain "$root/cmake/x86_64-w64-mingw32.cmake" \
        -DMARKS_WINDOWS_PREFIX="$deps;$qt" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -dumpmachine)/cmake" \
        "$@" >/dev/null
}

# wine_prefix DIR: a prefix of its own, without the Mono and Gecko installers
# that a new prefix would ask for, with Wine's Tahoma where Qt's dialogs look
# for it; one wineserver kept up until wine_stop, so that each process starts
# in a tenth of a second instead of more than one. Wine's output is never
# read through a pipe: its services keep the pipe open.
wine_prefix() {
    mkdir -p "$1"
    # Wine takes only an absolute prefix.
    export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
    WINEPREFIX=$(cd "$1" && pwd)
    # A server already up for this prefix serves as well.
    /usr/lib/wine/wineserver -p 2>/dev/null || true
    /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}

wine_stop() {
    /usr/lib/wine/wineserver -k 2>/dev/null || true
}
