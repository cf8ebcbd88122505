# SPDX-License-Identifier: GPL-3.0-or-later
"""What installer.sh cannot see from the shell: the Start-menu shortcut's
target inside the .lnk (as lnkinfo reads it), the uninstall entry in the
prefix's registry (as Wine's reg query shows it, MARKS_WINE the loader, with
the prefix's server up), and the version the setup carries (as pefile reads
it), and what the message boxes of a run said (as Wine traces them, with
WINEDEBUG=+msgbox). Windows paths are followed into the prefix's drive_c as
Windows follows them: letter case does not matter.

  installer_check.py shortcut PREFIX LNK INSTALL_DIR ANSI_CODEPAGE
  installer_check.py registry PREFIX present INSTALL_DIR SETUP_EXE
  installer_check.py registry PREFIX absent
  installer_check.py quiet-uninstall PREFIX     (its words, NUL-separated)
  installer_check.py account PREFIX NAME
  installer_check.py boxes LOG                  (each box's text, one a line)

Each check exits 1 with the reason at its first fault."""

import os
import re
import subprocess
import sys
import tempfile

import pefile

APP_ID = "org.schoolmarks.marks"
APP_NAME = "Успеваемость по районам"
UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + APP_ID
PROGRAM = "marks.exe"
UNINSTALLER = "uninstall.exe"


class Fault(Exception):
    pass


def unix_path(prefix, windows_path):
    """The file a Windows path such as C:\\Users\\x names in the prefix, or
    None when there is no such file."""
    match = re.fullmatch(r"([A-Za-z]):(\\.*)?", windows_path)
    if not match:
        return None
    path = os.path.join(prefix, "dosdevices", match.group(1).lower() + ":")
    for part in (match.group(2) or "").split("\\"):
        if part in ("", "."):
            continue
        if not os.path.isdir(path):
            return None
        if not os.path.exists(os.path.join(path, part)):
            folded = [n for n in os.listdir(path) if n.casefold() == part.casefold()]
            if len(folded) != 1:
                return None
            part = folded[0]
        path = os.path.join(path, part)
    return path if os.path.exists(path) else None


def require_same_file(prefix, what, windows_path, expected):
    found = unix_path(prefix, windows_path)
    if found is None or not os.path.samefile(found, expected):
        raise Fault(f"{what} is {windows_path!r}, which is not {expected}")


