#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage (as root): tests/package/portable-run.sh RELEASE TARBALL REFERENCE
# The portable folder on a fresh system of RELEASE (bullseye, bookworm,
# trixie): a throw-away overlay of its clean test chroot, with only the
# libraries the folder needs of the system (what tests/package/elf_floor.py
# finds, each from its Debian package), fonts, and no Qt, no compiler. The
# program, started there by a teacher's account on an X server with openbox
# (this machine's, reached through the chroot's /tmp/.X11-unix), is used as
# tests/win32/program_run.py uses it: its window checked on a screenshot,
# the averages worked out and saved, the class list saved as a PDF and as a
# workbook and read back. REFERENCE, the ordinary build's program, does the
# same here: the saved tables must be the same bytes, and the grid the same
# pixels.
set -euo pipefail
release=${1:?usage: portable-run.sh RELEASE TARBALL REFERENCE}
tarball=$(realpath "${2:?usage: portable-run.sh RELEASE TARBALL REFERENCE}")
reference_program=$(realpath "${3:?usage: portable-run.sh RELEASE TARBALL REFERENCE}")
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

in_chroot() {
    chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}
in_chroot apt-get update -qq
if in_chroot dpkg-query -W -f='${Package} ${Status}\n' 'libqt*' 2>/dev/null | grep -q ' installed$'; then
    fail_now "Qt is installed before the folder's run"
fi
# Only what the folder needs: the packages its ELF files name, at no version
# but the C library's, which the release has.
depends=$(/usr/bin/python3 "$here/elf_floor.py" --depends "$tarball")
mapfile -t needed < <(tr ',' '\n' <<<"$depends" | sed -e 's/(.*)//' -e 's/[[:space:]]//g' | sed '/^$/d')
in_chroot apt-get install -y -qq --no-install-recommends "${needed[@]}" fonts-dejavu-core >/dev/null
pass "installed ${needed[*]} and a font ($(($(date +%s) - began)) s)"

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

# The program as the driver starts it: in the chroot, as anna.
cat >"$work/marks-in-chroot" <<WRAPPER
#!/bin/sh
exec chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/home/anna LANG=C.UTF-8 \\
    DISPLAY=$DISPLAY runuser -u anna -- "$folder/marks"
WRAPPER
chmod +x "$work/marks-in-chroot"
mkdir -p "$work/shots/portable" "$work/shots/reference"
drive=(/usr/bin/python3 "$root/tests/win32/program_run.py")
HOME=$chroot_dir/home/anna MARKS_PROGRAM="$work/marks-in-chroot" \
    "${drive[@]}" run "$chroot_dir$folder" "$work/shots/portable" ||
    { keep_work=1; keep_note="the shots and logs are in $work/shots"; fail_now "the folder's run"; }
pass "the portable program's window, averages, save, PDF and workbook"

# The ordinary build, the same steps, here.
reference=$work/reference
copy_program "$reference_program" "$reference"
cp "$chroot_dir$folder/Data.fmy.sample" "$reference/Data.fmy"
HOME=$reference "${drive[@]}" run "$reference" "$work/shots/reference" ||
    fail_now "the ordinary build's run"
if cmp "$chroot_dir$folder/Data.fmy" "$reference/Data.fmy"; then
    pass "the saved table is byte for byte the ordinary build's"
else
    fail_later "the table the portable program saved differs from the ordinary build's"
fi
# The grid cut from each run's first screenshot, before the averages.
differing=$(compare -metric AE "$work/shots/portable/grid.png" "$work/shots/reference/grid.png" \
    null: 2>&1 || true)
if [ "$differing" = 0 ]; then
    pass "the main window's grid is the ordinary build's, pixel for pixel"
else
    fail_later "the grid differs from the ordinary build's in $differing pixels"
    keep_work=1
    keep_note="the shots are in $work/shots"
fi
echo "took $(($(date +%s) - began)) s"
end_checks
