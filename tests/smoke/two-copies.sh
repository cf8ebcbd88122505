#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: two-copies.sh PROGRAM DATABASE OUTDIR
# Two copies of the real program on one Data.fmy, each saving in turn, under
# Xvfb; the question before replacing the other's table is shot to
# OUTDIR/replace-question.png.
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

source "$here/../support/display.sh"
start_xvfb "$work/xvfb.log"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
cd "$work"
dbus-run-session -- /usr/bin/python3 -u "$here/two_copies.py" "$work/marks" "$database" \
    "$outdir/replace-question.png" 2>&1 | grep --line-buffered -v -E 'dbus-daemon|SpiRegistry|XDG_RUNTIME_DIR'
exit "${PIPESTATUS[0]}"
