#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: scripts/win32-guide.sh BUILD_DIR
# Prints the folder of the teacher's guide the Windows zip and installer
# carry: MARKS_GUIDE_DIR when it is set (scripts/package.sh passes the Linux
# package build's), otherwise one made in BUILD_DIR by a Linux build of the
# same sources. Its pictures are those the Linux program takes under Xvfb;
# the Windows program draws the same windows (the same bitmap fonts, the
# same Fusion style).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
guide=${MARKS_GUIDE_DIR:-}
if [ -z "$guide" ]; then
    build=$(realpath -m "${1:?usage: win32-guide.sh BUILD_DIR}")
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DMARKS_BUILD_TESTS=OFF -DMARKS_BUILD_BENCHMARKS=OFF -DMARKS_BUILD_GUIDE=ON >/dev/null
    cmake --build "$build" --target guide --parallel "$(nproc)" >&2
    guide=$build/docs/guide/html
fi
[ -f "$guide/index.html" ] || { echo "win32-guide.sh: no guide in $guide" >&2; exit 1; }
realpath "$guide"
