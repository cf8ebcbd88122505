#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the Windows zip and its marks.exe hold, read from the files alone:
#   - one top folder with marks.exe, Data.fmy.sample, LICENSE.txt,
#     THIRD-PARTY.txt and ПРОЧТИТЕ.txt, names in UTF-8, never a Data.fmy;
#     and the teacher's guide, in the installer too (guide-check.sh);
#   - marks.exe a 64-bit GUI program that needs only Windows' own DLLs, with
#     its icon (16 to 256 px), its version (the description in Russian) and
#     its manifest (Windows 7, 8, 8.1 and 10/11, per-monitor DPI v2 with
#     the older systems' dpiAware beside it, common controls 6, asInvoker),
#     to be run from the paging file when started from the network;
#   - the readme in UTF-8 with a byte order mark and Windows line ends,
#     opening with its title: the licence line, which Notepad would show
#     first, is its last line.
# Usage: release-check.sh OUTDIR
set -euo pipefail
out=${1:?usage: release-check.sh OUTDIR}
zip=$(ls "$out"/marks-*-windows-x86_64.zip)
# shellcheck source=../../scripts/lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/harness.sh"
work_folder

/usr/bin/python3 - "$zip" "$work" <<'PY' || exit 1
import sys, zipfile
path, work = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(path) as archive:
    names = archive.namelist()
    top = names[0].split("/")[0]
    # The guide's folder is guide-check.sh's.
    files = sorted(n.split("/", 1)[1] for n in names
                   if not n.endswith("/") and not n.split("/", 1)[1].startswith("guide/"))
    want = sorted(["marks.exe", "Data.fmy.sample", "LICENSE.txt", "THIRD-PARTY.txt", "ПРОЧТИТЕ.txt"])
    if any(n.split("/")[0] != top for n in names):
        sys.exit("FAIL: more than one top folder in the zip: %s" % names)
    if files != want:
        sys.exit("FAIL: the zip holds %s, not %s" % (files, want))
    for info in archive.infolist():
        if any(ord(c) > 127 for c in info.filename) and not info.flag_bits & 0x800:
            sys.exit("FAIL: %s is not marked as UTF-8 in the zip" % info.filename)
    archive.extractall(work)
    print("zip: %s/ with %s" % (top, ", ".join(files)))
PY
folder=$(ls -d "$work"/marks-*/)
exe=$folder/marks.exe

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q 'file format pei-x86-64' <<<"$headers" || fail_now "marks.exe is not a 64-bit Windows program"
grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers" || fail_now "marks.exe is not a GUI program"
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
# The system's own DLLs, which every Windows 10 has: nothing travels beside it.
system='^(kernel32|user32|gdi32|gdiplus|advapi32|shell32|shlwapi|ole32|oleaut32|comdlg32|comctl32|winmm|imm32|uxtheme|dwmapi|version|ws2_32|netapi32|userenv|mpr|setupapi|shcore|wtsapi32|d2d1|d3d9|d3d11|d3d12|dxgi|dwrite|dcomp|msvcrt|ntdll|bcrypt|crypt32|authz|api-ms-win-.*)\.dll$|^winspool\.drv$'
while read -r dll; do
    [[ $dll =~ $system ]] || fail_now "marks.exe needs $dll, which is not Windows' own"
done <<<"$dlls"
echo "marks.exe: 64-bit GUI program, $(stat -c %s "$exe") bytes, imports only: $(tr '\n' ' ' <<<"$dlls")"

# The resources, as pefile (Debian's python3-pefile) reads them.
/usr/bin/python3 - "$exe" <<'PY' || exit 1
import struct, sys
from xml.etree import ElementTree
import pefile

exe = pefile.PE(sys.argv[1])
# Started from the school's server, it is read whole into the paging file.
for flag in ("IMAGE_FILE_NET_RUN_FROM_SWAP", "IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP"):
    if not exe.FILE_HEADER.Characteristics & pefile.IMAGE_CHARACTERISTICS[flag]:
        raise SystemExit("FAIL: marks.exe lacks %s" % flag)
