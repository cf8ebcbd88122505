#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer's whole life under 64-bit Wine, in a fresh prefix of
# its own whose account is named in Cyrillic, as at Russian schools, so that
# %TEMP%, %LOCALAPPDATA%, Documents and the default install folder are all
# Cyrillic paths: a silent install into a folder with Cyrillic letters and
# spaces, its files, Start-menu shortcut and uninstall entry; the program
# driven there (with DRIVER); two upgrades over it that keep the table; an
# upgrade and an uninstall with the program open, which change nothing until
# it is closed (silent: a code of their own; shown: a question, asked again
# while it stays open); an uninstall that cannot remove a file, which says so
# and keeps what would let it run again; the silent uninstall that keeps the
# table too; a silent install into the default folder, uninstalled through
# its pages; and a folder the user may not write to, refused before anything
# is installed.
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
# As a user: root's power to write past a folder's permissions would hide
# the installer's refusal of a folder the user may not write to.
if (((0x$(sed -n 's/^CapEff:[[:space:]]*//p' /proc/self/status) >> 1) & 1)); then
    exec setpriv --bounding-set=-dac_override,-dac_read_search "$BASH" "$0" "$@"
fi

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
    sed -n '17,25s/^# \{0,1\}//p' "$0" >&2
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

# refused CODE LOG PROGRAM ARGUMENTS...: a silent run that must fail with CODE.
refused() {
    local code=$1 log=$2 status=0
    shift 2
    "$wine" "$@" >"$work/$log" 2>&1 || status=$?
    [ $status -eq "$code" ] || fail_now "$(basename "$1") ${*:2} exited with $status, not $code (log: $work/$log)"
}

