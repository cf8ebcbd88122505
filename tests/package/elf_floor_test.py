# SPDX-License-Identifier: GPL-3.0-or-later
"""elf_floor.py on trees of tiny ELF files made here with the machine's
compilers: each case lays out one or more trees (as folders, .tar.gz or
.deb), runs the check, and expects exactly the problems it names, or a pass
with the files read, the highest C library version and the Depends value.

Anything linked normally on this machine needs its new C library, so the
passing files are built without the start files and pin each symbol to an
old version; the system libraries they need, apart from the C library, are
stand-ins built here with the real sonames.

Usage: elf_floor_test.py [CC [CXX]]"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "scripts", "elf_floor.py")
LIST = os.path.join(HERE, "..", "..", "packaging", "linux-system-libraries")

SHARED = ["-shared", "-fPIC", "-nostdlib", "-Wl,--no-as-needed"]

# Stand-ins for libraries outside the trees: name -> its soname, if any.
STAND_INS = {
    "libz.so.1": "libz.so.1",
    "libpng16.so.16": "libpng16.so.16",
    "libnamed.so.2": "libnamed.so.2",
    "libplain.so.1": None,
    "libstdc++.so.6": "libstdc++.so.6",
    "libgcc_s.so.1": "libgcc_s.so.1",
}

OLD_MATH = r'''
__asm__(".symver exp,exp@GLIBC_2.2.5");
__asm__(".symver puts,puts@GLIBC_2.2.5");
double exp(double);
int puts(const char *);
double f(double x) { puts("f"); return exp(x); }
'''

# name -> (compiler, source, suffix, arguments after the source)
FIXTURES = {
    # Only old versions of listed libraries: libm, libc and zlib.
    "old.so": ("cc", OLD_MATH, ".c", SHARED + ["-lm", "-lc", "@libz.so.1"]),
    # A program (with its loader) that needs only puts@GLIBC_2.2.5.
    "program": ("cc", r'''
__asm__(".symver puts,puts@GLIBC_2.2.5");
int puts(const char *);
void _start(void) { puts("program"); for (;;) ; }
''', ".c", ["-nostdlib", "-nostartfiles", "-Wl,--no-as-needed", "-lc"]),
    # exp as this machine links it: GLIBC_2.29.
    "exp.so": ("cc", r'''
double exp(double);
double f(double x) { return exp(x); }
''', ".c", SHARED + ["-lm"]),
    # GLIBC_2.3, which a comparison of strings would put above 2.28.
    "ctype.so": ("cc", r'''
__asm__(".symver __ctype_b_loc,__ctype_b_loc@GLIBC_2.3");
const unsigned short **__ctype_b_loc(void);
int f(int c) { return (*__ctype_b_loc())[c]; }
''', ".c", SHARED + ["-lc"]),
    # The loader's private symbols.
    "private.so": ("cc", r'''
extern char **_dl_argv;
__asm__(".symver _dl_argv,_dl_argv@GLIBC_PRIVATE");
char *f(void) { return _dl_argv[0]; }
''', ".c", SHARED + ["/lib64/ld-linux-x86-64.so.2"]),
    # C++ linked as usual, against the system's libstdc++ and libgcc_s.
    "cxx.so": ("c++", r'''
#include <string>
std::string f(const char *s) { return std::string(s) + "f"; }
''', ".cc", ["-shared", "-fPIC"]),
    # libstdc++ needed, though no symbol of it is: no version says so.
    "bare-cxx.so": ("cc", "int f(void) { return 0; }\n", ".c", SHARED + ["@libstdc++.so.6"]),
    "png.so": ("cc", "int f(void) { return 0; }\n", ".c", SHARED + ["@libpng16.so.16"]),
    # A library with a soname, and one known only by its file name.
    "needs-named.so": ("cc", "int f(void) { return 0; }\n", ".c", SHARED + ["@libnamed.so.2"]),
    "needs-plain.so": ("cc", "int f(void) { return 0; }\n", ".c",
                       SHARED + ["-L@", "-l:libplain.so.1"]),
}

# What a tree holds: path in the tree -> a fixture's or stand-in's name,
# ("link", target) for a symlink, or ("text", contents) for a plain file.
# Each case: its name, its trees, more arguments, the forms its trees are
# tried in, and what must come out: the problems (patterns, each matching
# one line), or the files
# read, the highest version and (with --depends) the Depends value. In a
# pattern {tree0} stands for the first tree as given, {in0} for what names
# the files in it; {tree1} and {in1} for the second.
CASES = [
    dict(name="old versions of listed libraries pass",
         trees=[{"marks": "program", "lib/libold.so": "old.so"}], args=["--depends"],
         forms=("folder", "tar.gz", "deb"),
         read=2, highest="GLIBC_2.2.5", depends="libc6 (>= 2.28), zlib1g"),
    dict(name="the floor given is the one in Depends",
         trees=[{"marks": "program"}], args=["--depends", "--glibc", "2.17"],
         read=1, highest="GLIBC_2.2.5", depends="libc6 (>= 2.17)"),
    dict(name="exp as this machine links it needs GLIBC_2.29",
         trees=[{"lib/libexp.so": "exp.so"}], forms=("folder", "tar.gz", "deb"),
         problems=[r"{in0}lib/libexp\.so: needs GLIBC_2\.29 \(exp\) of libm\.so\.6, above glibc 2\.28"]),
    dict(name="exp passes with the floor at 2.29",
         trees=[{"lib/libexp.so": "exp.so"}], args=["--glibc", "2.29"],
         read=1, highest="GLIBC_2.29"),
    dict(name="GLIBC_2.3 is below 2.28",
         trees=[{"libctype.so": "ctype.so"}], read=1, highest="GLIBC_2.3"),
    dict(name="GLIBC_2.3 is above 2.2.5",
         trees=[{"libctype.so": "ctype.so"}], args=["--glibc", "2.2.5"],
         problems=[r"{in0}libctype\.so: needs GLIBC_2\.3 \(__ctype_b_loc\) of libc\.so\.6, above glibc 2\.2\.5"]),
    dict(name="GLIBC_PRIVATE is no release's",
         trees=[{"libprivate.so": "private.so"}],
         problems=[r"{in0}libprivate\.so: needs GLIBC_PRIVATE \(_dl_argv\) of ld-linux-x86-64\.so\.2, "
                   r"above glibc 2\.28"]),
    dict(name="C++ with the system's run-time",
         trees=[{"libcxx.so": "cxx.so"}],
         problems=[r"{in0}libcxx\.so: takes the C\+\+ run-time libstdc\+\+\.so\.6 from the system "
                   r"\(CXXABI_1\.3(\.\d+)?, GLIBCXX_3\.4(\.\d+)?\)",
                   r"{in0}libcxx\.so: takes the C\+\+ run-time libgcc_s\.so\.1 from the system \(GCC_[\d.]+\)"]),
    dict(name="the C++ run-time needed with no version of it",
         trees=[{"libbare.so": "bare-cxx.so"}],
         problems=[r"{in0}libbare\.so: takes the C\+\+ run-time libstdc\+\+\.so\.6 from the system"]),
    dict(name="C++ with the run-time carried",
         trees=[{"libcxx.so": "cxx.so", "lib/libstdc++.so.6": "libstdc++.so.6",
                 "lib/libgcc_s.so.1": "libgcc_s.so.1"}], args=["--depends"],
         read=3, highest="GLIBC_2.2.5", depends="libc6 (>= 2.28)"),
    dict(name="a library neither carried nor listed",
         trees=[{"lib/libpng-user.so": "png.so"}],
         problems=[r"{in0}lib/libpng-user\.so: needs libpng16\.so\.16, neither carried nor on the list"]),
    dict(name="the list is read: a row added",
         trees=[{"lib/libpng-user.so": "png.so"}], args=["--depends", "--list", "@with-png"],
         read=1, highest=None, depends="libpng16-16"),
    dict(name="the list is read: a row taken away",
         trees=[{"lib/libold.so": "old.so"}], args=["--list", "@c-only"],
         problems=[r"{in0}lib/libold\.so: needs libz\.so\.1, neither carried nor on the list"]),
    dict(name="the loader is a need too",
         trees=[{"marks": "program"}], args=["--list", "@c-only"],
         problems=[r"{in0}marks: needs its loader /lib64/ld-linux-x86-64\.so\.2, neither carried nor on the list"]),
    dict(name="carried under its file name",
         trees=[{"marks.so": "needs-plain.so", "lib/libplain.so.1": "libplain.so.1"}],
         read=2, highest=None),
    dict(name="carried under a symlink's name",
         trees=[{"marks.so": "needs-plain.so", "lib/libplain.so.1.0": "libplain.so.1",
                 "lib/libplain.so.1": ("link", "libplain.so.1.0")}],
         read=2, highest=None),
    dict(name="carried under its soname",
         trees=[{"marks.so": "needs-named.so", "lib/libnamed-2.0.so": "libnamed.so.2"}],
         read=2, highest=None),
    dict(name="carried under another name",
         trees=[{"marks.so": "needs-plain.so", "lib/libplain-1.so": "libplain.so.1"}],
         problems=[r"{in0}marks\.so: needs libplain\.so\.1, neither carried nor on the list"]),
    dict(name="a symlink out of the tree carries nothing",
         trees=[{"marks.so": "needs-plain.so", "lib/libplain.so.1": ("link", "@libplain.so.1")}],
         problems=[r"{in0}marks\.so: needs libplain\.so\.1, neither carried nor on the list"]),
    dict(name="carried in another tree is not carried",
         trees=[{"marks.so": "needs-plain.so"}, {"lib/libplain.so.1": "libplain.so.1"}],
         problems=[r"{in0}marks\.so: needs libplain\.so\.1, neither carried nor on the list"]),
    dict(name="a file and its symlinks are read once",
         trees=[{"lib/libexp.so.1.0": "exp.so", "lib/libexp.so.1": ("link", "libexp.so.1.0"),
                 "lib/libexp.so": ("link", "libexp.so.1")}],
         problems=[r"{in0}lib/libexp\.so\.1\.0: needs GLIBC_2\.29 \(exp\) of libm\.so\.6, above glibc 2\.28"]),
    dict(name="ELF files are found by their magic, not their names",
         trees=[{"share/data.bin": "exp.so", "lib/libnot.so": ("text", "not an ELF file\n"),
                 "marks": "program"}],
         problems=[r"{in0}share/data\.bin: needs GLIBC_2\.29 \(exp\) of libm\.so\.6, above glibc 2\.28"]),
    dict(name="every problem of every tree",
         trees=[{"marks": "program", "lib/libexp.so": "exp.so"}, {"libcxx.so": "cxx.so"}],
         problems=[r"{in0}lib/libexp\.so: needs GLIBC_2\.29 \(exp\) of libm\.so\.6, above glibc 2\.28",
                   r"{in1}libcxx\.so: takes the C\+\+ run-time libstdc\+\+\.so\.6 from the system .*",
                   r"{in1}libcxx\.so: takes the C\+\+ run-time libgcc_s\.so\.1 from the system .*"]),
    dict(name="a truncated ELF file",
         trees=[{"marks": ("text", "\x7fELF\x02\x01\x01")}],
         problems=[r"{in0}marks: an ELF file that cannot be read: .*"]),
    dict(name="a tree without ELF files does not pass",
         trees=[{"README.txt": ("text", "marks\n")}],
         problems=[r"{tree0}: no ELF file in it"]),
]

# Lists other than the real one, made from it.
LISTS = {
    "c-only": lambda real: "# the C library alone\nlibc.so.6 libc6\nlibm.so.6 libc6 -\n",
    "with-png": lambda real: real + "libpng16.so.16  libpng16-16  libpng-dev\n",
}


def run(command, **keywords):
    result = subprocess.run(command, capture_output=True, text=True, **keywords)
    if result.returncode != 0:
        sys.exit("FAIL: %s: %s%s" % (" ".join(command), result.stdout, result.stderr))
    return result


def in_system(argument, system):
    """@NAME is a stand-in's file, -L@ the folder they are in."""
    if argument == "-L@":
        return "-L" + system
    return os.path.join(system, argument[1:]) if argument.startswith("@") else argument


