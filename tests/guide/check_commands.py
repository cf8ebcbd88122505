# SPDX-License-Identifier: GPL-3.0-or-later
"""Holds the Linux folders' commands in the papers against the archives the
build makes.

Usage: check_commands.py SOURCE_ROOT [MARKDOWN...]
(README.md and docs/guide/guide.ru.md by default)

Each archive unpacks to a folder of its own name (CPack's top folder, and
portable-build.sh's; tests/package/check.sh unpacks both by that name). So:

- every Linux archive the text names is one the build makes;
- every archive it names has a block of commands that unpacks it;
- in such a block, the paths after `tar ... ARCHIVE` go into ARCHIVE's own
  folder, not another form's;
- every folder path in the text's code is one some archive unpacks to.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_guide import fenced_blocks  # noqa: E402

ARCHIVE = re.compile(r"\bmarks-\d[\w.]*-linux-[\w.-]+?\.tar\.gz\b")
FOLDER = re.compile(r"\b(marks-\d[\w.]*-linux-[\w-]+)/")
UNPACK = re.compile(r"\btar\b[^\n]*?(" + ARCHIVE.pattern + ")")


def archives(root):
    """The Linux archives the build makes, read from its CMake files."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        version = re.search(r"project\(marks VERSION ([0-9.]+)", f.read()).group(1)
    with open(os.path.join(root, "packaging/CMakeLists.txt"), encoding="utf-8") as f:
        packaging = f.read()
    if not re.search(r"set\(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON\)", packaging):
        sys.exit("FAIL: the tarball has no folder of its own name (CPACK_INCLUDE_TOPLEVEL_DIRECTORY)")
    names = re.findall(r"set\(CPACK_PACKAGE_FILE_NAME (\S+)\)", packaging)
    if not names:
        sys.exit("FAIL: packaging/CMakeLists.txt names no tarball")
    return {name.replace("${PROJECT_VERSION}", version).replace("${CMAKE_SYSTEM_PROCESSOR}", "x86_64")
            + ".tar.gz" for name in names}


def check(path, made):
    """What is wrong with the commands of one Markdown file."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    name = os.path.basename(path)
    wrong = []
    stems = {archive[:-len(".tar.gz")] for archive in made}
    named = set(ARCHIVE.findall(text))
    for archive in sorted(named - made):
        wrong.append("%s names %s, which the build does not make" % (name, archive))

    unpacked = set()
    for _, body in fenced_blocks(text):
        archive = None
        for line in body:
            unpack = UNPACK.search(line)
            if unpack:
                archive = unpack.group(1)
                unpacked.add(archive)
            for folder in FOLDER.findall(line):
                if archive and folder != archive[:-len(".tar.gz")]:
                    wrong.append("%s: %r goes into %s/, but the block unpacks %s"
                                 % (name, line.strip(), folder, archive))
    for archive in sorted(named & made - unpacked):
        wrong.append("%s: no block of commands unpacks %s" % (name, archive))

    code = [line for _, body in fenced_blocks(text) for line in body]
    code += re.findall(r"`([^`\n]+)`", text)
    for folder in sorted({folder for line in code for folder in FOLDER.findall(line)} - stems):
        wrong.append("%s: no archive unpacks to %s/, which its commands name" % (name, folder))
    return wrong


def main():
    root = sys.argv[1]
    files = sys.argv[2:] or [os.path.join(root, "README.md"), os.path.join(root, "docs/guide/guide.ru.md")]
    made = archives(root)
    wrong = []
    for path in files:
        wrong += check(path, made)
    for message in wrong:
        print("FAIL: " + message)
    if wrong:
        sys.exit(1)
    print("PASS: the folders' commands in %s name each archive's own folder (%s)"
          % (", ".join(os.path.basename(p) for p in files), ", ".join(sorted(made))))


if __name__ == "__main__":
    main()