# ended PID: the child PID has exited (a zombie until it is waited for).
ended() { [ ! -e "/proc/$1" ] || [ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" = Z ]; }

# shown LOG PROGRAM ARGUMENTS...: a run that shows its pages, in the
# background (shown_pid), with each message box's text traced into LOG; the
# pointer in the middle of the screen, where its pages and boxes open (see key).
shown() {
    local log=$1 width height
    shift
    read -r width height < <(xdotool getdisplaygeometry)
    xdotool mousemove $((width / 2)) $((height / 2))
    WINEDEBUG=+msgbox "$wine" "$@" >"$work/$log" 2>&1 &
    shown_pid=$!
}
# shown_exit CODE: the shown run ends, within a minute, with CODE.
shown_exit() {
    local status=0
    await 60 "the run of the setup shown (log: $work) to end" ended "$shown_pid"
    wait "$shown_pid" || status=$?
    [ $status -eq "$1" ] || fail_now "the setup shown exited with $status, not $1"
}
# key KEY: pressed once the page or box before has settled. Without a window
# manager the keys go to the window under the pointer: the setup's, in the
# middle of the screen, where its boxes open too.
key() {
    sleep 1.5
    xdotool key "$1"
}
# box LOG N TEXT: the run logged in LOG opens its Nth message box, and the
# box says TEXT (as far as Wine's trace of it goes).
box() {
    local log=$work/$1 n=$2 text=$3 said
    boxes_opened() { [ "$("${check[@]}" boxes "$log" | wc -l)" -ge "$n" ]; }
    await 60 "message box $n of $log" boxes_opened
    import -window root "${log%.log}-box$n.png"
    said=$("${check[@]}" boxes "$log" | sed -n "${n}p")
    [ ${#said} -ge 40 ] && [[ $text == "$said"* ]] ||
        fail_now "message box $n of $log says «$said», not «$text»"
}
no_more_boxes() {
    sleep 3
    [ "$("${check[@]}" boxes "$work/$1" | wc -l)" -eq "$2" ] ||
        fail_now "$1: more than $2 message boxes: $("${check[@]}" boxes "$work/$1")"
}

# program_open DIR [FILE]: the program started from DIR (as FILE there, not
# marks.exe), until its window is up.
program_window() { xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | tail -n 1; }
program_shown() { [ -n "$(program_window)" ]; }
program_open() {
    "$wine" "$1/${2:-marks.exe}" >>"$work/program.log" 2>&1 &
    program_pid=$!
    await 90 "the window of the program in $1" program_shown
}
# program_close: «Выход» clicked, as the user closes it; its window gone, and
# the process this driver started ended; the pointer back where it was.
program_close() {
    local id x y X Y
    id=$(program_window)
    eval "$(xdotool getmouselocation --shell | grep -E '^[XY]=')"
    read -r x y < <(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left [XY]: *//p' | paste -sd ' ')
    xdotool mousemove $((x + 743)) $((y + 482)) click 1
    no_window() { [ -z "$(program_window)" ]; }
    await 30 "the program to close on «Выход»" no_window
    xdotool mousemove "$X" "$Y"
    if [ -n "${program_pid:-}" ]; then
        await 30 "the program to end" ended "$program_pid"
        wait "$program_pid" || fail_now "the program ended with $?"
        program_pid=""
    fi
}
# writable_again DIR: made writable again, for the work folder to be removed.
writable_again() { [ ! -e "$1" ] || chmod u+w "$1"; }
# snapshot DIR: what DIR and the Start menu hold, each file with its size and
# change time (an upgrade writes the same bytes again, but at a new time).
snapshot() { find "$1" "$start_menu" -printf '%p %s %C@\n' | LC_ALL=C sort; }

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

# 3b. The program open from the install: a silent upgrade fails and changes
# nothing; shown, the setup asks on its folder page, and again while the
# program stays open, and goes on once it is closed.
open_text="Пока программа «Успеваемость по районам» открыта, её нельзя обновить. Она открыта из папки «$custom_windows»."
step "upgrades with the program open"
program_open "$custom_dir"
before=$(snapshot "$custom_dir")
refused 3 upgrade-open.log "$setup" /S "${custom_words[@]}"
[ "$(snapshot "$custom_dir")" = "$before" ] || fail_now "the silent upgrade with the program open changed files"
# The guide's shortcut is the last file the setup writes.
guide_shortcut_time=$(stat -c %z "$guide_shortcut")
shown upgrade-open-shown.log "$setup" "${custom_words[@]}"
key Return # welcome
key Return # components
key Return # folder
box upgrade-open-shown.log 1 "$open_text"
key Return # «Повтор», the program still open
box upgrade-open-shown.log 2 "$open_text"
[ "$(snapshot "$custom_dir")" = "$before" ] || fail_now "the setup changed files while it asked to close the program"
program_close
key Return # «Повтор»
upgraded() { [ "$(stat -c %z "$guide_shortcut")" != "$guide_shortcut_time" ]; }
await 60 "the upgrade once the program was closed" upgraded
# The finish page starts the program, as it offers.
key Return
await 60 "the program started by the finish page" program_shown
program_close
shown_exit 0
no_more_boxes upgrade-open-shown.log 2
cmp -s "$work/marks.exe" "$custom_dir/marks.exe" || fail_now "the upgrade with the program closed did not install marks.exe"
cmp -s "$work/user-table" "$custom_dir/Data.fmy" || fail_now "the upgrade with the program open changed Data.fmy"
check_install "$custom_dir"

# 3c. What tells the program open: its mutex, which names its folder, even
# when its file is no longer the one it was started from (Linux replaces it
# under the running program, as Windows would not); without the mutex (an
# earlier version's program), its file, which a running program keeps from
# being opened for writing. A copy elsewhere, open, does not count.
step "which open copy of the program counts"
program_open "$custom_dir"
mv "$custom_dir/marks.exe" "$work/running.exe"
cp "$work/running.exe" "$custom_dir/marks.exe"
before=$(snapshot "$custom_dir")
refused 3 upgrade-open-mutex.log "$setup" /S "${custom_words[@]}"
[ "$(snapshot "$custom_dir")" = "$before" ] || fail_now "the silent upgrade with the program open changed files"
program_close
rm "$work/running.exe"
elsewhere=$work/elsewhere
rm -rf "$elsewhere"
mkdir "$elsewhere"
# With a table: without one, the program starts with an error box.
cp "$custom_dir/Data.fmy" "$elsewhere/"
# The same file under another name and folder: the mutex is another's.
ln "$custom_dir/marks.exe" "$elsewhere/old-marks.exe"
program_open "$elsewhere" old-marks.exe
# A new link is a change of the file.
before=$(snapshot "$custom_dir")
refused 3 upgrade-open-file.log "$setup" /S "${custom_words[@]}"
[ "$(snapshot "$custom_dir")" = "$before" ] || fail_now "the silent upgrade with the program's file in use changed files"
program_close
rm "$elsewhere/old-marks.exe"
cp "$custom_dir/marks.exe" "$elsewhere/marks.exe"
program_open "$elsewhere"
install upgrade-copy-open.log /S "${custom_words[@]}"
[ "$(snapshot "$custom_dir")" != "$before" ] || fail_now "the upgrade with a copy of the program open elsewhere changed nothing"
program_close
check_install "$custom_dir"

# 3d. The uninstaller with the program open, run in place (_?=, so that its
# code is its own, not that of the copy in %TEMP% it otherwise starts),
# changes nothing either.
read -ra in_place <<<"_?=$custom_windows"
step "silent uninstall with the program open"
program_open "$custom_dir"
before=$(snapshot "$custom_dir")
refused 3 uninstall-open.log "$custom_dir/uninstall.exe" /S "${in_place[@]}"
[ "$(snapshot "$custom_dir")" = "$before" ] || fail_now "the silent uninstall with the program open changed files"
"${check[@]}" registry "$WINEPREFIX" present "$custom_dir" "$setup" || fail_now "the uninstall entry after the refused uninstall"
program_close

# 3e. A file the uninstaller cannot remove (the guide's folder, made
# read-only): it says so and fails, keeping its entry, itself and the
# shortcuts, so that it can be run again.
step "silent uninstall that cannot remove the guide"
chmod a-w "$custom_dir/guide"
on_exit writable_again "$custom_dir/guide"
refused 5 uninstall-stuck.log "$custom_dir/uninstall.exe" /S "${in_place[@]}"
chmod u+w "$custom_dir/guide"
[ -f "$custom_dir/guide/index.html" ] || fail_now "the guide went, though its folder was read-only"
for kept in "$custom_dir/uninstall.exe" "$shortcut" "$guide_shortcut"; do
    [ -e "$kept" ] || fail_now "an uninstall that left the guide removed $kept"
done
"${check[@]}" quiet-uninstall "$WINEPREFIX" >/dev/null || fail_now "the uninstall that left the guide removed its entry"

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

# 6. The uninstaller through its pages, started as Apps & features starts it,
# with the program open: it asks before its first page, and again while the
# program stays open; once it is closed, it removes the program.
default_windows="C:\\users\\$account\\AppData\\Local\\Programs\\marks"
step "uninstall through its pages with the program open"
program_open "$default_dir"
before=$(snapshot "$default_dir")
shown uninstall-open-shown.log "$default_dir/uninstall.exe"
uninstall_text="Пока программа «Успеваемость по районам» открыта, её нельзя удалить. Она открыта из папки «$default_windows»."
box uninstall-open-shown.log 1 "$uninstall_text"
key Return # «Повтор», the program still open
box uninstall-open-shown.log 2 "$uninstall_text"
[ "$(snapshot "$default_dir")" = "$before" ] || fail_now "the uninstaller changed files while it asked to close the program"
program_close
key Return # «Повтор»
key Return # «Удалить» on the confirmation page
only_default_table() { [ "$(listing "$default_dir")" = Data.fmy ]; }
await 60 "the uninstaller to leave only Data.fmy in $default_dir" only_default_table
box uninstall-open-shown.log 3 "Программа удалена. Таблица оценок осталась на месте: $default_windows\Data.fmy Её можно сохранить в другом месте или удалить вместе с папкой вручную; новая установка в эту папку продолжит работу с ней."
key Return # the box's OK
key Return # «Закрыть»
await 60 "the uninstall entry to leave the registry" entry_gone
await 30 "the uninstaller to remove the Start-menu shortcut" test ! -e "$shortcut"
no_more_boxes uninstall-open-shown.log 3
cmp -s "$work/first-table" "$default_dir/Data.fmy" || fail_now "the uninstall through its pages changed Data.fmy"

# 7. C:\Program Files\marks, where the user may not write (as on Windows
# without administrator rights): refused, silent or shown, before anything
# is made there.
program_files=$drive_c/Program\ Files
chmod a-w "$program_files"
on_exit writable_again "$program_files"
read -ra program_files_words <<<'/D=C:\Program Files\marks'
step "install into C:\Program Files\marks"
refused 4 install-program-files.log "$setup" /S "${program_files_words[@]}"
[ ! -e "$program_files/marks" ] || fail_now "the refused silent install made $program_files/marks"
entry_gone || fail_now "the refused silent install wrote an uninstall entry"
shown install-program-files-shown.log "$setup" "${program_files_words[@]}"
key Return # welcome
key Return # components
key Return # folder
box install-program-files-shown.log 1 "В папку «C:\Program Files\marks» у вас нет права записи, а таблица Data.fmy хранится рядом с программой"
key Return # the box's OK: back on the folder page
key Escape # «Отмена»
box install-program-files-shown.log 2 "Отменить установку программы «Успеваемость по районам»? Ничего не будет изменено."
key Return # yes
shown_exit 1
no_more_boxes install-program-files-shown.log 2
chmod u+w "$program_files"
[ ! -e "$program_files/marks" ] || fail_now "the refused install made $program_files/marks"
entry_gone || fail_now "the refused install wrote an uninstall entry"
[ -z "$(find "$start_menu" -iname '*.lnk' -print -quit)" ] || fail_now "the refused install made a shortcut"

keep_note=""
[ "$given_work" = 1 ] || keep_work=0
table_note="the empty table"
[ -n "$empty_table" ] || table_note="one table (no --empty-table to compare)"
echo "PASS: installer lifecycle under Wine ($(basename "$setup"): install, upgrades, with the program open too, uninstalls, default folder, unwritable folder; first installs write $table_note)"