def read_link(path, codepage):
    """What lnkinfo (Debian's liblnk-utils) reads in a shortcut: its strings,
    its local path (a path in the ANSI code page is read in that code page)
    and the path its shell items spell."""
    report = subprocess.run(["lnkinfo", "-c", codepage.replace("cp", "windows-"), path],
                            capture_output=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
    if report.returncode != 0:
        raise Fault(f"{path} is not a Shell Link file: {report.stderr.decode(errors='replace').strip()}")
    link, items, section = {}, [], None
    names = {"Local path": "local_path", "Relative path": "relative_path",
             "Working directory": "working_dir", "Command line arguments": "arguments",
             "Icon location": "icon"}
    for line in report.stdout.decode("utf-8").splitlines():
        if line and not line[0].isspace():
            section = line.rstrip(":")
            continue
        key, colon, value = line.strip().partition(":")
        if not colon:
            continue
        key, value = key.strip(), value[1:] if value.startswith(" ") else value
        if section == "Link information" and key in names:
            link[names[key]] = value
        elif section == "Link target identifier":
            if key == "Shell folder identifier" and value != "20d04fe0-3aea-1069-a2d8-08002b30309d":
                raise Fault("the shortcut's target does not start at My Computer")
            if key == "Volume name":
                items.append(value.rstrip("\\"))
            elif key == "Name":
                items.append(value)
            elif key == "Long name" and items:
                items[-1] = value
    if items:
        link["id_list"] = "\\".join(items)
    return link


def check_shortcut(prefix, lnk, install_dir, codepage):
    if not os.path.isfile(lnk):
        raise Fault(f"no shortcut {lnk}")
    link = read_link(lnk, codepage)
    program = os.path.join(install_dir, PROGRAM)
    targets = 0
    if "id_list" in link:
        require_same_file(prefix, "the shortcut's target (its shell items)", link["id_list"], program)
        targets += 1
    if "local_path" in link:
        # A path in the code page of the system has a '?' for each letter the
        # code page lacks, as on Windows. Under the Russian code page the
        # path is whole.
        local = link["local_path"]
        if "?" not in local:
            require_same_file(prefix, "the shortcut's local path", local, program)
        elif local.casefold() != link.get("id_list", "").encode(codepage, "replace").decode(codepage).casefold():
            raise Fault(f"the shortcut's local path {local!r} is not its target {link.get('id_list')!r}")
        targets += 1
    if "relative_path" in link:
        relative = os.path.join(os.path.dirname(lnk), *link["relative_path"].split("\\"))
        if not os.path.exists(relative) or not os.path.samefile(relative, program):
            raise Fault(f"the shortcut's relative path {link['relative_path']!r} is not {program}")
        targets += 1
    if not targets:
        raise Fault(f"the shortcut {lnk} names no target")
    if link.get("arguments"):
        raise Fault(f"the shortcut passes arguments: {link['arguments']!r}")
    if "working_dir" in link:
        require_same_file(prefix, "the shortcut's working folder", link["working_dir"], install_dir)
    if "icon" in link:
        require_same_file(prefix, "the shortcut's icon", link["icon"], program)


# reg query writes, in the OEM code page of the prefix's locale, the key's
# name, then each value indented as "NAME    TYPE    DATA", then the full
# names of its subkeys.
VALUE = re.compile(r"    (.*?)    (REG_[A-Z_]+)    ?(.*)")


def reg_query(prefix, key):
    """What reg query says of HKEY_CURRENT_USER\\KEY, or None when it fails.
    Its output goes to a file: Wine's output is never read through a pipe."""
    with tempfile.TemporaryFile() as output:
        status = subprocess.run([os.environ["MARKS_WINE"], "reg", "query", "HKCU\\" + key],
                                stdout=output, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                env=dict(os.environ, WINEPREFIX=prefix)).returncode
        output.seek(0)
        text = output.read().decode(os.environ.get("MARKS_OEM_CODEPAGE", "cp866"))
    return text.splitlines() if status == 0 else None


def require_absent(prefix, key):
    """A key reg query cannot read is absent when the nearest key above it
    that it can read does not list it; else the registry cannot be read."""
    if "\\" not in key:
        raise Fault(f"reg query cannot read HKCU\\{key}")
    parent = key.rsplit("\\", 1)[0]
    siblings = reg_query(prefix, parent)
    if siblings is None:
        require_absent(prefix, parent)
    elif ("HKEY_CURRENT_USER\\" + key).casefold() in (line.strip().casefold() for line in siblings):
        raise Fault(f"reg query cannot read HKCU\\{key}, which HKCU\\{parent} lists")


def read_key(prefix, key):
    """The values of one key of HKEY_CURRENT_USER, or None without it."""
    lines = reg_query(prefix, key)
    if lines is None:
        require_absent(prefix, key)
        return None
    values = {}
    for line in lines:
        value = VALUE.fullmatch(line)
        if not value:
            continue
        name, kind, data = value.groups()
        if kind == "REG_SZ":
            values[name] = data
        elif kind == "REG_DWORD":
            values[name] = int(data, 16)
        else:
            values[name] = f"{kind}:{data}"
    return values


def product_version(setup):
    """The ProductVersion string of the setup's version resource."""
    exe = pefile.PE(setup)
    for info in getattr(exe, "FileInfo", []):
        for block in info:
            for table in getattr(block, "StringTable", []):
                if b"ProductVersion" in table.entries:
                    return table.entries[b"ProductVersion"].decode("utf-8")
    raise Fault(f"{setup} carries no ProductVersion")


def quoted_command(command):
    """A Windows command line's words: the program, quoted or not, then the
    arguments split on spaces (enough for what an uninstall entry holds)."""
    if command.startswith('"'):
        end = command.index('"', 1)
        return [command[1:end]] + command[end + 1 :].split()
    return command.split()


def check_registry_present(prefix, install_dir, setup):
    values = read_key(prefix, UNINSTALL_KEY)
    if values is None:
        raise Fault(f"no HKCU\\{UNINSTALL_KEY} in the registry")

    def text(name):
        if not isinstance(values.get(name), str) or not values[name]:
            raise Fault(f"the uninstall entry has no text value {name} (it has {sorted(values)})")
        return values[name]

    if text("DisplayName") != APP_NAME:
        raise Fault(f"DisplayName is {values['DisplayName']!r}, not {APP_NAME!r}")
    version = product_version(setup)
    if text("DisplayVersion") != version:
        raise Fault(f"DisplayVersion is {values['DisplayVersion']!r}, the setup's version {version!r}")
    text("Publisher")
    require_same_file(prefix, "DisplayIcon", text("DisplayIcon").rsplit(",", 1)[0].strip('"'),
                      os.path.join(install_dir, PROGRAM))
    require_same_file(prefix, "InstallLocation", text("InstallLocation"), install_dir)
    uninstaller = os.path.join(install_dir, UNINSTALLER)
    words = quoted_command(text("UninstallString"))
    if len(words) != 1:
        raise Fault(f"UninstallString {values['UninstallString']!r} is not the uninstaller alone")
    require_same_file(prefix, "UninstallString", words[0], uninstaller)
    words = quoted_command(text("QuietUninstallString"))
    if words[1:] != ["/S"]:
        raise Fault(f"QuietUninstallString {values['QuietUninstallString']!r} is not the uninstaller with /S")
    require_same_file(prefix, "QuietUninstallString", words[0], uninstaller)
    for name in ("NoModify", "NoRepair"):
        if values.get(name) != 1:
            raise Fault(f"{name} is {values.get(name)!r}, not dword 1")
    size = values.get("EstimatedSize")
    folder = sum(os.path.getsize(os.path.join(top, n))
                 for top, _, names in os.walk(install_dir) for n in names)
    if not isinstance(size, int) or abs(size - folder / 1024) > 4:
        raise Fault(f"EstimatedSize is {size!r} KB; the folder holds {folder / 1024:.0f} KB")


# Where an account's own folders are named: %TEMP% and %TMP%, %LOCALAPPDATA%,
# and the Documents and local application data folders.
ACCOUNT_FOLDERS = [
    ("Environment", "TEMP"),
    ("Environment", "TMP"),
    ("Volatile Environment", "LOCALAPPDATA"),
    ("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Personal"),
    ("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Local AppData"),
]


def check_account(prefix, name):
    """Each of the account's folders is inside its profile, C:\\users\\NAME,
    and is there in the prefix."""
    profile = os.path.join(prefix, "drive_c", "users", name)
    for key, value in ACCOUNT_FOLDERS:
        folder = (read_key(prefix, key) or {}).get(value)
        if not isinstance(folder, str):
            raise Fault(f"no {value} in HKCU\\{key}")
        if not folder.casefold().startswith(f"c:\\users\\{name}\\".casefold()):
            raise Fault(f"{value} is {folder!r}, outside the profile of {name!r}")
        found = unix_path(prefix, folder)
        if found is None or not os.path.realpath(found).startswith(os.path.realpath(profile) + os.sep):
            raise Fault(f"{value} {folder!r} is not a folder in {profile}")


# Wine's trace of a box as it opens: its text as a C string, cut after some
# 80 characters (then followed by "...").
BOX = re.compile(r'trace:msgbox:MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"')
ESCAPE = re.compile(r"\\([0-9a-fA-F]{4}|x[0-9a-fA-F]{2}|.)")
NAMED_ESCAPES = {"n": "\n", "r": "\r", "t": "\t"}


def box_texts(log):
    """The texts of the boxes traced in LOG, in the order they opened, each
    on one line (its line ends as spaces)."""
    with open(log, "rb") as trace:
        text = trace.read().decode("utf-8", "replace")

    def unescape(match):
        code = match.group(1)
        if len(code) == 4:
            return chr(int(code, 16))
        if code.startswith("x") and len(code) == 3:
            return chr(int(code[1:], 16))
        return NAMED_ESCAPES.get(code, code)

    return [re.sub(r"\s+", " ", ESCAPE.sub(unescape, said)) for said in BOX.findall(text)]


def main(argv):
    try:
        if argv[:1] == ["shortcut"] and len(argv) == 5:
            check_shortcut(*argv[1:])
        elif argv[:1] == ["registry"] and argv[2:3] == ["present"] and len(argv) == 5:
            check_registry_present(argv[1], argv[3], argv[4])
        elif argv[:1] == ["registry"] and argv[2:] == ["absent"]:
            if read_key(argv[1], UNINSTALL_KEY) is not None:
                raise Fault(f"HKCU\\{UNINSTALL_KEY} is still in the registry")
        elif argv[:1] == ["quiet-uninstall"] and len(argv) == 2:
            values = read_key(argv[1], UNINSTALL_KEY) or {}
            if not values.get("QuietUninstallString"):
                raise Fault("no QuietUninstallString in the uninstall entry")
            sys.stdout.write("\0".join(quoted_command(values["QuietUninstallString"])) + "\0")
        elif argv[:1] == ["account"] and len(argv) == 3:
            check_account(argv[1], argv[2])
        elif argv[:1] == ["boxes"] and len(argv) == 2:
            for said in box_texts(argv[1]):
                print(said)
        else:
            sys.exit(__doc__)
    except Fault as fault:
        print(f"FAIL: {fault}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main(sys.argv[1:])
