#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program under Wine: its file's size, and its start to the first
# painted window and its peak working set against a bare Qt window built with
# the same Qt, as ratios measured in the same run.
# Usage: win32-bench.sh [BUILD_DIR [ROUNDS]]   (BUILD_DIR as scripts/win32-tests.sh makes it)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-windows}
rounds=${2:-7}
[ -f "$build/marks.exe" ] || "$root/scripts/win32-tests.sh" "$build" -R '^$'
source "$root/scripts/win32-env.sh"
work_folder
session
wine_prefix "$work/wine"
# Stripped, as the packages carry them; each in a folder of its own with the
# sample table, as a user's copy.
mkdir -p "$work/program" "$work/bare"
x86_64-w64-mingw32-strip -o "$work/program/marks.exe" "$build/marks.exe"
x86_64-w64-mingw32-strip -o "$work/bare/bare_window.exe" "$build/bench/win32/bare_window.exe"
cp "$root/examples/Data.fmy" "$work/program/Data.fmy"
bare_size=$(stat -c %s "$work/bare/bare_window.exe")
size=$(stat -c %s "$work/program/marks.exe")
awk -v a="$size" -v b="$bare_size" 'BEGIN {
    printf "file size: marks.exe %.1f MB, bare window %.1f MB, ratio %.2f\n", a / 1048576, b / 1048576, a / b }'
# Its report goes to a file: Wine's output is never read through a pipe.
"$wine" "$build/bench/win32/start_up_under_wine.exe" \
    "$(windows_path "$work/program/marks.exe")" "$(windows_path "$work/bare/bare_window.exe")" "$rounds" \
    >"$work/report.txt" 2>"$work/errors.txt" || { cat "$work/errors.txt"; exit 1; }
cat "$work/report.txt"
