#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed Windows program used as a teacher would, under Wine: started
# from the install folder with the sample as its table, its window checked on
# a screenshot, the averages worked out and the table saved through the
# buttons, the class list saved as a PDF and as a workbook, and the same
# window at 200 % (LogPixels 192). The saved Data.fmy must be byte for byte what the Linux
# build writes after the same steps (MARKS_LINUX_PROGRAM names that build).
# Usage: program-run.sh INSTALL_DIR WINEPREFIX  (DISPLAY set, wineserver up)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/lib/wine.sh
source "$here/../../scripts/lib/wine.sh"
folder=$1
export WINEPREFIX=$2
linux_program=${MARKS_LINUX_PROGRAM:?the Linux build of the program, for the reference}
shots=${MARKS_SHOTS:-$(mktemp -d)}
mkdir -p "$shots/windows" "$shots/linux"
drive=(/usr/bin/python3 "$here/program_run.py")

cp "$folder/Data.fmy.sample" "$folder/Data.fmy"
"${drive[@]}" run "$folder" "$shots/windows" wine

work_folder
reference=$work
copy_program "$linux_program" "$reference"
cp "$folder/Data.fmy.sample" "$reference/Data.fmy"
HOME=$reference "${drive[@]}" run "$reference" "$shots/linux"
cmp "$folder/Data.fmy" "$reference/Data.fmy" || fail_now "the table saved on Windows differs from the Linux build's"
echo "Data.fmy: the same bytes as the Linux build's"

# 200 %: Wine takes the screen's dots per inch from the registry when its
# server starts.
dpi() {
    local key
    for key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
        "$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    done
    wine_restart
}
dpi 192
"${drive[@]}" look "$folder" "$shots/windows" 2 wine
dpi 96
"${drive[@]}" look "$folder" "$shots/windows" 1 wine
echo "program-run: PASS (screenshots in $shots)"
