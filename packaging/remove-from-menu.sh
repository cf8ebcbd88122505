#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes away the menu entry and the icons add-to-menu.sh wrote for this
# folder. The folder and the table in it stay as they are; other folders'
# entries and the Debian package's stay too.
set -eu

package_id=@MARKS_APPLICATION_ID@
here=$(cd "$(dirname "$0")" && pwd -P)
data=${XDG_DATA_HOME:-${HOME:?HOME is not set}/.local/share}

# The id add-to-menu.sh chose, also when the folder has moved since.
id=""
if [ -f "$here/menu-entry-id" ]; then
    id=$(head -n 1 "$here/menu-entry-id")
fi
case $id in
    "$package_id".folder_*) ;;
    *) id=$package_id.folder_$(printf '%s' "$here" | sha256sum | cut -c1-16) ;;
esac
case $id in
    *[!A-Za-z0-9._-]*) echo "remove-from-menu.sh: в файле menu-entry-id не имя пункта меню" >&2; exit 1 ;;
esac

rm -f "$data/applications/$id.desktop"
rm -f "$data"/icons/hicolor/*/apps/"$id".png "$data"/icons/hicolor/*/apps/"$id".svg
rm -f "$here/menu-entry-id"
if command -v update-desktop-database >/dev/null 2>&1 && [ -d "$data/applications" ]; then
    update-desktop-database -q "$data/applications" || true
fi
# printf, not echo: sh's echo would take a backslash in a path for an escape.
printf '%s\n' "Программа убрана из меню: $data/applications/$id.desktop"
[ ! -e "$here/Data.fmy" ] || printf '%s\n' "Таблица осталась в папке: $here/Data.fmy"
