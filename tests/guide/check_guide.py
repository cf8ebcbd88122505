# SPDX-License-Identifier: GPL-3.0-or-later
"""Holds the built guide against the program it describes.

Usage: check_guide.py GUIDE_DIR SHOTS_DIR SOURCE_ROOT

- Every picture the page shows is in GUIDE_DIR and is, byte for byte, one
  the screenshot run took (SHOTS_DIR/shots.txt); the page has its table of
  contents.
- Every message the program can show is in the section «Сообщения программы
  и что делать»: the file errors' table and the error codes the file layer
  gives, the core's messages, the arithmetic's, the error box's own, and
  every text the windows hand to a message box, a question or a tool tip,
  each read from the sources. A text with a number or a name filled in
  (%1, %d, %s) matches whatever the guide shows in its place.
- Every other Russian text of the windows (captions, menu commands, dialog
  titles, file types) appears somewhere in the guide, as the program spells it.
- Every fenced block of commands in the guide's source is on the page as a
  block of exactly those lines, and no code on the page begins with a
  language word: a fence Python-Markdown did not take (one inside a list,
  say) comes out as inline code that starts with it, and copied, fails.
"""
import hashlib
import html.parser
import os
import re
import sys

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


class PageText(html.parser.HTMLParser):
    """The page's text, the troubleshooting section's apart, and its pictures."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.text = []
        self.section = []
        self.pictures = []
        self.in_section = False
        self.heading = None
        self.toc = False
        # Each <code>'s text, and whether it stands in a <pre>.
        self.codes = []
        self.in_pre = False
        self.code = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "img":
            self.pictures.append(attrs.get("src", ""))
        if tag == "div" and "toc" in (attrs.get("class") or "").split():
            self.toc = True
        if tag == "h2":
            self.in_section = attrs.get("id") == "troubleshooting"
        if tag == "pre":
            self.in_pre = True
        if tag == "code":
            self.code = []
        # Cells and paragraphs end a text: no match runs across them.
        if tag in ("td", "th", "p", "li", "h1", "h2", "h3", "br"):
            self.add("\n")

    def handle_endtag(self, tag):
        if tag == "pre":
            self.in_pre = False
        if tag == "code" and self.code is not None:
            self.codes.append(("".join(self.code), self.in_pre))
            self.code = None

    def handle_data(self, data):
        self.add(data)
        if self.code is not None:
            self.code.append(data)

    def add(self, data):
        self.text.append(data)
        if self.in_section:
            self.section.append(data)


def words(text):
    return re.sub(r"\s+", " ", text)


def c_strings(fragment):
    """The C++ string literals of a fragment, adjacent ones joined, with
    their escapes undone."""
    pieces = re.findall(r'(?:u8)?"((?:[^"\\]|\\.)*)"', fragment)
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)),
                  "".join(pieces))


def pattern(template):
    """A regular expression for a message whose %1, %d or %s stands for
    whatever the program fills in; whitespace matches any whitespace."""
    def literal(part):
        return r"\s+".join(re.escape(word) for word in part.split(" "))
    return ".+?".join(literal(part) for part in re.split(r"%[0-9ds]", words(template).strip()))


def shown(template, text):
    return re.search(pattern(template), text, re.S) is not None


def box_text(message):
    """What the error box shows: a full stop after a message that ends in a
    byte above it."""
    return message + "." if message and message[-1] > "." else message


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return f.read()


def balanced(source, start):
    """The text from `start`, just after an opening parenthesis, up to its
    closing one."""
    depth = 1
    position = start
    while depth and position < len(source):
        if source[position] == '"':
            position = source.index('"', position + 1)
            while source[position - 1] == "\\":
                position = source.index('"', position + 1)
        elif source[position] == "(":
            depth += 1
        elif source[position] == ")":
            depth -= 1
        position += 1
    return source[start:position - 1]


def literals(fragment):
    return [c_strings(m) for m in re.findall(r'QStringLiteral\(((?:\s*"(?:[^"\\]|\\.)*")+)\s*\)',
                                             fragment)]


CYRILLIC = re.compile("[\u0400-\u04ff]")


def message_texts(root):
    """Each message with where it comes from, read from the sources."""
    messages = []

    def add(where, text):
        messages.append((where, text))

    # The file errors: the table of EInOutError and the codes the file layer maps to.
    errors = read(root, "src/core/files/EInOutError.cpp")
    named = dict((int(code), text) for code, text in
                 re.findall(r'case (\d+):\s*return "([^"]+)";', errors))
    if not named or '"I/O error "' not in errors:
        fail("the error table of EInOutError.cpp was not found")
    for text in named.values():
        add("EInOutError", box_text(text))
    codes = read(root, "src/core/files/IoErrorCode.h")
    for name, code in re.findall(r"static constexpr int (k\w+) = (\d+);", codes):
        if name != "kOtherBase" and int(code) not in named:
            add("IoErrorCode::" + name, box_text("I/O error " + code))

    # The core's own messages: every Windows-1251 literal, but the table's
    # headings and the towns' names, which are no messages.
    found_core = False
    for folder, _, files in os.walk(os.path.join(root, "src/core")):
        for name in sorted(files):
            if not name.endswith(".cpp") or name in ("StudentTable.cpp", "TownTable.cpp"):
                continue
            path = os.path.join(folder, name)
            source = read(root, os.path.relpath(path, root))
            for constant, body in re.findall(r"constexpr Cp1251Literal (k\w+)\{((?:\s*u8\"(?:[^\"\\]|\\.)*\")+)\s*\}",
                                             source):
                if constant.endswith("Heading"):
                    continue
                text = c_strings(body).strip()
                found_core = True
                # An exception's whole message reaches the error box.
                add(name + ":" + constant, box_text(text) if constant == "kMessage" else text)
            # The English messages thrown with a literal text.
            for kind, body in re.findall(r'throw (E[A-Z]\w+)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\)',
                                         source):
                add(name + ":" + kind, box_text(c_strings(body)))
    if not found_core:
        fail("no Windows-1251 message was found in src/core")

    # The conversion error: '%s' is not a valid floating point value.
    number = read(root, "src/core/statistics/NumberText.cpp")
    conversion = re.search(r"message \+= '\\'';\s*message \+= text;\s*message \+= \"([^\"]+)\";",
                           number)
    if conversion is None:
        fail("the conversion error's text was not found in NumberText.cpp")
    else:
        add("NumberText", box_text("'%s" + conversion.group(1)))

    # The error box's own texts.
    handling = read(root, "src/gui/ErrorHandling.cpp")
    own = literals(handling)
    if not own:
        fail("the error box's own texts were not found in ErrorHandling.cpp")
    for text in own:
        add("ErrorHandling", text)

    # What the windows hand to a box or a tool tip: the literals inside the
    # call, in a function the call names, or in a variable it names.
    calls = 0
    for folder, _, files in os.walk(os.path.join(root, "src/gui")):
        for name in sorted(files):
            if not name.endswith(".cpp") or name == "MessageBoxes.cpp":
                continue
            source = read(root, os.path.relpath(os.path.join(folder, name), root))
            for call in re.finditer(r"(MessageBoxes::\w+|QToolTip::showText)\(", source):
                calls += 1
                argument = balanced(source, call.end())
                texts = literals(argument)
                for identifier in set(re.findall(r"\b([a-z]\w*)\b", argument)):
                    function = re.search(r"QString %s\([^)]*\)\s*\{" % identifier, source)
                    if function:
                        texts += literals(source[function.end():source.index("\n}", function.end())])
                    assigned = re.findall(r"\b%s\s*=\s*((?:QStringLiteral\((?:\s*\"(?:[^\"\\]|\\.)*\")+\s*\)))"
                                          % identifier, source)
                    for value in assigned:
                        texts += literals(value)
                for text in texts:
                    add(name, text)
            # A reason the caller adds to its box, and the box of a command
            # that writes a file, given to it as its failure.
            for given, value in re.findall(r"\b(reason|failure)\s*=\s*(QStringLiteral\((?:\s*\"(?:[^\"\\]|\\.)*\")+\s*\))",
                                           source):
                texts = literals(value)
                for text in texts:
                    add(name + ":" + given, text)
    if calls == 0:
        fail("no message box call was found in src/gui")
    return messages


def gui_texts(root):
    """Every Russian literal of the windows, the buttons' labels in the
    boxes with their accelerator marks taken out."""
    texts = []
    for folder, _, files in os.walk(os.path.join(root, "src/gui")):
        for name in sorted(files):
            if name.endswith(".cpp"):
                source = read(root, os.path.relpath(os.path.join(folder, name), root))
                texts += [(name, t.replace("&", "")) for t in literals(source) if CYRILLIC.search(t)]
                texts += [(name, c_strings(t)) for t in
                          re.findall(r'\{u"((?:[^"\\]|\\.)*)"', source) if CYRILLIC.search(t)]
    if not texts:
        fail("no Russian text was found in src/gui")
    return texts


# The words a fence may name its block's language with.
LANGUAGES = {"sh", "bash", "shell", "console", "bat", "batch", "cmd", "powershell", "ps1", "text"}
FENCE = re.compile(r"^([ \t]*)(`{3,}|~{3,})[ \t]*([\w+-]*)[ \t]*$")


def fenced_blocks(markdown):
    """Each fenced block of a Markdown text: its language word and its
    lines, taken out of the fence's indentation."""
    blocks = []
    lines = markdown.split("\n")
    number = 0
    while number < len(lines):
        opening = FENCE.match(lines[number])
        number += 1
        if not opening:
            continue
        indent, fence, language = opening.groups()
        body = []
        while number < len(lines):
            closing = FENCE.match(lines[number])
            number += 1
            if closing and closing.group(2)[0] == fence[0] and len(closing.group(2)) >= len(fence) \
                    and not closing.group(3):
                break
            line = lines[number - 1]
            body.append(line[len(indent):] if line.startswith(indent) else line.lstrip())
        blocks.append((language, body))
    return blocks


