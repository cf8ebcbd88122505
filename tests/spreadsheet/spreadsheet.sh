#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: spreadsheet.sh PROGRAM [LOGDIR]
# LibreOffice Calc and the real program on one Xvfb display with openbox,
# sharing its clipboard: the README's steps for bringing a class list in
# from a spreadsheet, and the program's copy pasted back into Calc, both
# checked cell by cell (spreadsheet.py).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/lib/harness.sh
source "$root/scripts/lib/harness.sh"
program=$1

work_folder
logs=${2:-$work/logs}
mkdir -p "$logs" "$work/program"
copy_program "$program" "$work/program"
cp "$root/examples/Data.fmy" "$work/program/Data.fmy"

# LibreOffice's profile goes into the run's own home.
export HOME=$work
session_logs=$logs session --wm --bus

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export LANG=ru_RU.UTF-8
cd "$work/program"
# Debian's Python: the UNO bridge is installed for it alone.
/usr/bin/python3 -u "$here/spreadsheet.py" "$work/program/marks" "$logs" 2>&1 | without_bus_noise
exit "${PIPESTATUS[0]}"
