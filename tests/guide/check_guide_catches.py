# SPDX-License-Identifier: GPL-3.0-or-later
"""The guide's checks fail on papers that lost what they must hold: each case
damages a copy of the built guide in one way and expects check_guide.py to
name that damage, or a copy of README.md or the guide's source and expects
check_commands.py to; the undamaged copies pass.

Usage: check_guide_catches.py GUIDE_DIR SHOTS_DIR SOURCE_ROOT"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SECTION = re.compile(r'(<h2 id="troubleshooting">.*?)(<h2 |\Z)', re.S)


def in_section(old, new):
    """Replaces `old` by `new` in the troubleshooting section only."""
    def change(page):
        match = SECTION.search(page)
        return page[:match.start(1)] + match.group(1).replace(old, new) + page[match.end(1):]
    return change


def everywhere(old, new):
    return lambda page: page.replace(old, new)


BLOCK = re.compile(r'<pre><code class="language-(\w+)">(.*?)\n</code></pre>', re.S)


def first_block(replacement):
    """Replaces the page's first command block."""
    return lambda page: BLOCK.sub(replacement, page, count=1)


def swap_picture(folder):
    first, second = sorted(os.listdir(os.path.join(folder, "images")))[:2]
    shutil.copyfile(os.path.join(folder, "images", second), os.path.join(folder, "images", first))


def drop_picture(folder):
    os.remove(os.path.join(folder, "images", sorted(os.listdir(os.path.join(folder, "images")))[0]))


# What is damaged, how, and what the check must then say.
CASES = [
    ("a file error's number", in_section("I/O error 112.", "I/O error 113."), None,
     "lacks 'I/O error 112.'"),
    ("an error table's message", in_section("Invalid filename.", "Invalid file name."), None,
     "lacks 'Invalid filename.'"),
    ("a message kept elsewhere in the guide but not among the messages",
     in_section("Сначала вы должны рассчитать", "Сначала рассчитайте"), None,
     "lacks 'Сначала вы должны рассчитать средний балл каждого студента.'"),
    ("a message with a name filled in, its words changed",
     in_section("Не удалось сохранить документ в файл", "Не удалось записать документ в файл"),
     None, "lacks 'Не удалось сохранить документ в файл «%1».'"),
    ("the workbook module's message, its words changed",
     in_section("собран для другой версии программы", "от другой версии программы"), None,
     "lacks 'Модуль записи таблиц «%1» собран для другой версии программы."),
    ("the conversion error", in_section("is not a valid floating point value", "is not a number"),
     None, "lacks \"'%s' is not a valid floating point value.\""),
    ("a button's caption, its spelling corrected",
     everywhere("Расчитать средний бал по каждому району", "Рассчитать средний балл по каждому району"),
     None, "never shows the program's text 'Расчитать средний бал по каждому району'"),
    ("the table of contents", everywhere('<div class="toc">', '<div class="contents">'), None,
     "no table of contents"),
    ("a picture replaced by another", None, swap_picture, "is not the picture the screenshot run took"),
    ("a picture missing", None, drop_picture, "which is not beside it"),
    ("a fence Python-Markdown did not take, as inside a list: inline code, its language word first",
     first_block(lambda m: "<p><code>%s\n  %s</code></p>" % (m.group(1), m.group(2))), None,
     "shows the language word of a code block"),
    ("a block with its language word on its first line",
     first_block(lambda m: "<pre><code>%s\n%s\n</code></pre>" % (m.group(1), m.group(2))), None,
     "shows the language word of a code block"),
    ("a command block gone", first_block(""), None, "is not on the page as a block of its own lines"),
]

