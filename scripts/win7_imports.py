# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the Windows program loads on Windows 7 SP1: every .exe and
.dll of a release imports only DLLs that Windows 7 ships and only functions
that they export there. Windows refuses to start a program whose import
table names a function or DLL it lacks, before any of the program's code
runs, so what the program needs later has to be looked up at run time.

Usage: win7_imports.py [--cc GCC] PATH...

Each PATH is a .zip (unpacked), an NSIS installer (the installer itself and
what it would install, unpacked with 7z), a folder, or one .exe or .dll.
A function is judged by MinGW-w64's own headers: compiled twice with the
headers the imports come from, once for Windows 7 (_WIN32_WINNT 0x0601)
and once for Windows 10 (0x0A00), a name that only the second declares is
newer than Windows 7. A few the headers declare for every version, and DLLs
that Windows 7 does not have, are listed below. Each problem is one line
on standard output and the exit status is 1; on success a summary."""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import zipfile

import pefile

# The headers the Windows program's imports come from (the system's, Qt's,
# the C run-time's); every DLL the release imports is declared by one.
HEADERS = """
winsock2.h ws2tcpip.h windows.h commdlg.h commctrl.h shellapi.h shlobj.h shlwapi.h
shellscalingapi.h uxtheme.h dwmapi.h imm.h mmsystem.h winspool.h winver.h lm.h userenv.h
wtsapi32.h authz.h aclapi.h ntsecapi.h psapi.h wincrypt.h bcrypt.h setupapi.h objbase.h oleauto.h
d3d9.h d3d11.h dxgi1_2.h dwrite.h d2d1.h roapi.h winstring.h
stdio.h stdlib.h string.h wchar.h math.h time.h locale.h signal.h setjmp.h errno.h
io.h process.h direct.h fcntl.h malloc.h ctype.h float.h sys/stat.h sys/utime.h conio.h
""".split()

WINDOWS_7 = "0x0601"
WINDOWS_10 = "0x0A00"

# DLLs that Windows 7 SP1 does not ship, by name (lower case) or prefix.
MISSING_DLLS = {
    # Windows 8.1: per-monitor DPI (GetDpiForMonitor, SetProcessDpiAwareness).
    "shcore.dll": "Windows 8.1",
    # Windows 8: WinRT activation and the classes behind the api-ms-win-core-winrt sets.
    "combase.dll": "Windows 8",
    "wintypes.dll": "Windows 8",
    "twinapi.appcore.dll": "Windows 8.1",
    # Windows 8: DirectComposition; Windows 10: Direct3D 12, DXCore.
    "dcomp.dll": "Windows 8",
    "d3d12.dll": "Windows 10",
    "dxcore.dll": "Windows 10",
    # The universal C run-time comes to Windows 7 only with an update (KB2999226).
    "ucrtbase.dll": "Windows 10",
}
MISSING_PREFIXES = {
    # API sets: Windows 7 resolves only a few of its first ones, and those
    # to kernel32's own functions; MinGW-w64's libsynchronization sends
    # WaitOnAddress and, after it, every wait function it is linked before
    # to api-ms-win-core-synch-l1-2-0 (Windows 8). winrt-*, crt-*: Windows 8
    # and Windows 10 (or the update above).
    "api-ms-win-": "an API set of Windows 8 or later",
    "ext-ms-win-": "an API set of Windows 8 or later",
}
# Functions newer than Windows 7 that MinGW-w64 declares for every
# _WIN32_WINNT, so that the headers cannot tell.
NEWER_UNGUARDED = {
    "CreateDXGIFactory2": "Windows 8.1",
    "DXGIGetDebugInterface1": "Windows 8.1",
    "RoGetActivationFactory": "Windows 8",
    "RoActivateInstance": "Windows 8",
    "RoInitialize": "Windows 8",
    "WindowsCreateString": "Windows 8",
    "WindowsCreateStringReference": "Windows 8",
    "WindowsDeleteString": "Windows 8",
    "WindowsGetStringRawBuffer": "Windows 8",
}
# What MinGW-w64's start-up code takes from msvcrt.dll (every Windows has
# them), which no public header declares.
START_UP = {
    "__argc", "__argv", "__getmainargs", "__wgetmainargs", "__initenv", "__winitenv",
    "__set_app_type", "_acmdln", "_wcmdln", "_amsg_exit", "_assert", "_commode", "_fmode",
    "_initterm", "_lock", "_unlock", "__setusermatherr", "__C_specific_handler",
}
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")


def declared_names(cc, version):
    """Every identifier the headers give with _WIN32_WINNT at VERSION."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "headers.c")
        with open(source, "w", encoding="ascii") as f:
            f.write("".join("#include <%s>\n" % header for header in HEADERS))
        result = subprocess.run(
            [cc, "-E", "-P", "-D_WIN32_WINNT=" + version, "-DWINVER=" + version,
             "-DUNICODE", "-D_UNICODE", source],
            capture_output=True, text=True, check=False)
        if result.returncode != 0:
            sys.exit("the headers do not compile with %s:\n%s" % (cc, result.stderr[-2000:]))
        return set(IDENTIFIER.findall(result.stdout))


