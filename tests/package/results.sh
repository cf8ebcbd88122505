#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: tests/package/results.sh PROGRAM OUT
# What PROGRAM (a build's marks, with its workbook writer beside it) shows
# for the sample once the averages, the ranking and the map are worked out
# (tests/package/e2e_drive.py results), as JSON in OUT: the reference
# debian-e2e.sh holds another build's against.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
program=$(realpath "${1:?usage: results.sh PROGRAM OUT}")
out=$(realpath -m "${2:?usage: results.sh PROGRAM OUT}")
# shellcheck source=../../scripts/lib/harness.sh
source "$root/scripts/lib/harness.sh"
work_folder marks-results
session --bus
export XDG_RUNTIME_DIR=$work
copy_program "$program" "$work/program"
cp "$root/examples/Data.fmy" "$work/program/Data.fmy"
HOME=$work MARKS_RESULTS=$out QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 PYTHONPATH="$root/tests/support" \
    /usr/bin/python3 "$here/e2e_drive.py" "$work/program/marks" results "$root/examples/Data.fmy" |
    without_bus_noise
[ -s "$out" ] || fail_now "no results from $program"
