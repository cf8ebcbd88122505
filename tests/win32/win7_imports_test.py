# SPDX-License-Identifier: GPL-3.0-or-later
"""win7_imports.py on tiny Windows programs made here with MinGW-w64: each
case lays out a program, a DLL, a folder, a zip or an NSIS installer, runs
the check, and expects exactly the problems it names (each the file's label
and what it needs), or a pass.

Usage: win7_imports_test.py [CC]   (CC: x86_64-w64-mingw32-gcc)"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "scripts", "win7_imports.py")
CC = sys.argv[1] if len(sys.argv) > 1 else "x86_64-w64-mingw32-gcc"
WINDOWS_10 = ["-D_WIN32_WINNT=0x0A00", "-DWINVER=0x0A00"]

# name -> (source, compiler arguments after it)
FIXTURES = {
    # What Windows 7 has: the system DPI and the old waits.
    "old.exe": (r'''
#include <windows.h>
int main(void) {
    SetProcessDPIAware();
    HDC screen = GetDC(NULL);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(NULL, screen);
    return WaitForSingleObject(GetCurrentProcess(), 0) + dpi;
}
''', ["-lgdi32"]),
    # Windows 10 1607's per-window DPI, from USER32, which Windows 7 has.
    "dpi.exe": (r'''
#include <windows.h>
int main(void) { return (int)GetDpiForWindow(GetDesktopWindow()); }
''', WINDOWS_10),
    # A DLL of Windows 8.1.
    "shcore.exe": (r'''
#include <windows.h>
#include <shellscalingapi.h>
int main(void) { UINT x, y; return (int)GetDpiForMonitor(NULL, MDT_EFFECTIVE_DPI, &x, &y); }
''', WINDOWS_10 + ["-lshcore"]),
    # libsynchronization, linked first, takes Sleep along with WaitOnAddress.
    "synch.exe": (r'''
#include <windows.h>
int main(void) { LONG v = 0, e = 1; Sleep(0); return WaitOnAddress(&v, &e, sizeof v, 0); }
''', WINDOWS_10 + ["-lsynchronization"]),
    # Windows 8.1's, though MinGW-w64 declares it for every version.
    "dxgi.exe": (r'''
#include <windows.h>
#include <dxgi1_3.h>
int main(void) { void *f; return (int)CreateDXGIFactory2(0, &IID_IDXGIFactory2, &f); }
''', ["-ldxgi", "-luuid"]),
    # A DLL is read as a program is.
    "metrics.dll": (r'''
#include <windows.h>
__declspec(dllexport) int metrics(void) { return GetSystemMetricsForDpi(SM_CXSIZEFRAME, 96); }
''', WINDOWS_10 + ["-shared"]),
    # A function no header declares cannot be judged, so it does not pass.
    "unknown.exe": (r'''
__declspec(dllimport) int __stdcall MadeUpFunction(void);
int main(void) { return MadeUpFunction(); }
''', ["@madeup"]),
}

INSTALLER = r'''
Unicode true
OutFile "setup.exe"
InstallDir "$LOCALAPPDATA\Programs\fixture"
RequestExecutionLevel user
Section
  SetOutPath "$INSTDIR"
  File "old.exe"
  File "dpi.exe"
SectionEnd
'''

# name -> (paths made from the fixtures, {label: text its line holds}; None: a pass)
CASES = {
    "old program": (["old.exe"], None),
    "per-window DPI": (["dpi.exe"], {"dpi.exe": "USER32.dll!GetDpiForWindow (declared only after"}),
    "SHCORE": (["shcore.exe"], {"shcore.exe": "SHCORE.dll (Windows 8.1, not in Windows 7): GetDpiForMonitor"}),
    "API set": (["synch.exe"], {"synch.exe": "api-ms-win-core-synch-l1-2-0.dll"}),
    "unguarded": (["dxgi.exe"], {"dxgi.exe": "dxgi.dll!CreateDXGIFactory2 (Windows 8.1)"}),
    "DLL": (["metrics.dll"], {"metrics.dll": "USER32.dll!GetSystemMetricsForDpi"}),
    "undeclared": (["unknown.exe"], {"unknown.exe": "USER32.dll!MadeUpFunction (declared by none"}),
    "zip": (["release.zip"], {"release.zip:folder/dpi.exe": "GetDpiForWindow"}),
    "folder": (["folder"], None),
    "installer": (["setup.exe"], {"setup.exe:dpi.exe": "GetDpiForWindow"}),
}


def build(work):
    # An import library for a USER32 function that is not there.
    with open(os.path.join(work, "madeup.def"), "w", encoding="ascii") as f:
        f.write("LIBRARY USER32.dll\nEXPORTS\nMadeUpFunction\n")
    subprocess.run(["x86_64-w64-mingw32-dlltool", "-d", "madeup.def", "-l", "libmadeup.a"],
                   cwd=work, check=True)
    for name, (source, arguments) in FIXTURES.items():
        path = os.path.join(work, name + ".c")
        with open(path, "w", encoding="ascii") as f:
            f.write(source)
        arguments = ["-L" + work, "-lmadeup"] if arguments == ["@madeup"] else arguments
        subprocess.run([CC, "-O1", "-o", os.path.join(work, name), path] + arguments, check=True)
    folder = os.path.join(work, "folder")
    os.mkdir(folder)
    shutil.copy(os.path.join(work, "old.exe"), folder)
    with zipfile.ZipFile(os.path.join(work, "release.zip"), "w") as archive:
        archive.write(os.path.join(work, "old.exe"), "folder/old.exe")
        archive.write(os.path.join(work, "dpi.exe"), "folder/dpi.exe")
    with open(os.path.join(work, "setup.nsi"), "w", encoding="ascii") as f:
        f.write(INSTALLER)
    subprocess.run(["makensis", "-V1", "setup.nsi"], cwd=work, check=True)


def run_case(work, paths, expected):
    result = subprocess.run([sys.executable, CHECK, "--cc", CC] + paths, cwd=work,
                            capture_output=True, text=True, check=False)
    lines = result.stdout.splitlines()
    if expected is None:
        if result.returncode != 0 or not lines or not lines[-1].startswith("Windows 7 SP1 has"):
            return "expected a pass, got %d: %s%s" % (result.returncode, result.stdout, result.stderr)
        return None
    if result.returncode != 1:
        return "expected exit status 1, got %d: %s%s" % (result.returncode, result.stdout, result.stderr)
    found = {line.split(": ", 1)[0]: line for line in lines}
    if set(found) != set(expected):
        return "expected problems in %s, got:\n%s" % (sorted(expected), result.stdout)
    for label, text in expected.items():
        if text not in found[label]:
            return "expected %r in: %s" % (text, found[label])
    return None


def main():
    work = tempfile.mkdtemp(prefix="win7-imports-")
    try:
        build(work)
        failures = 0
        for name, (paths, expected) in CASES.items():
            problem = run_case(work, paths, expected)
            print("%s: %s" % ("FAIL" if problem else "PASS", name))
            if problem:
                print("  " + problem.replace("\n", "\n  "))
                failures += 1
        return 1 if failures else 0
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
