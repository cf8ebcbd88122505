#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage (as root): tests/package/portable-run.sh RELEASE TARBALL DEB REFERENCE
# The portable folder, then the portable package, on a fresh system of
# RELEASE (bullseye, bookworm, trixie): a throw-away overlay of its clean
# test chroot, with only the libraries the folder needs of the system (what
# scripts/elf_floor.py finds, each from its Debian package), fonts,
# and no Qt, no compiler. The program, started there by a teacher's account
# on an X server with openbox (this machine's, reached through the chroot's
# /tmp/.X11-unix), is used as tests/win32/program_run.py uses it: its window
# checked on a screenshot, the averages worked out and saved, the class list
# saved as a PDF and as a workbook and read back. The package, installed
# with apt, the same way by a member of the group marks, through the link
# into the shared table. REFERENCE, the ordinary build's program, does the
# same here: the saved tables must be the same bytes, and the grid the same
# pixels.
set -euo pipefail
usage="usage: portable-run.sh RELEASE TARBALL DEB REFERENCE"
release=${1:?$usage}
tarball=$(realpath "${2:?$usage}")
deb=$(realpath "${3:?$usage}")
reference_program=$(realpath "${4:?$usage}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "run as root"; exit 2; }
# shellcheck source=../../scripts/lib/harness.sh
source "$root/scripts/lib/harness.sh"
source "$root/scripts/debian-chroot.sh"
fail_label="portable folder on $release"
work_folder portable-run
on_exit chroot_close
began=$(date +%s)
chroot_open test "$release"

in_chroot apt-get update -qq
if in_chroot dpkg-query -W -f='${Package} ${Status}\n' 'libqt*' 2>/dev/null | grep -q ' installed$'; then
    fail_now "Qt is installed before the folder's run"
fi
# Only what the folder needs: the packages its ELF files name, at no version
# but the C library's, which the release has; and a font.
needs=$(chroot_install_needs "$tarball")
in_chroot apt-get install -y -qq --no-install-recommends fonts-dejavu-core >/dev/null
pass "$needs, and a font ($(($(date +%s) - began)) s)"

in_chroot useradd --create-home anna
name=$(basename "$tarball" .tar.gz)
folder="/home/anna/Мои программы/$name"
mkdir -p "$chroot_dir/home/anna/Мои программы" "$chroot_dir/home/anna/Documents"
tar -xzf "$tarball" -C "$chroot_dir/home/anna/Мои программы"
cp "$chroot_dir$folder/Data.fmy.sample" "$chroot_dir$folder/Data.fmy"
in_chroot chown -R anna: /home/anna

session_logs=$work session --wm
mkdir -p "$chroot_dir/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$chroot_dir/tmp/.X11-unix"
chroot_mounts+=("$chroot_dir/tmp/.X11-unix")

# in_chroot_program PROGRAM: a script that starts PROGRAM in the chroot as
# anna, as the driver starts the program.
in_chroot_program() {
    cat >"$work/marks-in-chroot" <<WRAPPER
#!/bin/sh
exec chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/home/anna LANG=C.UTF-8 \\
    DISPLAY=$DISPLAY runuser -u anna -- "$1"
WRAPPER
    chmod +x "$work/marks-in-chroot"
    echo "$work/marks-in-chroot"
}
mkdir -p "$work/shots/portable" "$work/shots/package" "$work/shots/reference"
drive=(/usr/bin/python3 "$root/tests/win32/program_run.py")
HOME=$chroot_dir/home/anna MARKS_PROGRAM="$(in_chroot_program "$folder/marks")" \
    "${drive[@]}" run "$chroot_dir$folder" "$work/shots/portable" ||
    { keep_work=1; keep_note="the shots and logs are in $work/shots"; fail_now "the folder's run"; }
pass "the portable program's window, averages, save, PDF and workbook"

# The package, as the administrator installs it, used by a member of the
# group from the sample, its documents in her Documents as before.
cp "$deb" "$chroot_dir/root/"
in_chroot apt-get install -y -qq --no-install-recommends "/root/$(basename "$deb")" >/dev/null
in_chroot adduser --quiet anna marks
rm -f "$chroot_dir/home/anna/Documents/"*
in_chroot runuser -u anna -- cp /usr/share/marks/Data.fmy.sample /var/lib/marks/Data.fmy
HOME=$chroot_dir/home/anna MARKS_PROGRAM="$(in_chroot_program /usr/bin/marks)" \
    MARKS_TABLE="$chroot_dir/var/lib/marks/Data.fmy" \
    "${drive[@]}" run "$chroot_dir/usr/lib/marks" "$work/shots/package" ||
    { keep_work=1; keep_note="the shots and logs are in $work/shots"; fail_now "the package's run"; }
[ -L "$chroot_dir/usr/lib/marks/Data.fmy" ] || fail_later "the package's save replaced the link"
pass "the package's program: window, averages, save through the link, PDF and workbook"

# The ordinary build, the same steps, here.
reference=$work/reference
copy_program "$reference_program" "$reference"
cp "$chroot_dir$folder/Data.fmy.sample" "$reference/Data.fmy"
HOME=$reference "${drive[@]}" run "$reference" "$work/shots/reference" ||
    fail_now "the ordinary build's run"
for saved in "$chroot_dir$folder/Data.fmy" "$chroot_dir/var/lib/marks/Data.fmy"; do
    if cmp "$saved" "$reference/Data.fmy"; then
        pass "${saved#"$chroot_dir"}: byte for byte the ordinary build's save"
    else
        fail_later "${saved#"$chroot_dir"} differs from the ordinary build's save"
    fi
done
# The grid cut from each run's first screenshot, before the averages.
for form in portable package; do
    differing=$(compare -metric AE "$work/shots/$form/grid.png" "$work/shots/reference/grid.png" \
        null: 2>&1 || true)
    if [ "$differing" = 0 ]; then
        pass "the $form program's grid is the ordinary build's, pixel for pixel"
    else
        fail_later "the $form program's grid differs from the ordinary build's in $differing pixels"
        keep_work=1
        keep_note="the shots are in $work/shots"
    fi
done
echo "took $(($(date +%s) - began)) s"
end_checks