if exe.OPTIONAL_HEADER.CheckSum != exe.generate_checksum():
    raise SystemExit("FAIL: marks.exe's checksum is not its own")
resources = getattr(exe, "DIRECTORY_ENTRY_RESOURCE", None)
def leaves(kind):
    for entry in resources.entries if resources else []:
        if entry.id == pefile.RESOURCE_TYPE[kind]:
            for name in entry.directory.entries:
                for language in name.directory.entries:
                    yield exe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
# The icon group's directory lists each image's width (0 for 256).
group = next(leaves("RT_GROUP_ICON"), None)
if group is None:
    raise SystemExit("FAIL: marks.exe carries no icon")
count = struct.unpack_from("<H", group, 4)[0]
sizes = sorted({group[6 + 14 * i] or 256 for i in range(count)})
if sizes != [16, 24, 32, 48, 64, 128, 256]:
    raise SystemExit("FAIL: the icon's sizes are %s" % sizes)
strings = [value.decode("utf-8", "replace")
           for info in getattr(exe, "FileInfo", []) for block in info
           for table in getattr(block, "StringTable", []) for value in table.entries.values()]
version = "\n".join(strings)
for text in ("Успеваемость по районам", "GPL-3.0-or-later", "marks.exe", "1.0"):
    if text not in version:
        raise SystemExit("FAIL: the version resource lacks %r" % text)
manifests = list(leaves("RT_MANIFEST"))
if len(manifests) != 1:
    raise SystemExit("FAIL: marks.exe carries %d manifests, not one" % len(manifests))
manifest = ElementTree.fromstring(manifests[0])
def found(tag):
    return [e for e in manifest.iter() if e.tag.rpartition("}")[2] == tag]
for text in ('level="asInvoker"', "Microsoft.Windows.Common-Controls"):
    if text not in manifests[0].decode("utf-8"):
        raise SystemExit("FAIL: the manifest lacks %s" % text)
# Windows gives a program the behaviour of the newest system its manifest
# names, and of Vista to one that names none.
systems = {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10/11"}
named = {e.get("Id", "").lower() for e in found("supportedOS")}
if named != set(systems):
    raise SystemExit("FAIL: the manifest names the systems %s, not Windows %s"
                     % (sorted(named), ", ".join(systems.values())))
# Per monitor (v2) where dpiAwareness is read (Windows 10); before it, dpiAware.
awareness = [e.text.strip().lower() for e in found("dpiAwareness")]
aware = [e.text.strip().lower() for e in found("dpiAware")]
if awareness != ["permonitorv2"] or aware != ["true/pm"]:
    raise SystemExit("FAIL: the manifest's DPI awareness is dpiAwareness %s, dpiAware %s" % (awareness, aware))
print("marks.exe: icon %s px, version and manifest as they should be" % sizes)
PY

readme=$folder/ПРОЧТИТЕ.txt
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail_now "ПРОЧТИТЕ.txt has no UTF-8 byte order mark"
[ "$(tr -cd '\n' <"$readme" | wc -c)" = "$(grep -c $'\r$' "$readme")" ] || fail_now "ПРОЧТИТЕ.txt has lines without CR LF"
iconv -f UTF-8 -t UTF-16 "$readme" >/dev/null || fail_now "ПРОЧТИТЕ.txt is not UTF-8"
title=$(head -n 1 "$readme" | sed -e 's/^\xef\xbb\xbf//' -e 's/\r$//')
[[ $title == "Успеваемость по районам (marks)"* ]] || fail_now "ПРОЧТИТЕ.txt opens with «$title», not its title"
licence=$(grep -n 'SPDX-License-Identifier' "$readme" | tr -d '\r')
[ "$licence" = "$(wc -l <"$readme"):SPDX-License-Identifier: GPL-3.0-or-later" ] ||
    fail_now "ПРОЧТИТЕ.txt's licence line is not its last line alone: ${licence:-none}"
bash "$(dirname "${BASH_SOURCE[0]}")/guide-check.sh" "$out" || fail_now "the guide in the zip and the installer"
echo "release-check: PASS"
