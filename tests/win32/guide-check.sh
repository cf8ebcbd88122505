#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: guide-check.sh OUTDIR [GUIDE_DIR]
# The teacher's guide in the Windows zip and installer of OUTDIR, read from
# the files alone; release-check.sh calls it.
#   - the zip's guide/ holds index.html and every picture it shows, nothing
#     else;
#   - the installer carries the same files byte for byte (read with 7-Zip,
#     which opens NSIS installers; installer.sh checks its shortcut);
#   - they are the guide the Linux build made (GUIDE_DIR, MARKS_GUIDE_DIR or
#     the one found beside OUTDIR), whose pictures its screenshot run took.
set -euo pipefail
out=$(realpath "${1:?usage: guide-check.sh OUTDIR [GUIDE_DIR]}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/lib/harness.sh
source "$root/scripts/lib/harness.sh"
work_folder

guide=${2:-${MARKS_GUIDE_DIR:-}}
if [ -z "$guide" ]; then
    # scripts/package.sh's own build, or the one scripts/win32-release.sh made.
    for candidate in "$out/docs/guide/html" "$out/../linux-guide/docs/guide/html"; do
        [ -f "$candidate/index.html" ] && guide=$(realpath "$candidate") && break
    done
fi

mkdir "$work/zip" "$work/setup"
unzip -q "$(ls "$out"/marks-*-windows-x86_64.zip)" -d "$work/zip"
zipped=$(ls -d "$work"/zip/marks-*/)guide
[ -f "$zipped/index.html" ] || fail_now "the zip has no guide/index.html"
shown=$(grep -o '<img [^>]*src="[^"]*"' "$zipped/index.html" | sed 's/.*src="//; s/"$//' | LC_ALL=C sort -u)
[ -n "$shown" ] || fail_now "the zip's guide shows no picture"
held=$(cd "$zipped" && find . -type f ! -name index.html -printf '%P\n' | LC_ALL=C sort)
[ "$shown" = "$held" ] || fail_now "the zip's guide shows $(echo $shown) but holds $(echo $held)"
echo "PASS: the zip carries the guide with its $(wc -l <<<"$shown") pictures"

command -v 7z >/dev/null || fail_now "7z is missing (Debian's p7zip-full)"
7z x -y -o"$work/setup" "$(ls "$out"/marks-*-windows-x86_64-setup.exe)" >/dev/null
diff -r "$zipped" "$work/setup/guide" >/dev/null || fail_now "the installer's guide differs from the zip's"
echo "PASS: the installer carries the same guide"

if [ -n "$guide" ]; then
    diff -r "$guide" "$zipped" >/dev/null || fail_now "the zip's guide is not the one the Linux build made ($guide)"
    /usr/bin/python3 "$root/tests/guide/check_guide.py" "$zipped" "$guide/../shots" "$root" >"$work/check.log" ||
        { cat "$work/check.log"; fail_now "the zip's guide against the screenshot run and the messages"; }
    echo "PASS: it is the Linux build's guide, its pictures the screenshot run's ($guide)"
else
    fail_now "no Linux build's guide beside $out to hold the zip's against"
fi
