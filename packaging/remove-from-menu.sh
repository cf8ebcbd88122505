#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes away the menu entry and the icons add-to-menu.sh wrote. The folder
# and the table in it stay as they are.
set -eu

id=@MARKS_APPLICATION_ID@
data=${XDG_DATA_HOME:-${HOME:?HOME is not set}/.local/share}

rm -f "$data/applications/$id.desktop"
rm -f "$data"/icons/hicolor/*/apps/"$id".png "$data"/icons/hicolor/*/apps/"$id".svg
if command -v update-desktop-database >/dev/null 2>&1 && [ -d "$data/applications" ]; then
    update-desktop-database -q "$data/applications" || true
fi
echo "Removed from the menu: $data/applications/$id.desktop"
