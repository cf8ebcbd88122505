#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check.sh BUILDDIR
# Checks what scripts/package.sh made in BUILDDIR: a DESTDIR install of each
# layout file by file, the desktop entries, the AppStream metadata, each
# release's Debian package against the system layout (debian-lintian.sh
# lints it in its own release), the tarball against the folder layout, the
# folder started under Xvfb through a path with spaces and Cyrillic letters,
# and the package and a folder side by side in one menu.
set -euo pipefail
dir=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
id=$(sed -n 's/^set(MARKS_APPLICATION_ID \([^ )]*\).*/\1/p' "$root/CMakeLists.txt")
version=$(sed -n 's/^project(marks VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
sizes=(16 24 32 48 64 128 256)

# shellcheck source=../../scripts/lib/harness.sh
source "$root/scripts/lib/harness.sh"
work_folder

# The table a save of an empty grid writes: 1001 rows of 8 empty cells.
for _ in $(seq 8008); do printf '\r\n'; done >"$work/empty-table"

# Every file and link under a tree, one a line: "f PATH MODE", "l PATH TARGET"
# or "d PATH" for an empty folder.
manifest() {
    (cd "$1" && find . -mindepth 1 \( -type f -printf 'f %P %m\n' \) -o \
        \( -type l -printf 'l %P %l\n' \) -o \( -type d -empty -printf 'd %P\n' \) \
        -o \( ! -type d -printf '? %P\n' \)) | LC_ALL=C sort
}

png_size() {
    python3 -c 'import struct,sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print("%dx%d" % struct.unpack(">II", data[16:24]))' "$1"
}

# check_layout NAME TREE EXPECTED: the tree holds exactly the expected
# entries, each icon is the size its folder names, the tables are as they
# should be and nothing is a regular file named Data.fmy.
check_layout() {
    local name=$1 tree=$2 expected=$3 icons=$4 share=$5
    manifest "$tree" >"$work/$name.actual"
    if diff -u "$expected" "$work/$name.actual" >"$work/$name.diff"; then
        pass "$name layout: $(wc -l <"$expected") entries as expected"
    else
        fail_later "$name layout differs from the expected one:"
        cat "$work/$name.diff"
    fi
    for size in "${sizes[@]}"; do
        local icon="$tree/$icons/${size}x${size}/apps/$id.png"
        [ -f "$icon" ] && [ "$(png_size "$icon")" = "${size}x${size}" ] ||
            fail_later "$name: $icon is not a ${size}x${size} PNG"
    done
    grep -q '<svg' "$tree/$icons/scalable/apps/$id.svg" || fail_later "$name: no SVG icon"
    ! grep -q '<text' "$tree/$icons/scalable/apps/$id.svg" || fail_later "$name: the SVG icon holds text"
    cmp -s "$tree/$share/Data.fmy.sample" "$root/examples/Data.fmy" ||
        fail_later "$name: Data.fmy.sample is not the sample"
    cmp -s "$tree/$share/Data.fmy.empty" "$work/empty-table" ||
        fail_later "$name: Data.fmy.empty is not 8008 empty lines"
    local regular
    regular=$(find "$tree" -name Data.fmy -type f)
    [ -z "$regular" ] || fail_later "$name: a regular file named Data.fmy: $regular"
}

# --- system layout ---------------------------------------------------------
cmake -S "$root" -B "$dir" -DMARKS_INSTALL_LAYOUT=system >/dev/null
cmake --build "$dir" >/dev/null
DESTDIR="$work/system" cmake --install "$dir" --prefix /usr >/dev/null
{
    echo "l usr/bin/marks ../lib/marks/marks"
    echo "l usr/lib/marks/Data.fmy /var/lib/marks/Data.fmy"
    echo "f usr/lib/marks/marks 755"
    echo "f usr/lib/marks/libmarks_workbook.so 644"
    echo "f usr/share/applications/$id.desktop 644"
    for size in "${sizes[@]}"; do echo "f usr/share/icons/hicolor/${size}x${size}/apps/$id.png 644"; done
    echo "f usr/share/icons/hicolor/scalable/apps/$id.svg 644"
    echo "f usr/share/man/man1/marks.1.gz 644"
    echo "f usr/share/marks/Data.fmy.empty 644"
    echo "f usr/share/marks/Data.fmy.sample 644"
    echo "f usr/share/metainfo/$id.metainfo.xml 644"
    bash "$here/guide-check.sh" entries system "$dir"
} | LC_ALL=C sort >"$work/system.expected"
check_layout system "$work/system" "$work/system.expected" usr/share/icons/hicolor usr/share/marks
# The program finds its table beside its real path, through the link in bin.
[ "$(cd "$work/system" && realpath -m usr/bin/marks)" = "$work/system/usr/lib/marks/marks" ] ||
    fail_later "bin/marks does not lead to lib/marks/marks"

desktop-file-validate "$work/system/usr/share/applications/$id.desktop" >"$work/desktop.log" 2>&1 || true
if grep -E 'error|warning' "$work/desktop.log"; then
    fail_later "desktop-file-validate"
else
    pass "desktop-file-validate $id.desktop"
fi
if appstreamcli validate --no-net --pedantic "$work/system/usr/share/metainfo/$id.metainfo.xml" \
    >"$work/appstream.log" 2>&1; then
    pass "appstreamcli validate --no-net --pedantic"
else
    fail_later "appstreamcli validate:"
    cat "$work/appstream.log"
fi
man --warnings -l -Tutf8 -Z "$work/system/usr/share/man/man1/marks.1.gz" 2>"$work/man.log" >/dev/null
[ ! -s "$work/man.log" ] || { fail_later "the manual page has warnings:"; cat "$work/man.log"; }

# --- the Debian packages ----------------------------------------------------
# One for each release, built in its own chroot (scripts/debian-packages.sh):
# the system layout, and what debhelper adds to it from debian/.
{
    cat "$work/system.actual"
    echo "f usr/share/doc/marks/changelog.Debian.gz 644"
    echo "f usr/share/doc/marks/copyright 644"
    echo "f usr/share/lintian/overrides/marks 644"
} | LC_ALL=C sort >"$work/package.expected"
host_release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
host_deb=""
source "$root/scripts/debian-chroot.sh"
# package_for RELEASE: each release's package, or with "portable" the
# portable one.
package_for() {
    if [ "$1" = portable ]; then
        compgen -G "$dir/marks_*~portable1_*.deb" | head -1 | grep . ||
            { echo "no portable package in $dir" >&2; return 1; }
    else
        debian_package "$dir" "$1"
    fi
}
for release in $(debian_releases) portable; do
    deb=$(package_for "$release") || {
        fail_later "no package for $release in $dir"
        continue
    }
    name=$(basename "$deb")
    before=$failures
    rm -rf "$work/deb-$release"
    mkdir "$work/deb-$release"
    dpkg-deb -x "$deb" "$work/deb-$release"
    diff -u "$work/package.expected" <(manifest "$work/deb-$release") ||
        fail_later "$name: its files differ from the system layout"
    for field in "Section: education" "Priority: optional"; do
        dpkg-deb -f "$deb" | grep -qx "$field" || fail_later "$name has no '$field'"
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    if [ "$release" = portable ]; then
        # What the floor check finds the program needs, and adduser: nothing
        # of Qt, no version but the C library's.
        floor=$(/usr/bin/python3 "$root/scripts/elf_floor.py" --depends "$work/deb-$release")
        [ "$depends" = "$floor, adduser" ] ||
            fail_later "$name depends on '$depends', not on what it needs: '$floor, adduser'"
    else
        # Qt and libxlsxwriter under the names the release gives them.
        grep -qE '(^|, )libqt6widgets6(t64)? ' <<<"$depends" || fail_later "$name: no Qt found by dpkg-shlibdeps: $depends"
        grep -qE '(^|, )libxlsxwriter[0-9]+ ' <<<"$depends" || fail_later "$name: no libxlsxwriter: $depends"
        for package in fonts-liberation2 adduser qt6-translations-l10n; do
            grep -qE "(^|, )$package(,|$)" <<<"$depends" || fail_later "$name does not depend on $package"
        done
    fi
    # The maintainer scripts that make the group and the shared table.
    rm -rf "$work/control"
    dpkg-deb -e "$deb" "$work/control"
    for script in postinst postrm; do
        [ -x "$work/control/$script" ] || fail_later "$name has no executable $script"
    done
    grep -q 'addgroup --system --quiet marks' "$work/control/postinst" || fail_later "$name: postinst makes no group"
    grep -q '/var/lib/marks/Data.fmy' "$work/control/postrm" || fail_later "$name: postrm names no table"
    # The program as installed is stripped and carries the hardening flags.
    program=$work/deb-$release/usr/lib/marks/marks
    file -L "$program" | grep -q ', stripped' || fail_later "$name: the program is not stripped"
    readelf -d "$program" | grep -q 'BIND_NOW' || fail_later "$name: the program is not linked with -z now"
    readelf -d "$program" | grep -q 'FLAGS_1.*PIE' || fail_later "$name: the program is not a PIE"
    if [ "$release" = portable ]; then
        # Built with clang, against glibc 2.31's headers, which fortify
        # only calls whose bounds the compiler knows and none of printf's
        # kin: the program happens to have none left. That every file was
        # compiled fortified, its build's commands show.
        compiles=$(grep -E 'clang(\+\+)? .* -c ' "${deb%.deb}.build.log" || true)
        [ -n "$compiles" ] && ! grep -v -q -- '-D_FORTIFY_SOURCE=2' <<<"$compiles" ||
            fail_later "$name: not every file compiled with -D_FORTIFY_SOURCE=2"
    else
        readelf -s --wide "$program" | grep '__[a-z_]*_chk@' >/dev/null || fail_later "$name: no fortified calls"
    fi
    [ "$failures" -ne "$before" ] || pass "$name: the system layout, the dependencies and the hardening flags"
    [ "$release" != "$host_release" ] || host_deb=$work/deb-$release
done

# --- folder layout ---------------------------------------------------------
cmake -S "$root" -B "$dir" -DMARKS_INSTALL_LAYOUT=folder >/dev/null
cmake --build "$dir" >/dev/null
folder="$work/Папка с пробелами/Оценки учеников"
DESTDIR="" cmake --install "$dir" --prefix "$folder" >/dev/null
{
    echo "f Data.fmy.empty 644"
    echo "f Data.fmy.sample 644"
    echo "f LICENSE 644"
    echo "f README.txt 644"
    echo "f THIRD-PARTY.md 644"
    echo "f add-to-menu.sh 755"
    for size in "${sizes[@]}"; do echo "f icons/hicolor/${size}x${size}/apps/$id.png 644"; done
    echo "f icons/hicolor/scalable/apps/$id.svg 644"
    echo "f libmarks_workbook.so 644"
    echo "f marks 755"
    echo "f remove-from-menu.sh 755"
    bash "$here/guide-check.sh" entries folder "$dir"
} | LC_ALL=C sort >"$work/folder.expected"
check_layout folder "$folder" "$work/folder.expected" icons/hicolor .

tarball=$dir/marks-$version-linux-$(uname -m).tar.gz
mkdir "$work/tar"
tar -xzf "$tarball" -C "$work/tar"
if diff -u "$work/folder.actual" <(manifest "$work/tar/marks-$version-linux-$(uname -m)"); then
    pass "the tarball holds the folder layout"
else
    fail_later "the tarball's files differ from the folder layout"
fi

before=$failures
# russian SCRIPT SAID PATH...: what a menu script said to the teacher is all
# Russian, as the program is: every line, the paths it names and the
# scripts' own names apart.
russian() {
    local script=$1 said=$2 rest path
    shift 2
    rest=$said
    for path in "$@"; do
        rest=${rest//"$path"/}
    done
    rest=${rest//add-to-menu.sh/}
    rest=${rest//remove-from-menu.sh/}
    rest=${rest//UTF-8/}
    if [ -z "$said" ] || LC_ALL=C.UTF-8 grep -q '[A-Za-z]' <<<"$rest" ||
        LC_ALL=C.UTF-8 grep -qvP '\p{Cyrillic}' <<<"$said"; then
        fail_later "$script said what is not Russian: $said"
    fi
}
# add-to-menu.sh: an entry that names the folder exactly, valid as the
# format wants it, an empty table where none was, and nothing else touched.
home="$work/home"
mkdir -p "$home"
quoted="$work/Папка с пробелами/a \"b\" \$c \`d\` \\e %f"
cp -a "$folder" "$quoted"
said=$(HOME=$home XDG_DATA_HOME="" sh "$quoted/add-to-menu.sh")
folder_id=$(cat "$quoted/menu-entry-id")
[[ $folder_id =~ ^${id//./\\.}\.folder_[0-9a-f]{16}$ ]] || fail_later "the folder's entry id is '$folder_id'"
entry=$home/.local/share/applications/$folder_id.desktop
# It says what it wrote, under the entry's name as the menu shows it.
told=$(printf 'Записана пустая таблица: %s\nПрограмма добавлена в меню: «Успеваемость по районам (%s)» (%s)' \
    "$quoted/Data.fmy" "$(basename "$quoted")" "$entry")
[ "$said" = "$told" ] || fail_later "add-to-menu.sh said «$said», not «$told»"
russian add-to-menu.sh "$said" "$quoted/Data.fmy" "$(basename "$quoted")" "$entry"
if [ -f "$entry" ] && desktop-file-validate "$entry" >"$work/entry.log" 2>&1 &&
    ! grep -E 'error|warning' "$work/entry.log"; then
    pass "add-to-menu.sh wrote a valid entry"
else
    fail_later "add-to-menu.sh did not write a valid entry:"
    cat "$work/entry.log" 2>/dev/null || true
fi
# Undo the escapes as a desktop reads them: the value's, then the quoting's.
exec_value=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$entry")
unescaped=$(python3 -c 'import sys
value = sys.argv[1].replace("\\\\", "\\")
assert value.startswith("\"") and value.endswith("\"")
inner, out, i = value[1:-1], "", 0
while i < len(inner):
    if inner[i] == "\\":
        i += 1
    out += inner[i]
    i += 1
print(out.replace("%%", "%"), end="")' "$exec_value")
[ "$unescaped" = "$quoted/marks" ] || fail_later "the entry's Exec names '$unescaped', not '$quoted/marks'"
cmp -s "$quoted/Data.fmy" "$work/empty-table" || fail_later "add-to-menu.sh wrote no empty table"
for size in "${sizes[@]}"; do
    [ -f "$home/.local/share/icons/hicolor/${size}x${size}/apps/$folder_id.png" ] ||
        fail_later "add-to-menu.sh left out the ${size}px icon"
done
# The entry's window is the folder's program's, told from the package's.
grep -qx "StartupWMClass=$folder_id" "$entry" || fail_later "the entry's StartupWMClass is not $folder_id"
grep -qxF "Name[ru]=Успеваемость по районам (a \"b\" \$c \`d\` \\\\e %f)" "$entry" ||
    fail_later "the entry's name does not name the folder: $(grep '^Name\[ru\]=' "$entry")"
# An entry an earlier add-to-menu.sh wrote for this folder under the
# package's id goes at the next run; another folder's stays.
legacy=$home/.local/share/applications/$id.desktop
sed 's|^Exec=.*|Exec=/elsewhere/marks|' "$entry" >"$legacy"
HOME=$home sh "$quoted/add-to-menu.sh" >/dev/null
[ -f "$legacy" ] || fail_later "add-to-menu.sh took away another folder's entry"
cp "$entry" "$legacy"
printf 'kept\r\n' >"$quoted/Data.fmy"
said=$(HOME=$home sh "$quoted/add-to-menu.sh")
[ ! -e "$legacy" ] || fail_later "add-to-menu.sh left the folder's entry under the package's id"
[ "$(cat "$quoted/Data.fmy")" = $'kept\r' ] || fail_later "add-to-menu.sh replaced an existing table"
grep -qxF "Убран прежний пункт меню этой папки: $legacy" <<<"$said" ||
    fail_later "add-to-menu.sh did not say it took the earlier entry away: $said"
! grep -q 'Записана пустая таблица' <<<"$said" || fail_later "add-to-menu.sh said it wrote a table it kept: $said"
russian add-to-menu.sh "$said" "$legacy" "$(basename "$quoted")" "$entry"
said=$(HOME=$home sh "$quoted/remove-from-menu.sh")
told=$(printf 'Программа убрана из меню: %s\nТаблица осталась в папке: %s' "$entry" "$quoted/Data.fmy")
[ "$said" = "$told" ] || fail_later "remove-from-menu.sh said «$said», not «$told»"
russian remove-from-menu.sh "$said" "$entry" "$quoted/Data.fmy"
# The desktop's own cache of the menu may stay.
leftover=$(find "$home" -type f ! -name mimeinfo.cache)
[ -z "$leftover" ] || fail_later "remove-from-menu.sh left: $leftover"
[ "$(cat "$quoted/Data.fmy")" = $'kept\r' ] || fail_later "remove-from-menu.sh touched the table"
[ ! -e "$quoted/menu-entry-id" ] || fail_later "remove-from-menu.sh left menu-entry-id"
# A folder that moved takes its entry along when added again.
cp -a "$folder" "$work/before move"
HOME=$home sh "$work/before move/add-to-menu.sh" >/dev/null
mv "$work/before move" "$work/after move"
HOME=$home sh "$work/after move/add-to-menu.sh" >/dev/null
moved_id=$(cat "$work/after move/menu-entry-id")
entries=$(find "$home" -name '*.desktop' -printf '%f\n')
[ "$entries" = "$moved_id.desktop" ] || fail_later "after a move, the menu holds: $entries (not $moved_id.desktop)"
HOME=$home sh "$work/after move/remove-from-menu.sh" >/dev/null
leftover=$(find "$home" -type f ! -name mimeinfo.cache)
[ -z "$leftover" ] || fail_later "remove-from-menu.sh after a move left: $leftover"
newline="$work/line"$'\n'"break"
cp -a "$folder" "$newline"
if said=$(HOME=$home sh "$newline/add-to-menu.sh" 2>&1) ||
    [ -n "$(find "$home" -name '*.desktop')" ]; then
    fail_later "add-to-menu.sh took a path with a line break"
fi
russian add-to-menu.sh "$said"
[ "$failures" -ne "$before" ] || pass "add-to-menu.sh and remove-from-menu.sh"

# --- the folder started through its path, under Xvfb -----------------------
bash "$here/folder-run.sh" "$folder/marks" "$root/examples/Data.fmy" || fail_later "the folder's program"

# --- the package and a folder side by side in one menu ---------------------
side="$work/Мои программы/marks-$version"
mkdir -p "$(dirname "$side")"
cp -a "$folder" "$side"
# The package of this machine's own release, whose program runs here.
if [ -n "$host_deb" ]; then
    bash "$here/menu-entries.sh" "$host_deb" "$side" || fail_later "the package's and the folder's menu entries"
else
    fail_later "no package for this machine's release ($host_release) to try beside the folder"
fi

# --- the portable folder ---------------------------------------------------
portable_name=marks-$version-linux-$(uname -m)-portable
mkdir "$work/portable"
tar -xzf "$dir/$portable_name.tar.gz" -C "$work/portable"
portable="$work/Папка с пробелами/$portable_name"
mv "$work/portable/$portable_name" "$portable"
for entry in marks libmarks_workbook.so add-to-menu.sh remove-from-menu.sh Data.fmy.empty \
    Data.fmy.sample README.txt guide/index.html licences/libxlsxwriter.License.txt; do
    [ -e "$portable/$entry" ] || fail_later "the portable folder has no $entry"
done
[ -z "$(find "$portable" -name Data.fmy)" ] || fail_later "the portable folder holds a Data.fmy"
# Qt is in the program: no Qt library, plugin or qt.conf beside it, none
# taken from the system.
[ -z "$(find "$portable" -name 'libQt6*' -o -name qt.conf -o -name plugins)" ] ||
    fail_later "the portable folder carries Qt's files"
outside=$(ldd "$portable/marks" "$portable/libmarks_workbook.so" | grep -E 'libQt6|libstdc\+\+|libxlsxwriter' || true)
[ -z "$outside" ] || fail_later "the portable program takes libraries from the system: $outside"
/usr/bin/python3 "$root/scripts/elf_floor.py" "$portable" || fail_later "the portable folder is above the floor"
bash "$here/folder-run.sh" "$portable/marks" "$root/examples/Data.fmy" || fail_later "the portable folder's program"

# --- the teacher's guide and the Russian manual page in every form -------
packages=()
for release in $(debian_releases) portable; do
    deb=$(package_for "$release") || continue
    packages+=("$work/deb-$release" "${deb%.deb}.shots")
done
bash "$here/guide-check.sh" trees "$dir" "$work/system" "$folder" \
    "$work/tar/marks-$version-linux-$(uname -m)" "$portable" "$(package_for portable | sed 's/\.deb$/.shots/')" \
    "${packages[@]}" || fail_later "the guide"

end_checks
echo "All package checks passed"