# The papers' commands: which file, what is changed in it, and what
# check_commands.py must then say.
README = "README.md"
GUIDE = "docs/guide/guide.ru.md"
PORTABLE_FOLDER = "~/.local/opt/marks-1.0-linux-x86_64-portable/add-to-menu.sh"
SOURCE_CASES = [
    ("the portable folder's commands going into the other folder", GUIDE,
     PORTABLE_FOLDER, "~/.local/opt/marks-1.0-linux-x86_64/add-to-menu.sh",
     "goes into marks-1.0-linux-x86_64/, but the block unpacks marks-1.0-linux-x86_64-portable.tar.gz"),
    ("a folder named that no archive unpacks to", README,
     "LC_NUMERIC=ru_RU.UTF-8 ~/.local/opt/marks-1.0-linux-x86_64-portable/marks",
     "LC_NUMERIC=ru_RU.UTF-8 ~/.local/opt/marks-1.0-linux-x86_64-bundled/marks",
     "no archive unpacks to marks-1.0-linux-x86_64-bundled/"),
    ("an archive the build does not make", README,
     "`marks-1.0-linux-x86_64.tar.gz` is the same folder",
     "`marks-1.0-linux-x86_64-bundled.tar.gz` is the same folder",
     "names marks-1.0-linux-x86_64-bundled.tar.gz, which the build does not make"),
    ("a form offered without the commands that unpack it", GUIDE,
     "tar -xzf marks-1.0-linux-x86_64.tar.gz -C ~/.local/opt", "",
     "no block of commands unpacks marks-1.0-linux-x86_64.tar.gz"),
]


def check(folder, shots, root):
    return subprocess.run([sys.executable, os.path.join(HERE, "check_guide.py"), folder, shots, root],
                          capture_output=True, text=True)


def check_commands(root, *files):
    return subprocess.run([sys.executable, os.path.join(HERE, "check_commands.py"), root, *files],
                          capture_output=True, text=True)


def source_cases(root, work):
    """The commands' check against damaged copies of the papers; the number
    of cases not caught."""
    failures = 0
    result = check_commands(root)
    if result.returncode != 0:
        print(result.stdout)
        sys.exit("FAIL: the undamaged papers do not pass check_commands.py")
    for number, (name, paper, old, new, expected) in enumerate(SOURCE_CASES):
        with open(os.path.join(root, paper), encoding="utf-8") as f:
            text = f.read()
        if old not in text:
            print("FAIL: %s: %s has nothing this case could damage" % (name, paper))
            failures += 1
            continue
        copy = os.path.join(work, "paper%d-%s" % (number, os.path.basename(paper)))
        with open(copy, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))
        result = check_commands(root, copy)
        if result.returncode == 0 or expected not in result.stdout:
            print("FAIL: %s: the check said\n%s" % (name, result.stdout))
            failures += 1
        else:
            print("PASS: %s is caught" % name)
    return failures


def main():
    guide, shots, root = sys.argv[1:4]
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        intact = os.path.join(work, "intact")
        shutil.copytree(guide, intact)
        result = check(intact, shots, root)
        if result.returncode != 0:
            print(result.stdout)
            sys.exit("FAIL: the undamaged guide does not pass")
        for number, (name, page_change, folder_change, expected) in enumerate(CASES):
            folder = os.path.join(work, "case%d" % number)
            shutil.copytree(guide, folder)
            index = os.path.join(folder, "index.html")
            if page_change:
                with open(index, encoding="utf-8") as f:
                    page = f.read()
                damaged = page_change(page)
                if damaged == page:
                    print("FAIL: %s: the guide has nothing this case could damage" % name)
                    failures += 1
                    continue
                with open(index, "w", encoding="utf-8") as f:
                    f.write(damaged)
            if folder_change:
                folder_change(folder)
            result = check(folder, shots, root)
            if result.returncode == 0 or expected not in result.stdout:
                print("FAIL: %s: the check said\n%s" % (name, result.stdout))
                failures += 1
            else:
                print("PASS: %s is caught" % name)
        failures += source_cases(root, work)
    if failures:
        sys.exit("%d case(s) not caught" % failures)


if __name__ == "__main__":
    main()
