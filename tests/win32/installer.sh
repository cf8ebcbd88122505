#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer's whole life under 64-bit Wine, in a fresh prefix of
# its own whose account is named in Cyrillic, as at Russian schools, so that
# %TEMP%, %LOCALAPPDATA%, Documents and the default install folder are all
# Cyrillic paths: a silent install into a folder with Cyrillic letters and
# spaces, its files, Start-menu shortcut and uninstall entry; the program
# driven there (with DRIVER); two upgrades over it that keep the table; the
# silent uninstall that keeps it too; and a silent install into the default
# folder.
#
# Usage: tests/win32/installer.sh [--empty-table FILE] [--work DIR] SETUP_EXE [DRIVER]
#   --empty-table FILE  the empty table the setup was made with: a first
#                       install's Data.fmy must be it, byte for byte (without
#                       it, the two first installs must at least agree)
#   --work DIR          keep the prefix and logs there (default: a temporary
#                       folder, removed when the test passes)
#   DRIVER              run as DRIVER INSTALL_DIR WINEPREFIX after the first
#                       install (INSTALL_DIR as a Linux path); must exit 0
# Runs under Russian regional settings, as on the PCs the program is for
# (made for the run where the system has no ru_RU.UTF-8).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

empty_table="" work=""
while [ $# -gt 0 ]; do
    case $1 in
        --empty-table) empty_table=$(realpath "$2"); shift 2 ;;
        --work) work=$2; shift 2 ;;
        --) shift; break ;;
        -*) echo "installer.sh: unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
done
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    sed -n '12,20s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
setup=$(realpath "$1")
driver=${2:-}
[ -f "$setup" ] || { echo "installer.sh: no setup $setup" >&2; exit 2; }
[ -z "$empty_table" ] || [ -f "$empty_table" ] || { echo "installer.sh: no empty table $empty_table" >&2; exit 2; }

# shellcheck source=../../scripts/lib/wine.sh
source "$root/scripts/lib/wine.sh"
fail_label=installer.sh
if [ -z "$work" ]; then
    work_folder marks-installer
    given_work=0
else
    work_folder_at "$work"
    given_work=1
fi
# Until the test passes, the prefix and the logs stay.
keep_work=1
keep_note="installer.sh: the prefix and the logs are kept in $work"
rm -rf "$work/prefix"
check=(/usr/bin/python3 "$here/installer_check.py")
step() { echo "installer.sh: $*"; }

if [ -z "${DISPLAY:-}" ]; then
    # Room for the main window at 200 % (1600 × 1200) and its frame.
    session_logs=$work session 2048x1600
fi
# Russian regional settings; where the system has no such locale, one of
# the run's own (LOCPATH), as the guide's screenshot run makes.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
    mkdir -p "$work/locale"
    localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8"
    export LOCPATH=$work/locale
fi
export LC_ALL=ru_RU.UTF-8
# The ANSI code page of shortcuts, and the OEM one reg query writes in.
codepage=cp1251
export MARKS_OEM_CODEPAGE=cp866
# Wine names the account and its profile after $USER.
account=Учитель
export USER=$account LOGNAME=$account
# The menu builder would write the shortcuts into this machine's own menu.
wine_prefix "$work/prefix" "winemenubuilder.exe=d" || fail_now "wineboot could not make the prefix"

