#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: menu-entries.sh PACKAGE-ROOT FOLDER
# The Debian package's files under PACKAGE-ROOT (as dpkg-deb -x lays them
# out) stand for the installed package, its entry found through
# XDG_DATA_DIRS as the system's; FOLDER, a copy of the folder, is added to
# the menu of a user of its own. The menu must then hold two entries of the
# program, told apart by their names, and each, started as a desktop starts
# it (gio launch), must run its own program in a window that matches it.
set -euo pipefail
package_root=$(realpath "$1")
folder=$(realpath "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# shellcheck source=../../scripts/lib/harness.sh
source "$here/../../scripts/lib/harness.sh"

work_folder
export HOME=$work/home XDG_DATA_HOME="" XDG_DATA_DIRS=$package_root/usr/share
export PATH=$package_root/usr/bin:$PATH
mkdir -p "$HOME"
sh "$folder/add-to-menu.sh" >/dev/null

# The menu as a desktop gathers it: each applications folder, the user's
# first, an entry's id its path there; the first of an id wins.
declare -A entries=()
for applications in "$HOME/.local/share/applications" "$package_root/usr/share/applications"; do
    while IFS= read -r -d '' file; do
        entry_id=${file#"$applications"/}
        entry_id=${entry_id//\//-}
        [ -n "${entries[$entry_id]:-}" ] || entries[$entry_id]=$file
    done < <(find "$applications" -name '*.desktop' -print0 2>/dev/null)
done
ours=()
names=()
for entry_id in "${!entries[@]}"; do
    file=${entries[$entry_id]}
    # The entry's own name, not its actions' («Руководство»).
    name=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Name\[ru\]=//p' "$file")
    if [[ $name == "Успеваемость по районам"* ]]; then
        ours+=("$file")
        names+=("$name")
    fi
done
if [ ${#ours[@]} -eq 2 ]; then
    pass "two menu entries: «${names[0]}» and «${names[1]}»"
else
    fail_later "${#ours[@]} menu entries of the program: ${ours[*]}"
fi
[ ${#names[@]} -ne 2 ] || [ "${names[0]}" != "${names[1]}" ] || fail_later "the two entries have one name"

# Each program on the session's bus, as a desktop starts it.
session --bus

# The program the entry should start: the package's from its own folder.
expected_program() {
    if [[ $1 == "$package_root"/* ]]; then
        echo "$package_root/usr/lib/marks/marks"
    else
        echo "$folder/marks"
    fi
}

form1() {
    xdotool search --name '^Form1$' 2>/dev/null | head -1 || true
}
form1_shown() {
    [ -n "$(form1)" ]
}
program_ended() {
    ! form1_shown && ! kill -0 "$1" 2>/dev/null
}

# One program at a time: the X server may give the next one's window the
# id the last one's had.
for file in "${ours[@]}"; do
    # gio reads the entry as a desktop does, Exec's quoting included.
    (cd "$work" && gio launch "$file" >"$work/launch.log" 2>&1) ||
        { fail_later "gio launch $file: $(cat "$work/launch.log")"; continue; }
    if ! poll 60 form1_shown; then
        fail_later "no window came from $file; gio said: $(cat "$work/launch.log")"
        continue
    fi
    window=$(form1)
    pid=$(xprop -id "$window" _NET_WM_PID | sed -n 's/.* = //p')
    on_exit stop_process "$pid"
    program=$(readlink "/proc/$pid/exe")
    [ "$program" = "$(expected_program "$file")" ] ||
        fail_later "$file started $program, not $(expected_program "$file")"
    # WM_CLASS(STRING) = "instance", "class": a desktop matches the entry's
    # StartupWMClass against the instance first.
    instance=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)".*/\1/p')
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$file")
    [ "$instance" = "$wm_class" ] ||
        fail_later "the window of $program is of the instance '$instance', its entry's StartupWMClass is '$wm_class'"
    [ "$program" = "$(expected_program "$file")" ] && [ "$instance" = "$wm_class" ] &&
        pass "$(basename "$file") started $program, its window of the entry's class $wm_class"
    kill "$pid"
    poll 30 program_ended "$pid" || true
done

checks_passed
