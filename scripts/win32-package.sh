#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: scripts/win32-package.sh STAGE EMPTY_TABLE ICON OUTDIR VERSION
#   STAGE        the folder the Windows user gets: exactly marks.exe,
#                Data.fmy.sample, LICENSE.txt, THIRD-PARTY.txt, ПРОЧТИТЕ.txt
#                and the guide's folder guide/ (never a Data.fmy: unpacking
#                over an old folder would overwrite the user's table)
#   EMPTY_TABLE  the empty table the program's save writes; the installer
#                writes it as Data.fmy on a first install only
#   ICON         the .ico of the installer and the uninstaller
#   OUTDIR       where the two packages go (made if missing)
#   VERSION      the program's version, as 1.0
# Makes in OUTDIR:
#   marks-VERSION-windows-x86_64.zip        the portable folder
#   marks-VERSION-windows-x86_64-setup.exe  the per-user installer
# The zip's times are SOURCE_DATE_EPOCH's, or the last commit's, so that the
# same files give the same zip.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -ne 5 ]; then
    sed -n '3,12s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
stage=$(realpath "$1")
empty_table=$(realpath "$2")
icon=$(realpath "$3")
outdir=$(realpath -m "$4")
version=$5
for file in "$empty_table" "$icon"; do
    [ -f "$file" ] || { echo "win32-package.sh: no file $file" >&2; exit 1; }
done
[ -d "$stage" ] || { echo "win32-package.sh: no folder $stage" >&2; exit 1; }

# Windows does not tell data.FMY from Data.fmy.
if [ -n "$(find "$stage" -iname Data.fmy -print -quit)" ]; then
    echo "win32-package.sh: $stage holds a Data.fmy; the packages must never carry the user's table" >&2
    exit 1
fi
# The installer names each file: a file the stage gained or lost would be in
# the zip and not installed, or the other way round.
expected=$'Data.fmy.sample\nLICENSE.txt\nmarks.exe\nTHIRD-PARTY.txt\nПРОЧТИТЕ.txt'
# The guide's folder goes whole (the installer takes it with File /r).
expected+=$'\nguide'
[ -f "$stage/guide/index.html" ] || { echo "win32-package.sh: $stage has no guide/index.html" >&2; exit 1; }
found=$(cd "$stage" && find . -mindepth 1 -path ./guide/\* -prune -o -printf '%P\n' | LC_ALL=C sort)
if [ "$found" != "$(LC_ALL=C sort <<<"$expected")" ]; then
    echo "win32-package.sh: $stage must hold exactly these files (and packaging/win32/marks.nsi name them):" >&2
    sed 's/^/  /' <<<"$expected" >&2
    echo "it holds:" >&2
    sed 's/^/  /' <<<"$found" >&2
    exit 1
fi
command -v makensis >/dev/null || { echo "win32-package.sh: makensis is missing (Debian's nsis package)" >&2; exit 1; }

name=marks-$version-windows-x86_64
mkdir -p "$outdir"
rm -f "$outdir/$name.zip" "$outdir/$name-setup.exe"

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}
# zipfile sets the UTF-8 flag on each name that is not ASCII, which Explorer
# needs to show ПРОЧТИТЕ.txt; the names are NFC as Windows writes them.
python3 - "$stage" "$outdir/$name.zip" "$name" "$epoch" <<'PYTHON'
import os, sys, time, unicodedata, zipfile

stage, target, top, epoch = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
stamp = max(time.gmtime(epoch)[:6], (1980, 1, 1, 0, 0, 0))


def entry(name, mode):
    info = zipfile.ZipInfo(unicodedata.normalize("NFC", name), stamp)
    info.create_system = 3
    info.external_attr = mode << 16
    return info


with zipfile.ZipFile(target + ".new", "w") as archive:
    folder = entry(top + "/", 0o40755)
    folder.external_attr |= 0x10
    archive.writestr(folder, b"")
    for folder, folders, files in sorted(os.walk(stage)):
        relative = os.path.relpath(folder, stage).replace(os.sep, "/")
        prefix = top + "/" if relative == "." else top + "/" + relative + "/"
        if relative != ".":
            inner = entry(prefix, 0o40755)
            inner.external_attr |= 0x10
            archive.writestr(inner, b"")
        for name in sorted(files):
            info = entry(prefix + name, 0o100755 if name.endswith(".exe") else 0o100644)
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as source:
                archive.writestr(info, source.read(), compresslevel=9)
os.replace(target + ".new", target)
PYTHON

# makensis reads the Cyrillic file names through the locale's character set.
LC_ALL=C.UTF-8 makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
    -DEMPTY_TABLE="$empty_table" -DICON="$icon" -DOUTFILE="$outdir/$name-setup.exe" \
    "$root/packaging/win32/marks.nsi"
ls -l "$outdir/$name.zip" "$outdir/$name-setup.exe"
