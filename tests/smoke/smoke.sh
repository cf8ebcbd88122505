#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: smoke.sh PROGRAM DATABASE OUTDIR
set -euo pipefail
program=$1
database=$2
outdir=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cp "$program" "$work/marks"
cp "$database" "$work/Data.fmy"

source "$here/../support/display.sh"
start_xvfb "$work/xvfb.log"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export MARKS_SMOKE_SCREENSHOT="$outdir/smoke.png"
cd "$work"
dbus-run-session -- /usr/bin/python3 "$here/smoke.py" "$work/marks" "$work/Data.fmy" 2>&1 |
    grep -v -E 'dbus-daemon|SpiRegistry|XDG_RUNTIME_DIR'
exit "${PIPESTATUS[0]}"