drive_c=$WINEPREFIX/drive_c
profile=$drive_c/users/$account
[ -d "$profile" ] || fail_now "the new prefix has no profile $account: $(ls "$drive_c/users" | tr '\n' ' ')"
# Wine links the profile's Desktop and Documents to this machine's home: a
# desktop shortcut must land in the prefix, where it can be seen.
for link in "$profile"/*; do
    if [ -L "$link" ]; then
        rm "$link"
        mkdir "$link"
    fi
done
start_menu="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
shortcut="$start_menu/Успеваемость по районам.lnk"
common_start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
default_dir=$profile/AppData/Local/Programs/marks
installed=(Data.fmy Data.fmy.sample LICENSE.txt THIRD-PARTY.txt marks.exe uninstall.exe ПРОЧТИТЕ.txt guide)
guide_shortcut="$start_menu/Руководство (Успеваемость по районам).lnk"

# install LOG ARGUMENTS...: the setup run to its end. Wine quotes an argument
# with a space, but /D= must reach the setup unquoted: a folder's path goes
# in as the words between its spaces.
install() {
    local log=$1 status=0
    shift
    "$wine" "$setup" "$@" >"$work/$log" 2>&1 || status=$?
    [ $status -eq 0 ] || fail_now "the setup $* exited with $status (log: $work/$log)"
}

# The guide's folder counts as one entry; guide-check.sh reads its files.
listing() { (cd "$1" && find . -mindepth 1 -path ./guide/\* -prune -o -printf '%P\n' | LC_ALL=C sort); }
expected_listing() { printf '%s\n' "$@" | LC_ALL=C sort; }

# check_install DIR: a complete install in DIR, as a first install leaves it.
check_install() {
    local dir=$1
    [ "$(listing "$dir")" = "$(expected_listing "${installed[@]}")" ] ||
        fail_now "$dir holds $(listing "$dir" | tr '\n' ' '), not ${installed[*]}"
    "${check[@]}" shortcut "$WINEPREFIX" "$shortcut" "$dir" "$codepage" || fail_now "the Start-menu shortcut"
    [ -f "$dir/guide/index.html" ] && [ -f "$guide_shortcut" ] ||
        fail_now "no guide in $dir or no Start-menu shortcut «Руководство» to it"
    [ ! -e "$common_start_menu/Успеваемость по районам.lnk" ] ||
        fail_now "the shortcut is in every user's Start menu, not in this user's alone"
    local desktop
    for desktop in "$profile/Desktop" "$drive_c/users/Public/Desktop"; do
        if [ -n "$(find "$desktop" -iname '*.lnk' -print -quit)" ]; then
            fail_now "a silent install made a desktop shortcut: $(find "$desktop" -iname '*.lnk')"
        fi
    done
    "${check[@]}" registry "$WINEPREFIX" present "$dir" "$setup" || fail_now "the uninstall entry"
}

"${check[@]}" account "$WINEPREFIX" "$account" || fail_now "the account's folders are not in its profile"

# 1. A silent install into a folder whose name has Cyrillic letters and spaces.
custom_windows='C:\Users\Public\Мои программы\Успеваемость 1'
custom_dir="$drive_c/users/Public/Мои программы/Успеваемость 1"
read -ra custom_words <<<"/D=$custom_windows"
step "silent install into $custom_windows"
install install.log /S "${custom_words[@]}"
await 30 "the program in $custom_dir" test -f "$custom_dir/marks.exe"
check_install "$custom_dir"
if [ -n "$empty_table" ]; then
    cmp -s "$empty_table" "$custom_dir/Data.fmy" || fail_now "the first install's Data.fmy is not the empty table"
fi
cp "$custom_dir/Data.fmy" "$work/first-table"
cp "$custom_dir/marks.exe" "$work/marks.exe"

# 2. The program itself, driven through its windows.
if [ -n "$driver" ]; then
    step "driver $driver"
    status=0
    "$driver" "$custom_dir" "$WINEPREFIX" || status=$?
    [ $status -eq 0 ] || fail_now "the driver exited with $status"
fi

# 3. Upgrades: the same setup again over the install, with /D= and then
# without (it finds the earlier folder), replaces the program's files but
# never the table.
printf 'rows the user saved\r\n' >>"$custom_dir/Data.fmy"
cp "$custom_dir/Data.fmy" "$work/user-table"
printf 'damaged' >"$custom_dir/marks.exe"
step "silent upgrade over $custom_windows"
install upgrade.log /S "${custom_words[@]}"
cmp -s "$work/marks.exe" "$custom_dir/marks.exe" || fail_now "the upgrade did not replace marks.exe"
cmp -s "$work/user-table" "$custom_dir/Data.fmy" || fail_now "the upgrade changed Data.fmy"
check_install "$custom_dir"
step "silent upgrade without /D="
printf 'damaged' >"$custom_dir/marks.exe"
install upgrade-again.log /S
cmp -s "$work/marks.exe" "$custom_dir/marks.exe" || fail_now "the upgrade without /D= did not go to the earlier folder"
[ ! -e "$default_dir" ] || fail_now "the upgrade without /D= installed into $default_dir as well"
cmp -s "$work/user-table" "$custom_dir/Data.fmy" || fail_now "the upgrade without /D= changed Data.fmy"
check_install "$custom_dir"

# 4. The silent uninstall, as Apps & features runs it. Its copy in %TEMP%
# works on after the uninstaller has returned: its effects are awaited.
"${check[@]}" quiet-uninstall "$WINEPREFIX" >"$work/quiet-uninstall" || fail_now "no QuietUninstallString"
mapfile -d '' -t uninstall <"$work/quiet-uninstall"
step "silent uninstall: ${uninstall[*]}"
status=0
"$wine" "${uninstall[@]}" >"$work/uninstall.log" 2>&1 || status=$?
[ $status -eq 0 ] || fail_now "the uninstaller exited with $status"
only_table() {
    [ -f "$custom_dir/Data.fmy" ] || fail_now "the uninstaller removed Data.fmy"
    [ "$(listing "$custom_dir")" = Data.fmy ]
}
await 60 "the uninstaller to leave only Data.fmy in $custom_dir" only_table
await 30 "the uninstaller to remove the Start-menu shortcut" test ! -e "$shortcut"
await 30 "the uninstaller to remove the guide's shortcut" test ! -e "$guide_shortcut"
entry_gone() { "${check[@]}" registry "$WINEPREFIX" absent 2>/dev/null; }
await 60 "the uninstall entry to leave the registry" entry_gone
cmp -s "$work/user-table" "$custom_dir/Data.fmy" || fail_now "the uninstall changed Data.fmy"

# 5. A silent install without /D= goes to %LOCALAPPDATA%\Programs\marks.
# Nothing of the uninstaller may run on beside it.
wine_restart
step "silent install into the default folder"
install install-default.log /S
await 30 "the program in $default_dir" test -f "$default_dir/marks.exe"
check_install "$default_dir"
cmp -s "$work/first-table" "$default_dir/Data.fmy" || fail_now "the two first installs wrote different tables"
cmp -s "$work/user-table" "$custom_dir/Data.fmy" || fail_now "the install elsewhere changed the old Data.fmy"

keep_note=""
[ "$given_work" = 1 ] || keep_work=0
table_note="the empty table"
[ -n "$empty_table" ] || table_note="one table (no --empty-table to compare)"
echo "PASS: installer lifecycle under Wine ($(basename "$setup"): install, upgrades, uninstall, default folder; first installs write $table_note)"
