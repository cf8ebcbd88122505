# SPDX-License-Identifier: GPL-3.0-or-later
"""What installer.sh cannot see from the shell: the Start-menu shortcut's
target inside the .lnk, the uninstall entry inside the prefix's user.reg, and
the version the setup carries. Windows paths are followed into the prefix's
drive_c as Windows follows them: letter case does not matter.

  installer_check.py shortcut PREFIX LNK INSTALL_DIR ANSI_CODEPAGE
  installer_check.py registry PREFIX present INSTALL_DIR SETUP_EXE
  installer_check.py registry PREFIX absent
  installer_check.py quiet-uninstall PREFIX     (its words, NUL-separated)
  installer_check.py account PREFIX NAME

Each check exits 1 with the reason at its first fault."""

import os
import re
import struct
import sys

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


# The Shell Link format: a 76-byte header, then, as its flags say, the target
# as a list of shell items, the LinkInfo with the local path, and the
# strings (description, relative path, working folder, arguments, icon).
HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON, IS_UNICODE = 0x10, 0x20, 0x40, 0x80
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")
MY_COMPUTER = bytes.fromhex("e04fd020ea3a6910a2d808002b30309d")


def c_string(data, offset, codec):
    if codec == "utf-16-le":
        end = offset
        while data[end : end + 2] != b"\0\0":
            end += 2
        return data[offset:end].decode(codec)
    return data[offset : data.index(b"\0", offset)]


def shell_item_name(item, codepage):
    """The name of one file-system item: the long Unicode name of its
    extension block where there is one, else the short name in the system's
    code page."""
    kind = item[0] & 0x70
    if kind == 0x20:  # a drive, as "C:\"
        return c_string(item, 1, "ansi").decode("ascii").rstrip("\\")
    if kind != 0x30:
        raise Fault(f"the shortcut's target holds a shell item of type {item[0]:#x}")
    short = c_string(item, 12, "ansi")
    extension = 12 + len(short) + 1
    extension += extension % 2
    if extension + 8 <= len(item):
        size, version, signature = struct.unpack_from("<HHI", item, extension)
        if signature == 0xBEEF0004:
            start = {3: 0x14, 7: 0x26, 8: 0x2A, 9: 0x2E}.get(version)
            if start is None:
                raise Fault(f"unknown version {version} of a shell item's extension")
            return c_string(item, extension + start, "utf-16-le")
        # Wine's shell writes the block of Windows XP without its signature.
        if signature == 0 and version == 0:
            name = c_string(item, extension + 0x14, "utf-16-le")
            if size == 0x14 + 2 * (len(name) + 1) + 2:
                return name
    return short.decode(codepage)


def id_list_path(data, codepage):
    parts, offset = [], 0
    while True:
        (size,) = struct.unpack_from("<H", data, offset)
        if size == 0:
            break
        item = data[offset + 2 : offset + size]
        offset += size
        if item[0] == 0x1F:
            if item[2:18] != MY_COMPUTER:
                raise Fault("the shortcut's target does not start at My Computer")
            continue
        parts.append(shell_item_name(item, codepage))
    return "\\".join(parts)


def read_link(path, codepage):
    data = open(path, "rb").read()
    if len(data) < 76 or data[:4] != b"\x4c\0\0\0" or data[4:20] != LINK_CLSID:
        raise Fault(f"{path} is not a Shell Link file")
    (flags,) = struct.unpack_from("<I", data, 20)
    link, offset = {}, 76
    if flags & HAS_ID_LIST:
        (size,) = struct.unpack_from("<H", data, offset)
        link["id_list"] = id_list_path(data[offset + 2 : offset + 2 + size], codepage)
        offset += 2 + size
    if flags & HAS_LINK_INFO:
        info = data[offset:]
        size, header, info_flags, _, base, _, _ = struct.unpack_from("<7I", info)
        if info_flags & 1:  # VolumeIDAndLocalBasePath
            if header >= 0x24:
                (unicode_base,) = struct.unpack_from("<I", info, 28)
                link["local_base_path"] = c_string(info, unicode_base, "utf-16-le")
            else:
                link["local_base_path_ansi"] = c_string(info, base, "ansi")
        offset += size
    codec = "utf-16-le" if flags & IS_UNICODE else "latin-1"
    width = 2 if flags & IS_UNICODE else 1
    for flag, name in (
        (HAS_NAME, "description"),
        (HAS_RELATIVE_PATH, "relative_path"),
        (HAS_WORKING_DIR, "working_dir"),
        (HAS_ARGUMENTS, "arguments"),
        (HAS_ICON, "icon"),
    ):
        if flags & flag:
            (count,) = struct.unpack_from("<H", data, offset)
            offset += 2
            # Wine counts the terminating NUL as well.
            link[name] = data[offset : offset + count * width].decode(codec).rstrip("\0")
            offset += count * width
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
    if "local_base_path" in link:
        require_same_file(prefix, "the shortcut's local path", link["local_base_path"], program)
        targets += 1
    if "local_base_path_ansi" in link:
        # In the code page of the system: a letter it lacks is a '?' there,
        # as on Windows. Under the Russian code page the path is whole.
        ansi = link["local_base_path_ansi"].decode(codepage)
        if "?" not in ansi:
            require_same_file(prefix, "the shortcut's local path", ansi, program)
        elif ansi.casefold() != link.get("id_list", "").encode(codepage, "replace").decode(codepage).casefold():
            raise Fault(f"the shortcut's local path {ansi!r} is not its target {link.get('id_list')!r}")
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


