# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that a Linux build runs on the oldest desktop it is made for: every
ELF file in it (program, libraries, plugins) needs no C library version above
the floor, takes no C++ run-time from the system, and needs from the system
only the libraries on the list; whatever else it needs, the tree carries.

Usage: elf_floor.py [--list FILE] [--glibc VERSION] [--depends] PATH...

Each PATH is a folder, a .tar.gz or a .deb (unpacked to a temporary folder),
or one ELF file; each is a tree of its own. Each problem is one line on
standard output, and the exit status is 1. On success a summary follows;
with --depends, standard output holds only the Debian packages the trees
need from the list, as a Depends field's value, and the summary goes to
standard error.

The version needs (.gnu.version_r) are what the loader checks, so they are
what is read, through pyelftools rather than from readelf's text."""
import argparse
import os
import re
import subprocess
import sys
import tempfile

from elftools.common.exceptions import ELFError
from elftools.construct.core import ConstructError
from elftools.elf.dynamic import DynamicSection
from elftools.elf.elffile import ELFFile
from elftools.elf.gnuversions import GNUVerNeedSection, GNUVerSymSection

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_LIST = os.path.normpath(os.path.join(HERE, "..", "packaging", "linux-system-libraries"))
C_LIBRARY_PACKAGE = "libc6"
CXX_RUNTIME = ("libstdc++.so.6", "libgcc_s.so.1")
CXX_VERSION = re.compile(r"^(GLIBCXX|CXXABI|GCC)_")
GLIBC_NUMBERED = re.compile(r"^GLIBC_(\d+(?:\.\d+)*)$")
# Enough symbols to tell what to change, not the whole table.
SHOWN_SYMBOLS = 4


def version_tuple(text):
    """2.28 as (2, 28), so that 2.3 < 2.28 < 2.29; 2.28.0 is 2.28."""
    parts = [int(part) for part in text.split(".")]
    while len(parts) > 1 and parts[-1] == 0:
        parts.pop()
    return tuple(parts)


def version_text(number):
    return ".".join(map(str, number))


def read_list(path):
    """The list's sonames and their Debian packages (its first two columns)."""
    packages = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            if len(fields) < 2:
                raise SystemExit("%s:%d: a soname without its package" % (path, number))
            packages[fields[0]] = fields[1]
    if not packages:
        raise SystemExit("%s: no library listed" % path)
    return packages


class ElfNeeds:
    """What one ELF file asks of the loader."""

    def __init__(self, path):
        self.needed = []
        self.soname = None
        self.interpreter = None
        # (library, version) -> the symbols bound to that version
        self.versions = {}
        with open(path, "rb") as f:
            elf = ELFFile(f)
            dynamic = False
            for segment in elf.iter_segments():
                if segment["p_type"] == "PT_INTERP":
                    self.interpreter = segment.get_interp_name()
                dynamic = dynamic or segment["p_type"] == "PT_DYNAMIC"
            # The version needs are found through the sections.
            if dynamic and elf.num_sections() == 0:
                raise ELFError("no section headers, so its version needs cannot be read")
            by_index = {}
            versym = None
            for section in elf.iter_sections():
                # A debug file's copies of these sections are empty.
                if section["sh_type"] == "SHT_NOBITS":
                    continue
                if isinstance(section, DynamicSection):
                    for tag in section.iter_tags():
                        if tag.entry.d_tag == "DT_NEEDED":
                            self.needed.append(tag.needed)
                        elif tag.entry.d_tag == "DT_SONAME":
                            self.soname = tag.soname
                elif isinstance(section, GNUVerNeedSection):
                    for need, auxiliaries in section.iter_versions():
                        for auxiliary in auxiliaries:
                            key = (need.name, auxiliary.name)
                            by_index[auxiliary["vna_other"]] = key
                            self.versions.setdefault(key, [])
                elif isinstance(section, GNUVerSymSection):
                    versym = section
            if versym is not None:
                for symbol in versym.iter_symbols():
                    index = symbol.entry["ndx"]
                    # Local and global come named; the top bit is "hidden".
                    if isinstance(index, int) and index & 0x7FFF in by_index:
                        self.versions[by_index[index & 0x7FFF]].append(symbol.name)


def is_elf(path):
    try:
        with open(path, "rb") as f:
            return f.read(4) == b"\x7fELF"
    except OSError:
        return False


class Tree:
    """The ELF files under one root, and the names they are carried under."""

    def __init__(self, label, root, archive):
        self.label = label
        self.root = os.path.realpath(root)
        self.archive = archive
        # path -> its ElfNeeds, or the error that kept it from being read
        self.files = {}
        self.carried = set()

    def name(self, path):
        if path == self.root:
            return self.label
        relative = os.path.relpath(path, self.root)
        return "%s:%s" % (self.label, relative) if self.archive else os.path.join(self.label, relative)

    def collect(self):
        if os.path.isfile(self.root):
            candidates = [self.root]
        else:
            candidates = []
            for folder, folders, names in os.walk(self.root):
                folders.sort()
                candidates.extend(os.path.join(folder, name) for name in sorted(names))
        # A symlink only adds a name: the file it points to is read once. One
        # that leaves the tree points at the system, not at what is carried.
        for path in candidates:
            real = os.path.realpath(path)
            if (not os.path.isfile(real) or os.path.commonpath([real, self.root]) != self.root
                    or not is_elf(real)):
                continue
            self.carried.add(os.path.basename(path))
            if real not in self.files:
                try:
                    self.files[real] = ElfNeeds(real)
                except (ELFError, ConstructError, ValueError, OSError) as error:
                    self.files[real] = error
        self.carried.update(needs.soname for needs in self.files.values()
                            if isinstance(needs, ElfNeeds) and needs.soname)


