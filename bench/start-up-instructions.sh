#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The start-up's instructions against a bare window's, counted by callgrind
# from start to the first painted window: unlike start_up_bench's times, the
# counts do not move with other work on a shared machine.
# Usage: start-up-instructions.sh BUILD_DIR (one that has built start_up_bench)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:?usage: $0 BUILD_DIR}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/marks" "$build/bench/bare_window" "$work/"
cp "$root/examples/Data.fmy" "$work/"
count() {
    (cd "$work" && QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
        LD_PRELOAD="$build/bench/libmarks_first_paint_probe.so" \
        valgrind --tool=callgrind --callgrind-out-file="$work/$1.out" "./$1" \
        3>"$work/$1.painted" >/dev/null 2>"$work/$1.log")
    grep -qx painted "$work/$1.painted" || { echo "$1 showed no painted window" >&2; exit 1; }
    sed -n 's/^summary: //p' "$work/$1.out"
}
bare=$(count bare_window)
program=$(count marks)
echo "bare window: $bare instructions"
echo "marks:       $program instructions"
awk -v p="$program" -v b="$bare" 'BEGIN { printf "ratio:       %.3fx\n", p / b }'
