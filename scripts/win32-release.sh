#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program for Windows as users get it, written into OUTDIR:
#   marks-VERSION-windows-x86_64.zip        the portable folder
#   marks-VERSION-windows-x86_64-setup.exe  the installer (NSIS)
# marks.exe is cross-built with MinGW-w64 against the static Qt of
# scripts/win32-qt.sh, stripped; the teacher's guide is a Linux build's
# (scripts/win32-guide.sh); the installer's empty table is written by
# the program's own save code, run under Wine.
# Usage: win32-release.sh OUTDIR [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:?usage: win32-release.sh OUTDIR [BUILD_DIR]}")
build=$(realpath -m "${2:-$root/build-windows-release}")
source "$root/scripts/win32-env.sh"
guide=$("$root/scripts/win32-guide.sh" "$build/linux-guide")
windows_configure windows-release "$build" -DMARKS_GUIDE_DIR="$guide"
cmake --build "$build" --parallel "$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
stage=$build/stage
rm -rf "$stage"
cmake --install "$build" --prefix "$stage" --strip >/dev/null

empty=$build/Data.fmy.empty
rm -f "$empty"
wine_prefix "$build/wine"
"$wine" "$build/packaging/win32/empty_database.exe" "$empty" >"$build/empty.log" 2>&1
[ -s "$empty" ] || { echo "the empty table was not written"; cat "$build/empty.log"; exit 1; }
wine_stop

mkdir -p "$out"
"$root/scripts/win32-package.sh" "$stage" "$empty" "$root/resources/icons/marks.ico" "$out" "$version"
