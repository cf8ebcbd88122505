#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the Windows zip and its marks.exe hold, read from the files alone:
#   - one top folder with marks.exe, Data.fmy.sample, LICENSE.txt,
#     THIRD-PARTY.txt and ПРОЧТИТЕ.txt, names in UTF-8, never a Data.fmy;
#     and the teacher's guide, in the installer too (guide-check.sh);
#   - marks.exe a 64-bit GUI program that needs only Windows' own DLLs, with
#     its icon (16 to 256 px), its version (the description in Russian) and
#     its manifest (Windows 10/11, per-monitor DPI v2, common controls 6,
#     asInvoker);
#   - the readme in UTF-8 with a byte order mark and Windows line ends.
# Usage: release-check.sh OUTDIR
set -euo pipefail
out=${1:?usage: release-check.sh OUTDIR}
zip=$(ls "$out"/marks-*-windows-x86_64.zip)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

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
grep -q 'file format pei-x86-64' <<<"$headers" || fail "marks.exe is not a 64-bit Windows program"
grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers" || fail "marks.exe is not a GUI program"
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
# The system's own DLLs, which every Windows 10 has: nothing travels beside it.
system='^(kernel32|user32|gdi32|gdiplus|advapi32|shell32|shlwapi|ole32|oleaut32|comdlg32|comctl32|winmm|imm32|uxtheme|dwmapi|version|ws2_32|netapi32|userenv|mpr|setupapi|shcore|wtsapi32|d2d1|d3d9|d3d11|d3d12|dxgi|dwrite|dcomp|msvcrt|ntdll|bcrypt|crypt32|authz|api-ms-win-.*)\.dll$|^winspool\.drv$'
while read -r dll; do
    [[ $dll =~ $system ]] || fail "marks.exe needs $dll, which is not Windows' own"
done <<<"$dlls"
echo "marks.exe: 64-bit GUI program, $(stat -c %s "$exe") bytes, imports only: $(tr '\n' ' ' <<<"$dlls")"

# The resources, read with the Python standard library from the PE file.
/usr/bin/python3 - "$exe" <<'PY' || exit 1
import struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
sections = struct.unpack_from("<H", data, pe + 6)[0]
optional = struct.unpack_from("<H", data, pe + 20)[0]
opt = pe + 24
resource_rva = struct.unpack_from("<I", data, opt + 112 + 2 * 8)[0]
table = opt + optional
def offset(rva):
    for i in range(sections):
        base = table + 40 * i
        size, address, raw_size, raw = struct.unpack_from("<IIII", data, base + 8)
        if address <= rva < address + max(size, raw_size):
            return rva - address + raw
    raise SystemExit("FAIL: no section holds the resources")
root = offset(resource_rva)
def entries(directory):
    named, ids = struct.unpack_from("<HH", data, directory + 12)
    for i in range(named + ids):
        name, target = struct.unpack_from("<II", data, directory + 16 + 8 * i)
        yield name, target
def leaves(kind):
    for name, target in entries(root):
        if name == kind:
            for _, second in entries(root + (target & 0x7FFFFFFF)):
                for _, third in entries(root + (second & 0x7FFFFFFF)):
                    rva, size = struct.unpack_from("<II", data, root + third)
                    yield data[offset(rva):offset(rva) + size]
# The icon group's directory lists each image's width (0 for 256).
group = next(leaves(14))
count = struct.unpack_from("<H", group, 4)[0]
sizes = sorted({group[6 + 14 * i] or 256 for i in range(count)})
if sizes != [16, 24, 32, 48, 64, 128, 256]:
    raise SystemExit("FAIL: the icon's sizes are %s" % sizes)
version = b"".join(leaves(16)).decode("utf-16-le", "replace")
for text in ("Успеваемость по районам", "GPL-3.0-or-later", "marks.exe", "1.0"):
    if text not in version:
        raise SystemExit("FAIL: the version resource lacks %r" % text)
manifest = b"".join(leaves(24)).decode("utf-8")
for text in ('level="asInvoker"', "PerMonitorV2", "Microsoft.Windows.Common-Controls",
             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"):
    if text not in manifest:
        raise SystemExit("FAIL: the manifest lacks %s" % text)
print("marks.exe: icon %s px, version and manifest as they should be" % sizes)
PY

readme=$folder/ПРОЧТИТЕ.txt
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "ПРОЧТИТЕ.txt has no UTF-8 byte order mark"
[ "$(tr -cd '\n' <"$readme" | wc -c)" = "$(grep -c $'\r$' "$readme")" ] || fail "ПРОЧТИТЕ.txt has lines without CR LF"
iconv -f UTF-8 -t UTF-16 "$readme" >/dev/null || fail "ПРОЧТИТЕ.txt is not UTF-8"
bash "$(dirname "${BASH_SOURCE[0]}")/guide-check.sh" "$out" || fail "the guide in the zip and the installer"
echo "release-check: PASS"
