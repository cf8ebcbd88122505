#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: screenshots.sh PROGRAM SAMPLE OUTDIR
# The guide's pictures, taken from the real program under Xvfb and openbox:
# the first start without a table, the sample loaded, the averages, the
# context menu, the question before saving, the print preview, the district
# window and the map. Each step checks what the window shows before the
# picture is taken, so a program that no longer does what the guide says
# fails here. OUTDIR gets the PNG files and shots.txt, their names with
# their SHA-256 sums, which the guide's check holds the pages against.
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
outdir=$(realpath -m "$3")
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

mkdir -p "$outdir"
rm -f "$outdir"/*.png "$outdir/shots.txt"
cp "$program" "$work/marks"

source "$here/../support/display.sh"
start_xvfb "$work/xvfb.log" 1280x1024
pids+=("$xvfb_pid")
start_openbox "$work/openbox.log"
pids+=("$wm_pid")

# A Russian desktop's settings, whose decimal separator is the comma; where
# the system has no such locale, one of the run's own (LOCPATH).
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
    mkdir -p "$work/locale"
    localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8"
    export LOCPATH=$work/locale
fi
export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
cd "$work"
if ! dbus-run-session -- /usr/bin/python3 "$here/screenshots.py" "$work/marks" "$sample" \
    "$outdir" >"$work/driver.log" 2>&1; then
    grep -v -E 'dbus-daemon|SpiRegistry|XDG_RUNTIME_DIR' "$work/driver.log"
    exit 1
fi
grep -v -E 'dbus-daemon|SpiRegistry|XDG_RUNTIME_DIR' "$work/driver.log" || true
(cd "$outdir" && sha256sum -- *.png >shots.txt)
