#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The core and its tests cross-built for 64-bit Windows with MinGW-w64, and
# run by ctest under 64-bit Wine, from a fresh machine: the packages, the
# libraries built for Windows (once), the build, a Wine prefix of its own and
# the tests. Usage: windows.sh [BUILD_DIR [CTEST_ARGS...]]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-windows}
shift || true
"$root/scripts/deps.sh"
# Outside the work tree, so that a fresh clone on the same machine (CI's)
# finds them built.
deps=${MARKS_WINDOWS_DEPS:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/marks/windows-deps}
"$root/scripts/windows-deps.sh" "$deps"

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
"$root/scripts/build.sh" "$build" "${launcher[@]}" -DMARKS_WERROR=ON \
    --toolchain "$root/cmake/x86_64-w64-mingw32.cmake" \
    -DMARKS_WINDOWS_PREFIX="$deps" \
    -DMARKS_BUILD_GUI=OFF -DMARKS_BUILD_BENCHMARKS=OFF

# A prefix of the build's own, without the Mono and Gecko installers that a
# new prefix would ask for; one wineserver kept up for the whole run, so that
# each test process starts in a tenth of a second instead of more than one.
export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1

# Wine's own loader now and then trips an assertion in ld.so as a process
# exits ("dl-fini.c: ... Assertion"), after the test has passed; such a run
# is tried again rather than counted as the test's failure.
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 \
    --repeat until-pass:3 "$@"
