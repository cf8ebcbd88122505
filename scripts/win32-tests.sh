#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole program and its tests cross-built for 64-bit Windows with
# MinGW-w64, and run by ctest under 64-bit Wine on a display of the run's own,
# from a fresh machine: the packages, the libraries and Qt built for Windows
# (once per machine), the build, a Wine prefix of its own and the tests.
# Usage: win32-tests.sh [BUILD_DIR [CTEST_ARGS...]]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build-windows}")
shift || true
"$root/scripts/deps.sh"
source "$root/scripts/win32-env.sh"
windows_configure windows-tests "$build"
cmake --build "$build" --parallel "$(nproc)"

# A desktop's window manager: without one, Wine waits about two seconds for
# every window it activates.
work_folder_at "$build/session"
session_logs=$build session --wm
wine_prefix "$build/wine"

# Wine's own loader now and then trips an assertion in ld.so as a process
# exits ("dl-fini.c: ... Assertion"), after the test has passed; such a run
# is tried again rather than counted as the test's failure.
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 \
    --repeat until-pass:3 "$@"
