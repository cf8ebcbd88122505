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

# shellcheck source=../../scripts/lib/harness.sh
source "$here/../../scripts/lib/harness.sh"

work_folder
table=$(dirname "$program")/Data.fmy
# The sample with lines past the table's end: the load reads the table and
# stops, and a save writes the table alone, so the file shows it was saved.
{ cat "$sample"; printf 'past the end\r\n'; } >"$table"

session --wm --bus

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir "$work/elsewhere"
cd "$work/elsewhere"
status=0
/usr/bin/python3 "$here/folder_run.py" "$program" "$sample" >"$work/run.log" 2>&1 || status=$?
without_bus_noise <"$work/run.log"
[ -z "$(ls -A "$work/elsewhere")" ] || { echo "FAIL: files appeared in the working folder"; status=1; }
rm -f "$table"
exit "$status"