def build(work, cc, cxx):
    """The stand-ins in work/system, the fixtures in work/built."""
    system = os.path.join(work, "system")
    built = os.path.join(work, "built")
    os.makedirs(system)
    os.makedirs(built)
    stub = os.path.join(work, "stub.c")
    with open(stub, "w") as f:
        f.write("int stand_in(void) { return 0; }\n")
    for name, soname in STAND_INS.items():
        run([cc] + SHARED + (["-Wl,-soname," + soname] if soname else []) + ["-o", os.path.join(system, name), stub])
    for name, (compiler, source, suffix, arguments) in FIXTURES.items():
        path = os.path.join(work, name + suffix)
        with open(path, "w") as f:
            f.write(source)
        run([cc if compiler == "cc" else cxx, path, "-o", os.path.join(built, name)]
            + [in_system(argument, system) for argument in arguments])
    with open(LIST, encoding="utf-8") as f:
        real = f.read()
    lists = {}
    for name, make in LISTS.items():
        lists[name] = os.path.join(work, name + ".list")
        with open(lists[name], "w", encoding="utf-8") as f:
            f.write(make(real))
    return system, built, lists


def lay_out(folder, tree, system, built):
    for path, source in tree.items():
        target = os.path.join(folder, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if isinstance(source, tuple) and source[0] == "link":
            link = source[1]
            os.symlink(os.path.join(system, link[1:]) if link.startswith("@") else link, target)
        elif isinstance(source, tuple):
            with open(target, "w", encoding="latin-1") as f:
                f.write(source[1])
        else:
            shutil.copy(os.path.join(system if source in STAND_INS else built, source), target)


def pack(folder, form):
    """The tree as the check is given it, and how its files are named."""
    if form == "folder":
        return folder, folder + "/"
    if form == "tar.gz":
        archive = folder + ".tar.gz"
        run(["tar", "-czf", archive, "-C", folder, "."])
        return archive, archive + ":"
    control = os.path.join(folder, "DEBIAN")
    os.makedirs(control)
    with open(os.path.join(control, "control"), "w") as f:
        f.write("Package: fixture\nVersion: 1\nArchitecture: amd64\n"
                "Maintainer: nobody <nobody@localhost>\nDescription: fixture\n")
    archive = folder + ".deb"
    run(["dpkg-deb", "--root-owner-group", "-b", folder, archive])
    return archive, archive + ":"


def try_case(case, form, work, system, built, lists):
    """The case's failures, as lines."""
    given, prefixes = [], []
    for number, tree in enumerate(case["trees"]):
        folder = os.path.join(work, "tree%d" % number)
        lay_out(folder, tree, system, built)
        path, prefix = pack(folder, form)
        given.append(path)
        prefixes.append(prefix)
    arguments = [lists[argument[1:]] if argument.startswith("@") else argument for argument in case.get("args", [])]
    result = subprocess.run(["/usr/bin/python3", CHECK] + arguments + given, capture_output=True, text=True)
    said = "\n    stdout: %s\n    stderr: %s" % (result.stdout.strip(), result.stderr.strip())
    lines = result.stdout.splitlines()
    if "problems" in case:
        if result.returncode != 1:
            return ["exit status %d, not 1%s" % (result.returncode, said)]
        names = {}
        for number, (path, prefix) in enumerate(zip(given, prefixes)):
            names["tree%d" % number] = re.escape(path)
            names["in%d" % number] = re.escape(prefix)
        patterns = [re.compile(pattern.format(**names) + "$")
                    for pattern in case["problems"]]
        failures = ["no line matches %s%s" % (pattern.pattern, said)
                    for pattern in patterns if not any(pattern.match(line) for line in lines)]
        failures += ["a problem not expected: %s" % line
                     for line in lines if not any(pattern.match(line) for pattern in patterns)]
        if len(lines) != len(patterns):
            failures.append("%d problems, not %d%s" % (len(lines), len(patterns), said))
        return failures
    if result.returncode != 0:
        return ["exit status %d, not 0%s" % (result.returncode, said)]
    summary = result.stderr if "depends" in case else result.stdout
    expected = "%d ELF files read; the highest C library version needed: %s, at most glibc " % (
        case["read"], case["highest"] or "none")
    failures = [] if summary.startswith(expected) else ["summary %r, not %r..." % (summary, expected)]
    if "depends" in case and result.stdout != case["depends"] + "\n":
        failures.append("Depends %r, not %r" % (result.stdout, case["depends"]))
    return failures


def main():
    cc = sys.argv[1] if len(sys.argv) > 1 else "cc"
    cxx = sys.argv[2] if len(sys.argv) > 2 else "c++"
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        system, built, lists = build(work, cc, cxx)
        for case in CASES:
            for form in case.get("forms", ("folder",)):
                place = os.path.join(work, "case")
                os.makedirs(place)
                failures = try_case(case, form, place, system, built, lists)
                shutil.rmtree(place)
                title = "%s (%s)" % (case["name"], form)
                if failures:
                    failed += 1
                    print("FAIL: %s" % title)
                    for failure in failures:
                        print("    " + failure)
                else:
                    print("PASS: %s" % title)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
