#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Adds the program in this folder to your desktop's menu (for you alone):
# writes a desktop entry and the icons under ~/.local/share, and an empty
# table beside the program when there is none. Run remove-from-menu.sh to
# take the entry away again; the table stays.
#
# The entry's id is the folder's own, made from its path, so that it stands
# beside the Debian package's entry and other folders' ones instead of
# replacing them; menu-entry-id beside the program tells the program, which
# names its windows after it.
set -eu

package_id=@MARKS_APPLICATION_ID@
here=$(cd "$(dirname "$0")" && pwd -P)
program=$here/marks
data=${XDG_DATA_HOME:-${HOME:?HOME is not set}/.local/share}
id=$package_id.folder_$(printf '%s' "$here" | sha256sum | cut -c1-16)

# The entry holds the path as text: it must be UTF-8 without control
# characters, which a desktop entry cannot carry.
if ! printf '%s' "$program" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1; then
    echo "add-to-menu.sh: путь к папке не в кодировке UTF-8, пункт меню не может его назвать." >&2
    echo "Перенесите папку туда, где путь записан в UTF-8, и запустите add-to-menu.sh снова." >&2
    exit 1
fi
case $program in
    *[[:cntrl:]]*)
        echo "add-to-menu.sh: в пути к папке есть управляющий символ (например, перевод строки)," \
            "пункт меню не может его назвать. Переименуйте папку и запустите add-to-menu.sh снова." >&2
        exit 1
        ;;
esac
# Messages that name a path go through printf: sh's echo would take a
# backslash in it for an escape.
[ -x "$program" ] || { printf '%s\n' "add-to-menu.sh: нет программы $program" >&2; exit 1; }

# Exec quotes the path in double quotes, in which ", `, $ and \ take a
# backslash; then every backslash is doubled by the rule for all values, and
# % is written %%.
exec_path=$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
guide_path=$(printf '%s' "$here/guide/index.html" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
# The folder's name and path in a name or a comment: a backslash is doubled.
folder_name=$(basename "$here" | sed -e 's/\\/\\\\/g')
folder_path=$(printf '%s' "$here" | sed -e 's/\\/\\\\/g')

if [ ! -e "$here/Data.fmy" ] && [ ! -L "$here/Data.fmy" ]; then
    cp "$here/Data.fmy.empty" "$here/Data.fmy"
    printf '%s\n' "Записана пустая таблица: $here/Data.fmy"
fi

# The icons under the entry's id: removing another folder's entry must not
# take this one's icon.
for icon in "$here"/icons/hicolor/*/apps/"$package_id".*; do
    size_dir=$(basename "$(dirname "$(dirname "$icon")")")
    mkdir -p "$data/icons/hicolor/$size_dir/apps"
    cp "$icon" "$data/icons/hicolor/$size_dir/apps/$id.${icon##*.}"
done

mkdir -p "$data/applications"
entry=$data/applications/$id.desktop
temporary=$entry.new
cat >"$temporary" <<ENTRY
[Desktop Entry]
Type=Application
Name=marks ($folder_name)
Name[ru]=Успеваемость по районам ($folder_name)
GenericName=Students' marks
GenericName[ru]=Оценки студентов
Comment=Keep students' marks by district, work out averages and show them on a map; the program in $folder_path
Comment[ru]=Оценки студентов по районам: средние баллы, рейтинг районов и карта; программа в папке $folder_path
Exec="$exec_path"
Icon=$id
Terminal=false
Categories=Education;Office;
Keywords=marks;students;grades;district;average;map;оценки;студенты;район;средний балл;карта;
StartupNotify=true
StartupWMClass=$id
ENTRY
# The guide that came with the folder, opened by the desktop's browser.
if [ -f "$here/guide/index.html" ]; then
    cat >>"$temporary" <<ENTRY
Actions=guide;

[Desktop Action guide]
Name=Guide
Name[ru]=Руководство
Exec=xdg-open "$guide_path"
ENTRY
fi
# The entry of the folder's earlier place, when it has moved, goes.
if [ -f "$here/menu-entry-id" ]; then
    earlier=$(head -n 1 "$here/menu-entry-id")
    case $earlier in
        "$id" | *[!A-Za-z0-9._-]*) ;;
        "$package_id".folder_*)
            rm -f "$data/applications/$earlier.desktop" "$data"/icons/hicolor/*/apps/"$earlier".png \
                "$data"/icons/hicolor/*/apps/"$earlier".svg
            ;;
    esac
fi
printf '%s\n' "$id" >"$here/menu-entry-id"
mv "$temporary" "$entry"

# This script once wrote the folder's entry under the package's id, hiding
# the package's entry; such an entry for this folder goes.
old=$data/applications/$package_id.desktop
if [ -f "$old" ] && grep -qxF "Exec=\"$exec_path\"" "$old"; then
    rm -f "$old" "$data"/icons/hicolor/*/apps/"$package_id".png "$data"/icons/hicolor/*/apps/"$package_id".svg
    printf '%s\n' "Убран прежний пункт меню этой папки: $old"
fi

# Desktops that cache the menu and the icons pick the new ones up sooner.
if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database -q "$data/applications" || true
fi
if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -f "$data/icons/hicolor/index.theme" ]; then
    gtk-update-icon-cache -q "$data/icons/hicolor" || true
fi
printf '%s\n' "Программа добавлена в меню: «Успеваемость по районам ($(basename "$here"))» ($entry)"
