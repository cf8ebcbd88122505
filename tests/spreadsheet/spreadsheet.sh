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
program=$1

work=$(mktemp -d)
logs=${2:-$work/logs}
mkdir -p "$logs" "$work/program"
xvfb_pid=""
wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cp "$program" "$work/program/marks"
cp "$root/examples/Data.fmy" "$work/program/Data.fmy"

source "$root/tests/support/display.sh"
start_xvfb "$logs/xvfb.log"
HOME=$work start_openbox "$logs/openbox.log"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export LANG=ru_RU.UTF-8
cd "$work/program"
# Debian's Python: the UNO bridge is installed for it alone.
HOME=$work dbus-run-session -- /usr/bin/python3 -u "$here/spreadsheet.py" "$work/program/marks" "$logs" 2>&1 |
    grep --line-buffered -v -E 'dbus-daemon|SpiRegistry|XDG_RUNTIME_DIR'
exit "${PIPESTATUS[0]}"
