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

# shellcheck source=../../scripts/lib/harness.sh
source "$here/../../scripts/lib/harness.sh"

work_folder
mkdir -p "$outdir"
rm -f "$outdir"/*.png "$outdir/shots.txt"
copy_program "$program" "$work"

# A Russian desktop's settings, whose decimal separator is the comma; where
# the system has no such locale, one of the run's own (LOCPATH).
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
    mkdir -p "$work/locale"
    localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8"
    export LOCPATH=$work/locale
fi
export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The bus, and the accessibility bus it starts, under the same settings.
session --wm --bus 1280x1024
cd "$work"
if ! /usr/bin/python3 "$here/screenshots.py" "$work/marks" "$sample" "$outdir" >"$work/driver.log" 2>&1; then
    without_bus_noise <"$work/driver.log"
    exit 1
fi
without_bus_noise <"$work/driver.log"
(cd "$outdir" && sha256sum -- *.png >shots.txt)
