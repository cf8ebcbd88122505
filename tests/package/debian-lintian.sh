#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage (as root): tests/package/debian-lintian.sh RELEASE DEB
# The package built for RELEASE under that release's own lintian, in a
# throw-away overlay of its build chroot (scripts/debian-chroot.sh), pedantic
# and experimental tags shown, the package's overrides applied: no error and
# no warning.
set -euo pipefail
release=${1:?usage: debian-lintian.sh RELEASE DEB}
deb=$(realpath "${2:?usage: debian-lintian.sh RELEASE DEB}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "run as root"; exit 2; }
# shellcheck source=../../scripts/lib/harness.sh
source "$here/../../scripts/lib/harness.sh"
source "$here/../../scripts/debian-chroot.sh"
on_exit chroot_close

chroot_open build "$release"
cp "$deb" "$chroot_dir/tmp/"
log=$chroot_dir/tmp/lintian.log
chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root \
    lintian --pedantic --display-experimental --fail-on none "/tmp/$(basename "$deb")" >"$log" 2>&1 || {
    cat "$log"
    fail_now "lintian of $release did not run"
}
version=$(chroot "$chroot_dir" dpkg-query -W -f='${Version}' lintian)
grep -v 'running with root privileges' "$log" || true
if grep -E '^[EW]: ' "$log" >/dev/null; then
    fail_now "lintian $version of $release reports errors or warnings on $(basename "$deb")"
fi
pass "lintian $version of $release --pedantic: no errors, no warnings on $(basename "$deb")"
