#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage (as root): tests/package/debian-e2e.sh RELEASE DEB [REFERENCE]
# A Debian package (one built for RELEASE, a codename: bookworm, trixie; or
# the portable one, tried on bullseye too) on a fresh system of that release:
# a throw-away overlay of its clean test chroot (scripts/debian-chroot.sh,
# made from this machine's own archive), where apt installs the package and
# the program, under Xvfb, is driven through the accessibility bus:
#   - the workbook writer, loaded at the first save, finds its libraries
#     (the portable package's has libxlsxwriter linked in);
#   - the first start shows the empty table the package wrote, no error box;
#   - a member of the group marks starts from the sample, loads it and saves;
#   - with REFERENCE (tests/package/results.sh of another build), the
#     averages, the ranking and the map show what that build's show;
#   - two members have the table open at once: the second one's save
#     goes through, and the first one's save asks before replacing it;
#     «Нет» keeps the second one's table;
#   - a user outside the group gets "File access denied" at start and on
#     saving, and the table stays as it was;
#   - an upgrade to a rebuilt package (a higher version) keeps the table
#     byte for byte, and so does a purge, which says where the table is.
# Needs the archive and about 1 GB in /var/cache/marks-chroots; takes a few
# minutes (the first run of a day longer: it makes the chroot).
set -euo pipefail
release=${1:?usage: debian-e2e.sh RELEASE DEB [REFERENCE]}
deb_name=$(basename "${2:?usage: debian-e2e.sh RELEASE DEB [REFERENCE]}")
reference=${3:+$(realpath "$3")}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "run as root"; exit 2; }
# shellcheck source=../../scripts/lib/harness.sh
source "$here/../../scripts/lib/harness.sh"
source "$here/../../scripts/debian-chroot.sh"
on_exit chroot_close

began=$(date +%s)
chroot_open test "$release"
echo "$release chroot ready in $(($(date +%s) - began)) s"
# The package as it is now, whatever rebuilds it meanwhile.
deb=$chroot_dir/root/$deb_name
cp "$2" "$deb"


# The lists of the day the chroot was made: the archive may have moved since.
in_chroot apt-get update -qq
in_chroot useradd --create-home anna
in_chroot useradd --create-home boris
in_chroot useradd --create-home vera
cp "$here/e2e_drive.py" "$here/../support/program_driver.py" "$chroot_dir/usr/local/bin/"

# One display for all the runs, open to every user of the chroot; the
# display's number is any free one (the host's displays share the names,
# so this machine's own client finds it ready).
x_server "$chroot_dir/root/xvfb.log" \
    chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/bin:/bin Xvfb -screen 0 1280x1024x24 -ac

# drive USER MODE [SAMPLE PROGRAM]: runs the driver as USER in a session of
# its own; its checks are shown, the rest of its output only when it fails.
drive() {
    local log=$chroot_dir/root/drive-$2.log status=0
    in_chroot runuser -u "$1" -- env HOME="/home/$1" DISPLAY="$x_display" \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 MARKS_RESULTS=/tmp/marks-results.json \
        dbus-run-session -- python3 /usr/local/bin/e2e_drive.py "${4:-/usr/bin/marks}" "$2" \
        "${3:-/usr/share/marks/Data.fmy.sample}" >"$log" 2>&1 || status=$?
    grep -E '^(PASS|FAIL)' "$log" || true
    [ "$status" -eq 0 ] || grep -v -E '^(PASS|FAIL)' "$log" | tail -20
    return "$status"
}

# The package as a user installs it.
if in_chroot dpkg-query -W -f='${Status}\n' 'libqt6*' 2>/dev/null | grep -q ' installed$'; then
    fail_later "Qt is installed before the package"
fi
in_chroot apt-get install -y -qq --no-install-recommends "/root/$deb_name" >/dev/null
pass "apt installed $deb_name"
if [[ $deb_name == *~portable* ]] &&
    in_chroot dpkg-query -W -f='${Status}\n' 'libqt6*' 2>/dev/null | grep -q ' installed$'; then
    fail_later "the portable package brought Qt with it"
fi
# The workbook writer is loaded only at the first save: what it needs must be
# what the package's dependencies brought.
missing=$(in_chroot ldd /usr/lib/marks/libmarks_workbook.so | grep 'not found' || true)
if [ -z "$missing" ] && { [[ $deb_name == *~portable* ]] ||
    in_chroot ldd /usr/lib/marks/libmarks_workbook.so | grep -q libxlsxwriter; }; then
    pass "the workbook writer finds libxlsxwriter and all it needs"
else
    fail_later "the workbook writer lacks libraries: $missing"
fi
table=$chroot_dir/var/lib/marks/Data.fmy
# Owners and groups by the chroot's names.
owner() {
    in_chroot stat -c "$1" "$2"
}
[ "$(owner '%U:%G %a' /var/lib/marks)" = "root:marks 2770" ] ||
    fail_later "/var/lib/marks is $(owner '%U:%G %a' /var/lib/marks)"
[ "$(owner '%U:%G %a' /var/lib/marks/Data.fmy)" = "root:marks 660" ] ||
    fail_later "the table is $(owner '%U:%G %a' /var/lib/marks/Data.fmy)"
