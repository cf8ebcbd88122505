#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage (as root): tests/package/portable-tests.sh RELEASE BUILD_DIR
# The portable build's own core and window tests (BUILD_DIR, the portable
# preset) on a fresh system of RELEASE, with only the libraries they need of
# the system, fonts and Xvfb (for the tests on the xcb platform): so the Qt
# linked into the portable program is the tested one where it runs.
set -euo pipefail
release=${1:?usage: portable-tests.sh RELEASE BUILD_DIR}
build=$(realpath "${2:?usage: portable-tests.sh RELEASE BUILD_DIR}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "run as root"; exit 2; }
# shellcheck source=../../scripts/lib/harness.sh
source "$root/scripts/lib/harness.sh"
source "$root/scripts/debian-chroot.sh"
fail_label="the portable tests on $release"
on_exit chroot_close
chroot_open test "$release"
in_chroot apt-get update -qq
mapfile -t programs < <(find "$build" -name CMakeFiles -prune -o -type f -perm -u+x -print |
    while read -r file; do [ "$(head -c 4 "$file")" = $'\x7fELF' ] && echo "$file"; done)
chroot_install_needs "${programs[@]}"
# The Russian locale, whose decimal comma the tests that switch separators
# use; poppler's tools, which read the PDFs back; X's own small tools.
in_chroot apt-get install -y -qq --no-install-recommends fonts-dejavu-core locales \
    poppler-utils x11-utils x11-xserver-utils >/dev/null
in_chroot localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
# The sources and the build where the tests look for them.
mkdir -p "$chroot_dir$root"
mount --bind "$root" "$chroot_dir$root"
chroot_mounts+=("$chroot_dir$root")
if [[ $build != "$root"/* ]]; then
    mkdir -p "$chroot_dir$build"
    mount --bind "$build" "$chroot_dir$build"
    chroot_mounts+=("$chroot_dir$build")
fi
# The workbook's tests read it back with LibreOffice Calc, which is left to
# this machine's run of the same tests.
/usr/bin/python3 "$here/portable_tests.py" "$chroot_dir" "$build" "$(nproc)" '^workbook_tests$' ||
    fail_now "on $release"
pass "the portable build's core and window tests on $release"