def symbols_text(symbols):
    symbols = sorted(set(symbols))
    if not symbols:
        return ""
    shown = ", ".join(symbols[:SHOWN_SYMBOLS])
    if len(symbols) > SHOWN_SYMBOLS:
        shown += " and %d more" % (len(symbols) - SHOWN_SYMBOLS)
    return " (%s)" % shown


def newest(versions):
    """The newest of each family: GLIBCXX_3.4.30 rather than every GLIBCXX_3.4.x."""
    def key(version):
        return [int(part) if part.isdigit() else part for part in re.split(r"[_.]", version)]
    families = {}
    for version in versions:
        family = version.split("_", 1)[0]
        if family not in families or key(version) > key(families[family]):
            families[family] = version
    return sorted(families.values())


def check_file(tree, path, floor, listed, problems, wanted):
    """Adds the file's problems and the listed libraries it takes from the
    system; returns the highest numbered C library version it needs."""
    name = tree.name(path)
    needs = tree.files[path]
    if not isinstance(needs, ElfNeeds):
        problems.append("%s: an ELF file that cannot be read: %s" % (name, needs))
        return None
    highest = None
    # The C library: one line for each of its libraries asked too much of.
    # An unnumbered version (GLIBC_PRIVATE) is no release's promise.
    above = {}
    for (library, version), symbols in sorted(needs.versions.items()):
        if not version.startswith("GLIBC_"):
            continue
        numbered = GLIBC_NUMBERED.match(version)
        number = version_tuple(numbered.group(1)) if numbered else None
        if number is not None:
            highest = max(highest or number, number)
            if number <= floor:
                continue
        above.setdefault(library, []).append((number is None, number or (), version, symbols))
    for library, versions in sorted(above.items()):
        described = "; ".join(version + symbols_text(symbols) for *_, version, symbols in sorted(versions))
        problems.append("%s: needs %s of %s, above glibc %s" % (name, described, library, version_text(floor)))
    # The C++ run-time: the system's would have to be as new as the build's.
    cxx = {}
    for library in needs.needed:
        if library in CXX_RUNTIME and library not in tree.carried:
            cxx.setdefault(library, [])
    for (library, version) in needs.versions:
        if CXX_VERSION.match(version) and library not in tree.carried:
            cxx.setdefault(library, []).append(version)
    for library, versions in sorted(cxx.items()):
        problems.append("%s: takes the C++ run-time %s from the system%s"
                        % (name, library, " (%s)" % ", ".join(newest(versions)) if versions else ""))
    # Every other library, and the loader, carried or listed.
    asked = dict.fromkeys(needs.needed)
    if needs.interpreter is not None:
        asked.setdefault(os.path.basename(needs.interpreter), "its loader " + needs.interpreter)
    for library, described in asked.items():
        if library in tree.carried or library in cxx:
            continue
        if library in listed:
            wanted.add(library)
        else:
            problems.append("%s: needs %s, neither carried nor on the list" % (name, described or library))
    return highest


def unpack(path, work):
    folder = tempfile.mkdtemp(dir=work)
    if path.endswith(".deb"):
        command = ["dpkg-deb", "-x", path, folder]
    else:
        command = ["tar", "-xzf", path, "-C", folder]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("%s: cannot unpack: %s" % (path, result.stderr.strip()))
    return folder


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--list", default=DEFAULT_LIST,
                        help="the system libraries a tree may need (default: %(default)s)")
    parser.add_argument("--glibc", default="2.28", help="the newest C library allowed (default: %(default)s)")
    parser.add_argument("--depends", action="store_true",
                        help="print the Debian packages of the listed libraries the trees need")
    parser.add_argument("paths", nargs="+", metavar="PATH")
    arguments = parser.parse_args()
    if not re.fullmatch(r"\d+(\.\d+)*", arguments.glibc):
        parser.error("--glibc takes a version such as 2.28")
    floor = version_tuple(arguments.glibc)
    listed = read_list(arguments.list)

    problems = []
    wanted = set()
    highest = None
    read = 0
    with tempfile.TemporaryDirectory() as work:
        for path in arguments.paths:
            if not os.path.exists(path):
                problems.append("%s: no such file or folder" % path)
                continue
            if os.path.isfile(path) and path.endswith((".deb", ".tar.gz", ".tgz")):
                tree = Tree(path, unpack(path, work), archive=True)
            else:
                tree = Tree(path.rstrip("/") or "/", path, archive=False)
            tree.collect()
            # A wrong path must not pass for a clean tree.
            if not tree.files:
                problems.append("%s: no ELF file in it" % path)
                continue
            for file in tree.files:
                number = check_file(tree, file, floor, listed, problems, wanted)
                if number is not None:
                    highest = max(highest or number, number)
            read += len(tree.files)

    for problem in problems:
        print(problem)
    if problems:
        print("%d problems in %d ELF files" % (len(problems), read), file=sys.stderr)
        return 1
    summary = "%d ELF files read; the highest C library version needed: %s, at most glibc %s allowed" % (
        read, "GLIBC_" + version_text(highest) if highest else "none", version_text(floor))
    if arguments.depends:
        depends = {"%s (>= %s)" % (listed[library], version_text(floor))
                   if listed[library] == C_LIBRARY_PACKAGE else listed[library] for library in wanted}
        print(", ".join(sorted(depends)))
        print(summary, file=sys.stderr)
    else:
        print(summary)
    return 0


if __name__ == "__main__":
    sys.exit(main())