def missing_dll(name):
    lower = name.lower()
    if lower in MISSING_DLLS:
        return MISSING_DLLS[lower]
    for prefix, since in MISSING_PREFIXES.items():
        if lower.startswith(prefix):
            return since
    return None


def imports(path):
    """(DLL, [function names]) of the import and delay-import tables."""
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(directories=[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"],
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"]])
    for entry in (getattr(pe, "DIRECTORY_ENTRY_IMPORT", []) +
                  getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])):
        names = [imp.name.decode("ascii") if imp.name else "#%d" % imp.ordinal
                 for imp in entry.imports]
        yield entry.dll.decode("ascii"), names


def judge(path, label, old, new):
    """The problems of one PE file, one line each."""
    problems = []
    for dll, names in imports(path):
        since = missing_dll(dll)
        if since:
            problems.append("%s: %s (%s, not in Windows 7): %s"
                            % (label, dll, since, " ".join(names)))
            continue
        for name in names:
            # A and W forms are declared by their macro's name alone.
            base = name[:-1] if name[-1:] in "AW" and name[:-1] in new else name
            if name in NEWER_UNGUARDED:
                problems.append("%s: %s!%s (%s)" % (label, dll, name, NEWER_UNGUARDED[name]))
            elif name in old or base in old or (dll.lower() == "msvcrt.dll" and name in START_UP):
                continue
            elif name in new or base in new:
                problems.append("%s: %s!%s (declared only after Windows 7)" % (label, dll, name))
            else:
                # Not judged is not passed: its header belongs in HEADERS.
                problems.append("%s: %s!%s (declared by none of the headers)" % (label, dll, name))
    return problems


def pe_files(folder):
    for parent, _, files in os.walk(folder):
        for name in sorted(files):
            if name.lower().endswith((".exe", ".dll")):
                yield os.path.join(parent, name)


def is_nsis(path):
    with open(path, "rb") as f:
        return b"NullsoftInst" in f.read(1 << 20)


def targets(path, scratch):
    """(file, label) of every PE file PATH holds."""
    if os.path.isdir(path):
        for file in pe_files(path):
            yield file, os.path.relpath(file, os.path.dirname(path.rstrip("/")))
        return
    base = os.path.basename(path)
    if zipfile.is_zipfile(path):
        folder = tempfile.mkdtemp(dir=scratch)
        with zipfile.ZipFile(path) as archive:
            archive.extractall(folder)
        for file in pe_files(folder):
            yield file, base + ":" + os.path.relpath(file, folder)
        return
    yield path, base
    if is_nsis(path):
        folder = tempfile.mkdtemp(dir=scratch)
        subprocess.run(["7z", "x", "-y", "-o" + folder, path], check=True,
                       stdout=subprocess.DEVNULL)
        for file in pe_files(folder):
            yield file, base + ":" + os.path.relpath(file, folder)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cc", default="x86_64-w64-mingw32-gcc")
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args()
    old = declared_names(args.cc, WINDOWS_7)
    new = declared_names(args.cc, WINDOWS_10)
    if len(new - old) < 100:
        sys.exit("the headers declare nothing more for Windows 10 than for Windows 7")
    problems, checked = [], []
    with tempfile.TemporaryDirectory() as scratch:
        for path in args.paths:
            found = list(targets(path, scratch))
            if not found:
                problems.append("%s: no .exe or .dll in it" % path)
            for file, label in found:
                problems += judge(file, label, old, new)
                checked.append(label)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print("Windows 7 SP1 has every DLL and function imported by: %s" % ", ".join(checked))
    return 0


if __name__ == "__main__":
    sys.exit(main())
