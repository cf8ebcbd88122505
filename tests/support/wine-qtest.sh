#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: wine-qtest.sh WINE TEST.exe [ARGS...]
# A window test under Wine. With no console, QtTest on Windows writes its log
# to the debugger rather than to standard output, so a failing test would say
# nothing; its log goes to a file instead, outside the test's folder (whose
# files some tests count), and is printed from there.
set -uo pipefail
wine=${1:?usage: wine-qtest.sh WINE TEST.exe [ARGS...]}
test=${2:?usage: wine-qtest.sh WINE TEST.exe [ARGS...]}
shift 2
log=$(mktemp --tmpdir "$(basename "$test" .exe).XXXXXX.log")
output=$(mktemp --tmpdir "$(basename "$test" .exe).XXXXXX.out")
trap 'rm -f "$log" "$output"' EXIT
# Wine sees the Linux root as drive Z:. What it says goes to a file, never to
# ctest's pipe: a Wine service that this process starts (the desktop's
# explorer.exe) inherits the pipe and keeps it open long after the test,
# and ctest waits for it to close.
"$wine" "$test" -o "Z:$log,txt" "$@" >"$output" 2>&1 </dev/null
status=$?
cat "$output" "$log"
exit "$status"
