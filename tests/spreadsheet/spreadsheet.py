# SPDX-License-Identifier: GPL-3.0-or-later
"""A class list from Calc into the program as the README says, and the
program's copy back into Calc, each checked cell by cell.
Usage: spreadsheet.py PROGRAM LOGDIR (on a display, inside a D-Bus session)."""
import os
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import program_driver
from program_driver import fail, find

from calc import Calc

# Arranged as the README asks: town, full name, six marks (a number, "-" or
# empty), an empty row after each district's students. A tab inside a cell
# and a name in quotes come through as they are.
CLASS_LIST = [
    ["Калтан", "Смирнова Анна Игоревна", "5", "4,5", "-", "", "4", "5"],
    ["Калтан", "Ёлкин Пётр, № 2", "3", "4", "5", "5", "-", "3"],
    ["", "", "", "", "", "", "", ""],
    ["Юрга", "\"Петя\" Иванов", "2", "3", "4", "5", "4,5", ""],
    ["Юрга", "Иванов\tПётр", "", "", "", "", "", "5"],
    ["", "", "", "", "", "", "", ""],
]
ROWS = len(CLASS_LIST)
COLUMNS = 8


def wait_for(what, probe, seconds=60):
    # Calc is slow to come up: a longer wait than the program's.
    return program_driver.wait_for(what, probe, seconds)


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def click(cell):
    x, y, width, height = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")


def show(rows):
    return "\n".join(" | ".join(repr(text) for text in row) for row in rows)


def compare(what, actual, expected):
    for r in range(ROWS):
        for c in range(COLUMNS):
            if actual[r][c] != expected[r][c]:
                fail("%s: row %d, column %d holds %r, not %r\n%s" %
                     (what, r + 1, c + 1, actual[r][c], expected[r][c], show(actual)))
    print("PASS: " + what)


def main():
    program, logs = sys.argv[1], sys.argv[2]
    started = time.time()
    pyatspi.Registry.getDesktop(0)
    with open(logs + "/soffice.log", "wb") as calc_log:
        calc = Calc(calc_log)
        print("Calc started in %.0f s" % (time.time() - started))
        try:
            run(program, calc)
        finally:
            calc.close()


def run(program, calc):
    # 1. and 2.: the rows, arranged as the table has them, copied in Calc.
    calc.put("A1", CLASS_LIST)
    calc.copy("A1:H%d" % ROWS)

    with open("marks.log", "wb") as log:
        process = subprocess.Popen([program], stdout=log, stderr=subprocess.STDOUT)
    try:
        def application():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.name == "marks":
                    return app
            return None

        app = wait_for("the program on the accessibility bus", application)
        table = wait_for("the student grid",
                         lambda: find(app, lambda n: n.getRoleName() == "table"))
        grid = table.queryTable()

        def cells():
            return [[grid.getAccessibleAt(r, c).name for c in range(COLUMNS)]
                    for r in range(ROWS)]

        # The sample database is loaded: every cell the block covers differs.
        wait_for("the sample database", lambda: True if cells()[0][0] else None)
        before_last = [grid.getAccessibleAt(ROWS, c).name for c in range(COLUMNS)]

        # 3.: click the "Город" cell of row 1 and press Ctrl+V.
        click(grid.getAccessibleAt(0, 0))
        time.sleep(1)
        xdotool("key", "ctrl+v")
        wait_for("the paste", lambda: True if cells()[1][0] == CLASS_LIST[1][0] else None, 20)
        compare("Calc's block pasted into the program as the README says", cells(), CLASS_LIST)
        if [grid.getAccessibleAt(ROWS, c).name for c in range(COLUMNS)] != before_last:
            fail("the row after the block changed")

        # The program's copy into Calc, over cells that hold something, so
        # that the empty ones must overwrite.
        calc.put("A20", [["old"] * COLUMNS] * ROWS)
        click(grid.getAccessibleAt(0, 0))
        time.sleep(0.5)
        xdotool("key", *(["shift+Down"] * (ROWS - 1) + ["shift+Right"] * (COLUMNS - 1)), "ctrl+c")
        time.sleep(1)
        # Calc asks which locale the table's numbers are in: its default,
        # the desktop's, is the right answer.
        calc.paste("A20", answer_dialog=True)
        # Calc's HTML import reads a tab inside a cell as a space, as its own
        # plain text copy writes it.
        in_calc = [[text.replace("\t", " ") for text in row] for row in CLASS_LIST]
        compare("the program's copy pasted into Calc",
                calc.strings("A20:H%d" % (19 + ROWS)), in_calc)
    finally:
        process.kill()
        process.wait()


if __name__ == "__main__":
    main()
