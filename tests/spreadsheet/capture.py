# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the fixture block on the clipboard from Calc and keeps what Calc
offers as text/html and as UTF-8 text. Run on a display: capture.py OUTDIR

Gnumeric's fixtures hold the same block: written as CSV, opened in gnumeric
on the same kind of display, selected with Ctrl+Home, Shift+Ctrl+End, copied
with Ctrl+C (xdotool), and read with xclip -selection clipboard -t text/html
(and -t UTF8_STRING) -o."""
import subprocess
import sys
import time

from calc import Calc

# A class list with what a peer's clipboard must carry: a multi-line cell, a
# tab in a cell, a text in quotes, empty cells, Cyrillic with ё and №.
BLOCK = [
    ["Калтан", "Смирнова\nАнна Игоревна", "5", "4,5", "-", "", "3", "4"],
    ["", "Иванов\tПётр", "4", "", "5", "5", "-", "3"],
    ["Юрга", "\"Петя\"", "2", "3", "4", "5", "4,5", ""],
    ["Ленинск-Кузнецкий", "Ёлкина № 2", "", "", "", "", "", "5"],
]


def clipboard(target):
    deadline = time.time() + 20
    while True:
        result = subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"],
                                capture_output=True, timeout=20)
        if result.returncode == 0 and result.stdout:
            return result.stdout
        if time.time() > deadline:
            raise RuntimeError("the clipboard holds no " + target)
        time.sleep(0.25)


def main():
    outdir = sys.argv[1]
    with open(outdir + "/calc-soffice.log", "wb") as log:
        calc = Calc(log)
        try:
            calc.put("A1", BLOCK)
            calc.copy("A1:H4")
            for target, name in (("text/html", "calc.html"), ("UTF8_STRING", "calc.txt")):
                with open(outdir + "/" + name, "wb") as f:
                    f.write(clipboard(target))
        finally:
            calc.close()


main()