def check_code(page, source):
    """The page's code against the fenced blocks of its source."""
    blocks = fenced_blocks(source)
    if not blocks:
        fail("the guide's source has no fenced block of commands")
    languages = LANGUAGES | {language for language, _ in blocks if language}
    for text, in_block in page.codes:
        first = text.lstrip("\n").split("\n", 1)[0].strip()
        # What a fence shows when it was not taken as one: the fence itself,
        # or its language word alone on a block's first line, or leading
        # inline code that runs over several lines.
        lone = first in languages and "\n" in text.strip("\n")
        leading = first.split(" ", 1)[0] in languages and "\n" in text.strip("\n")
        if first.startswith(("```", "~~~")) or (lone if in_block else leading):
            fail("the page shows the language word of a code block: %r" % words(text).strip())
    shown = [text for text, in_block in page.codes if in_block]
    for language, body in blocks:
        if "\n".join(body) + "\n" not in shown:
            fail("the command block %r (%s) is not on the page as a block of its own lines"
                 % (body[0] if body else "", language or "no language"))
    print("command blocks held against the page: %d" % len(blocks))


def main():
    guide, shots, root = sys.argv[1:4]
    page = PageText()
    with open(os.path.join(guide, "index.html"), encoding="utf-8") as f:
        page.feed(f.read())
    text = "".join(page.text)
    section = "".join(page.section)

    if not page.toc:
        fail("the page has no table of contents")
    if not section.strip():
        fail("the page has no section with the id troubleshooting")

    # The pictures: each one the screenshot run took, unchanged.
    taken = {}
    with open(os.path.join(shots, "shots.txt"), encoding="utf-8") as f:
        for line in f:
            digest, name = line.split(None, 1)
            taken[name.strip().lstrip("*")] = digest
    if not page.pictures:
        fail("the page shows no picture")
    for picture in page.pictures:
        path = os.path.join(guide, picture)
        name = os.path.basename(picture)
        if not os.path.isfile(path):
            fail("the page shows %s, which is not beside it" % picture)
            continue
        with open(path, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        if taken.get(name) != digest:
            fail("%s is not the picture the screenshot run took" % picture)
    print("pictures: %s" % ", ".join(os.path.basename(p) for p in page.pictures))

    checked = 0
    for where, message in message_texts(root):
        checked += 1
        if not shown(message, section):
            fail("the troubleshooting section lacks %r (%s)" % (message, where))
    print("messages held against the troubleshooting section: %d" % checked)

    spelled = 0
    for where, label in gui_texts(root):
        spelled += 1
        if not shown(label, text):
            fail("the guide never shows the program's text %r (%s)" % (label, where))
    print("texts of the windows held against the whole guide: %d" % spelled)

    check_code(page, read(root, "docs/guide/guide.ru.md"))

    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("PASS: the guide shows the screenshot run's pictures and every message")


if __name__ == "__main__":
    main()
