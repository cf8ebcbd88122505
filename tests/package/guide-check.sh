#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's guide and the Russian manual page in what scripts/package.sh
# makes; check.sh calls it.
#
#   guide-check.sh entries system|folder BUILDDIR
#       the lines the guide adds to check.sh's manifest of a layout: the
#       guide's files as the build made them, and the Russian manual page
#   guide-check.sh trees BUILDDIR SYSTEM FOLDER TARBALL PORTABLE PORTABLE_SHOTS [DEB SHOTS]...
#       each installed tree carries the build's guide byte for byte, its
#       pictures those the screenshot run took; the portable folder the
#       guide its own build made (its pictures PORTABLE_SHOTS); each package (DEB,
#       unpacked) carries the guide its own build made, its pictures those
#       of that build's screenshot run (SHOTS); each package's menu entry
#       opens it; `man -L ru marks` shows the Russian page from each package
#   guide-check.sh manuals TREE...
#       the manual pages of each installed tree (the system layout or a
#       package, unpacked) name in their SEE ALSO the guide the tree holds
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

# Where the system layout installs the guide.
system_guide=usr/share/doc/marks/guide

guide_files() {
    (cd "$1/docs/guide/html" && find . -type f -printf '%P\n' | LC_ALL=C sort)
}

entries() {
    local layout=$1 dir=$2 prefix
    case $layout in
        system)
            prefix=$system_guide
            echo "f usr/share/man/ru/man1/marks.1.gz 644"
            ;;
        folder) prefix=guide ;;
    esac
    guide_files "$dir" | sed "s|^\(.*\)$|f $prefix/\1 644|"
}

# shellcheck source=../../scripts/lib/harness.sh
source "$root/scripts/lib/harness.sh"

# check_tree NAME GUIDE: the same files as the build's guide, each the same.
check_tree() {
    local name=$1 guide=$2 built=$3
    if [ ! -f "$guide/index.html" ]; then
        fail_later "$name has no guide at $guide"
        return
    fi
    if diff -r "$built" "$guide" >/dev/null; then
        echo "PASS: $name carries the guide ($(find "$guide" -type f | wc -l) files)"
    else
        fail_later "$name's guide differs from the build's:"
        diff -rq "$built" "$guide" || true
    fi
}

trees() {
    local dir=$1 system=$2 folder=$3 tarball=$4 portable=$5 portable_shots=$6
    local built=$dir/docs/guide/html
    shift 6
    # The build's guide itself: its pictures the screenshot run's, its
    # messages the program's.
    /usr/bin/python3 "$root/tests/guide/check_guide.py" "$built" "$dir/docs/guide/shots" "$root" \
        >"$dir/guide-check.log" || { cat "$dir/guide-check.log"; fail_later "the build's guide"; }
    check_tree "the system layout" "$system/$system_guide" "$built"
    manuals "$system"
    check_tree "the folder layout" "$folder/guide" "$built"
    check_tree "the tarball" "$tarball/guide" "$built"
    # The portable folder's guide is its own build's, its pictures taken
    # from the portable program.
    /usr/bin/python3 "$root/tests/guide/check_guide.py" "$portable/guide" "$portable_shots" "$root" \
        >"$dir/guide-check-portable.log" || {
        cat "$dir/guide-check-portable.log"
        fail_later "the portable folder's guide"
    }
    while [ $# -ge 2 ]; do
        package "$1" "$2" "$built"
        shift 2
    done
    checks_passed
}

# package DEB SHOTS BUILT: a package built in its release's chroot carries
# the guide that build made from the program it built there.
package() {
    local deb=$1 shots=$2 built=$3 name
    name="the package for ${deb##*/deb-}"
    local guide=$deb/$system_guide
    if [ ! -f "$guide/index.html" ]; then
        fail_later "$name has no guide"
        return
    fi
    diff <(cd "$built" && find . -type f | LC_ALL=C sort) <(cd "$guide" && find . -type f | LC_ALL=C sort) ||
        fail_later "$name's guide holds other files than the build's"
    if /usr/bin/python3 "$root/tests/guide/check_guide.py" "$guide" "$shots" "$root" >"$deb.guide.log"; then
        echo "PASS: $name carries its own build's guide, its pictures that build's"
    else
        cat "$deb.guide.log"
        fail_later "$name's guide against its build's screenshot run and the messages"
    fi

    # The menu entry's action opens the package's guide.
    local entry=$deb/usr/share/applications/org.schoolmarks.marks.desktop
    local target
    target=$(sed -n '/^\[Desktop Action guide\]/,/^\[/s/^Exec=xdg-open //p' "$entry")
    grep -qx 'Name\[ru\]=Руководство' <(sed -n '/^\[Desktop Action guide\]/,/^\[/p' "$entry") ||
        fail_later "$name: the menu entry has no action «Руководство»"
    grep -qx 'Actions=guide;' "$entry" || fail_later "$name: the menu entry does not list its action guide"
    [ -n "$target" ] && [ -f "$deb$target" ] ||
        fail_later "$name: the action «Руководство» opens '$target', which the package does not hold"

    # man finds the Russian page under a Russian locale, and the English one otherwise.
    local page
    page=$(MANPATH="$deb/usr/share/man" MANWIDTH=80 man -L ru marks 2>/dev/null | col -b || true)
    if grep -q 'ОПИСАНИЕ' <<<"$page" && grep -q 'Руководство пользователя' <<<"$page"; then
        echo "PASS: $name: man -L ru marks shows the Russian page"
    else
        fail_later "$name: man -L ru marks does not show the Russian page"
    fi
    page=$(MANPATH="$deb/usr/share/man" MANWIDTH=80 man -L C marks 2>/dev/null | col -b || true)
    grep -q 'DESCRIPTION' <<<"$page" || fail_later "$name: man -L C marks does not show the English page"
    man --warnings -l -Tutf8 -Z "$deb/usr/share/man/ru/man1/marks.1.gz" 2>"$deb.man-ru.log" >/dev/null
    [ ! -s "$deb.man-ru.log" ] || { fail_later "$name: the Russian manual page has warnings:"; cat "$deb.man-ru.log"; }
    manuals "$deb"
}

# manuals TREE...: a reader of either manual page finds the guide that came
# with it; the sources' README.md, say, is not installed.
manuals() {
    local tree page section
    for tree in "$@"; do
        for page in usr/share/man/man1/marks.1.gz usr/share/man/ru/man1/marks.1.gz; do
            if [ ! -f "$tree/$page" ]; then
                fail_later "$tree has no $page"
                continue
            fi
            # The section from its heading to the next one, on lines too long to break.
            section=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -l "$tree/$page" 2>/dev/null | col -b |
                sed -n '/^\(SEE ALSO\|СМОТРИТЕ ТАКЖЕ\)$/,/^[^[:space:]]/{/^[[:space:]]/p}')
            if [ -z "$section" ]; then
                fail_later "$tree/$page has no SEE ALSO"
            elif ! grep -qF "/$system_guide/index.html" <<<"$section"; then
                fail_later "$tree/$page: its SEE ALSO does not name /$system_guide/index.html:$section"
            elif [ ! -f "$tree/$system_guide/index.html" ]; then
                fail_later "$tree/$page names /$system_guide/index.html, which the tree does not hold"
            else
                pass "$page names the guide the tree holds"
            fi
        done
    done
}

case ${1:-} in
    entries) entries "$2" "$3" ;;
    trees) trees "${@:2}" ;;
    manuals)
        manuals "${@:2}"
        end_checks
        ;;
    *)
        sed -n '3,18s/^# \{0,1\}//p' "$0" >&2
        exit 2
        ;;
esac