# Wine's registry files write a string's \ and " with a backslash, other
# characters below 32 in octal or as C escapes, and those above 127 as \x
# and up to four hexadecimal digits.
ESCAPES = {"a": "\a", "b": "\b", "t": "\t", "n": "\n", "v": "\v", "f": "\f", "r": "\r", "e": "\x1b"}


def unescape(text):
    def one(match):
        escape = match.group(1)
        if escape.startswith("x"):
            return chr(int(escape[1:], 16))
        if escape[0] in "01234567":
            return chr(int(escape, 8))
        return ESCAPES.get(escape, escape)

    return re.sub(r"\\(x[0-9a-fA-F]{1,4}|[0-7]{1,3}|.)", one, text)


STRING = r'"((?:[^"\\]|\\.)*)"'


def read_key(prefix, key):
    """The values of one key of HKEY_CURRENT_USER, or None without it."""
    values, inside = None, False
    with open(os.path.join(prefix, "user.reg"), encoding="utf-8") as registry:
        for line in registry:
            line = line.rstrip("\n")
            header = re.match(r"\[((?:[^\]\\]|\\.)*)\]", line)
            if header:
                if inside:
                    break
                inside = unescape(header.group(1)).casefold() == key.casefold()
                if inside:
                    values = {}
                continue
            if not inside:
                continue
            value = re.fullmatch(STRING + r"=(.*)", line)
            if not value:
                continue
            name, data = unescape(value.group(1)), value.group(2)
            if re.fullmatch(STRING, data):
                values[name] = unescape(data[1:-1])
            elif data.startswith("dword:"):
                values[name] = int(data[6:], 16)
            else:
                values[name] = data
    return values


def product_version(setup):
    """The ProductVersion string of the setup's version resource."""
    data = open(setup, "rb").read()
    label = "ProductVersion\0".encode("utf-16-le")
    at = data.find(label)
    if at < 0:
        raise Fault(f"{setup} carries no ProductVersion")
    at += len(label)
    at += (-at) % 4
    return c_string(data, at, "utf-16-le")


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
        raise Fault(f"no HKCU\\{UNINSTALL_KEY} in user.reg")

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
    folder = sum(os.path.getsize(os.path.join(install_dir, n)) for n in os.listdir(install_dir))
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


def main(argv):
    try:
        if argv[:1] == ["shortcut"] and len(argv) == 5:
            check_shortcut(*argv[1:])
        elif argv[:1] == ["registry"] and argv[2:3] == ["present"] and len(argv) == 5:
            check_registry_present(argv[1], argv[3], argv[4])
        elif argv[:1] == ["registry"] and argv[2:] == ["absent"]:
            if read_key(argv[1], UNINSTALL_KEY) is not None:
                raise Fault(f"HKCU\\{UNINSTALL_KEY} is still in user.reg")
        elif argv[:1] == ["quiet-uninstall"] and len(argv) == 2:
            values = read_key(argv[1], UNINSTALL_KEY) or {}
            if not values.get("QuietUninstallString"):
                raise Fault("no QuietUninstallString in the uninstall entry")
            sys.stdout.write("\0".join(quoted_command(values["QuietUninstallString"])) + "\0")
        elif argv[:1] == ["account"] and len(argv) == 3:
            check_account(argv[1], argv[2])
        else:
            sys.exit(__doc__)
    except Fault as fault:
        print(f"FAIL: {fault}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main(sys.argv[1:])
