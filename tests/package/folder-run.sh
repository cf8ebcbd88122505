#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: folder-run.sh PROGRAM SAMPLE
# Starts an installed program by its full path (which may hold spaces and
# any letters) from another working folder, under Xvfb and openbox, with the
# sample as the Data.fmy beside it, and has it load and save that file.
set -euo pipefail
program=$1
sample=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

work=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

table=$(dirname "$program")/Data.fmy
# The sample with lines past the table's end: the load reads the table and
# stops, and a save writes the table alone, so the file shows it was saved.
{ cat "$sample"; printf 'past the end\r\n'; } >"$table"

source "$here/../support/display.sh"
start_xvfb "$work/xvfb.log"
pids+=("$xvfb_pid")
start_openbox "$work/openbox.log"
pids+=("$wm_pid")

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir "$work/elsewhere"
cd "$work/elsewhere"
status=0
dbus-run-session -- /usr/bin/python3 "$here/folder_run.py" "$program" "$sample" \
    >"$work/run.log" 2>&1 || status=$?
grep -v -E 'dbus-daemon|SpiRegistry|XDG_RUNTIME_DIR' "$work/run.log" || true
[ -z "$(ls -A "$work/elsewhere")" ] || { echo "FAIL: files appeared in the working folder"; status=1; }
rm -f "$table"
exit "$status"
