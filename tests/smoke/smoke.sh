#!/usr/bin/env bash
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

# A display of its own, whatever else runs on the machine.
exec 5<> <(:)
Xvfb -displayfd 5 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 1 100); do
    read -r -t 0.1 display <&5 || true
    [ -n "$display" ] && break
done
[ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export MARKS_SMOKE_SCREENSHOT="$outdir/smoke.png"
cd "$work"
dbus-run-session -- /usr/bin/python3 "$here/smoke.py" "$work/marks" "$work/Data.fmy" 2>&1 |
    grep -v -E 'dbus-daemon|SpiRegistry|XDG_RUNTIME_DIR'
exit "${PIPESTATUS[0]}"