cmp -s "$table" "$chroot_dir/usr/share/marks/Data.fmy.empty" || fail_later "the first table is not the empty one"
[ "$(readlink "$chroot_dir/usr/lib/marks/Data.fmy")" = /var/lib/marks/Data.fmy ] ||
    fail_later "no link beside the program"

in_chroot adduser --quiet anna marks

drive anna empty || fail_later "the first start"

# A member starts from the sample as the README says, with a line past the
# table's end so that the save shows in the file.
in_chroot runuser -u anna -- sh -c \
    'cp /usr/share/marks/Data.fmy.sample /var/lib/marks/Data.fmy && printf "past the end\r\n" >>/var/lib/marks/Data.fmy'
drive anna member || fail_later "the member's load and save"
cmp -s "$table" "$chroot_dir/usr/share/marks/Data.fmy.sample" || fail_later "the member's save is not the sample"
[ "$(owner '%U:%G %a' /var/lib/marks/Data.fmy)" = "anna:marks 660" ] ||
    fail_later "after the save the table is $(owner '%U:%G %a' /var/lib/marks/Data.fmy)"
[ -L "$chroot_dir/usr/lib/marks/Data.fmy" ] || fail_later "the save replaced the link"

if [ -n "$reference" ]; then
    drive anna results || fail_later "the averages, the ranking and the map"
    if cmp -s "$chroot_dir/tmp/marks-results.json" "$reference"; then
        pass "the averages, the ranking and the map show what the reference build's show"
    else
        fail_later "the averages, the ranking or the map differ from the reference build's"
        diff <(cat "$reference") "$chroot_dir/tmp/marks-results.json" | head -20 || true
    fi
fi

# Two teachers at once: anna keeps the program open while vera, in her own
# session, loads the table and saves it (without the line past the end, so
# that the file changes); anna's save then asks, and her «Нет» leaves vera's
# table, which stays vera's file.
in_chroot adduser --quiet vera marks
in_chroot runuser -u anna -- sh -c \
    'cp /usr/share/marks/Data.fmy.sample /var/lib/marks/Data.fmy && printf "past the end\r\n" >>/var/lib/marks/Data.fmy'
rm -f "$chroot_dir/tmp/marks-first-loaded" "$chroot_dir/tmp/marks-other-saved"
drive anna first &
first=$!
poll 120 test -e "$chroot_dir/tmp/marks-first-loaded" || fail_later "the first teacher's program did not load the table"
drive vera member || fail_later "the second teacher's load and save"
cmp -s "$table" "$chroot_dir/usr/share/marks/Data.fmy.sample" || fail_later "the second teacher's save is not the sample"
others=$(owner '%U:%G %i' /var/lib/marks/Data.fmy)
touch "$chroot_dir/tmp/marks-other-saved"
wait "$first" || fail_later "the first teacher's save over the second one's"
[ "$(owner '%U:%G %i' /var/lib/marks/Data.fmy)" = "$others" ] && [ "${others%%:*}" = vera ] &&
    cmp -s "$table" "$chroot_dir/usr/share/marks/Data.fmy.sample" &&
    pass "«Нет» kept the second teacher's table: $others" ||
    fail_later "after «Нет» the table is $(owner '%U:%G %i' /var/lib/marks/Data.fmy), not $others"

before=$(sha256sum <"$table")
drive boris denied || fail_later "the user outside the group"
[ "$(sha256sum <"$table")" = "$before" ] || fail_later "the table changed for a user outside the group"
[ -z "$(find "$chroot_dir/var/lib/marks" -name '*.tmp')" ] || fail_later "temporary files left"

# The upgrade: the same package rebuilt with a higher version.
rebuilt=$chroot_dir/root/rebuilt
dpkg-deb -R "$deb" "$rebuilt"
version=$(sed -n 's/^Version: //p' "$rebuilt/DEBIAN/control")
# 1.0-1~deb12u1 becomes 1.0-2~deb12u1.
revision=${version##*-}
number=${revision%%[!0-9]*}
sed -i "s/^Version: .*/Version: ${version%-*}-$((number + 1))${revision#"$number"}/" "$rebuilt/DEBIAN/control"
dpkg-deb -b --root-owner-group "$rebuilt" "$chroot_dir/root/upgrade.deb" >/dev/null
in_chroot apt-get install -y -qq /root/upgrade.deb >/dev/null
[ "$(in_chroot dpkg-query -W -f='${Version}' marks)" != "$version" ] || fail_later "the upgrade did not happen"
[ "$(sha256sum <"$table")" = "$before" ] && pass "the upgrade kept the table byte for byte" ||
    fail_later "the upgrade changed the table"

purge_log=$(in_chroot apt-get purge -y -qq marks 2>&1)
[ "$(sha256sum <"$table")" = "$before" ] && pass "the purge kept the table byte for byte" ||
    fail_later "the purge changed the table"
grep -q '/var/lib/marks/Data.fmy' <<<"$purge_log" && pass "the purge said where the table is" ||
    fail_later "the purge did not say where the table is: $purge_log"

echo "took $(($(date +%s) - began)) s"
end_checks
echo "All end-to-end checks passed"
