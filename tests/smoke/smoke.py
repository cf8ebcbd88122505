# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real program through the accessibility bus."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from program_driver import fail, press_exit, start, wait_for


def main():
    program, database = sys.argv[1], sys.argv[2]
    with open(database, "rb") as f:
        original = f.read()
    first_row = [line.decode("cp1251") for line in original.split(b"\r\n")[:8]]

    process, app, grid = start(program)

    headings = [grid.getColumnHeader(c).name for c in range(grid.nColumns)]
    expected_headings = ["Город", "Фамилия имя отчество", "Физика", "Матем.", "Информ.",
                         "Химия", "Англ.", "История", "Средний Бал"]
    if headings != expected_headings:
        fail("headings are %r" % headings)

    def loaded_row():
        row = [grid.getAccessibleAt(0, c).name for c in range(8)]
        return row if row == first_row else None

    wait_for("the first student of the sample database", loaded_row, seconds=10)
    if grid.nRows != 1001:
        fail("the grid has %d student rows" % grid.nRows)
    print("PASS: the window shows the loaded table: %s" % " | ".join(first_row[:3]))

    screenshot = os.environ.get("MARKS_SMOKE_SCREENSHOT")
    if screenshot:
        subprocess.run(["import", "-window", "root", screenshot], check=True)
        colours = subprocess.run(["convert", screenshot, "-format", "%k", "info:"],
                                 check=True, capture_output=True, text=True).stdout
        if int(colours) < 50:
            fail("the screenshot is nearly blank")
        print("PASS: screenshot " + screenshot)

    press_exit(app, process)
    with open(database, "rb") as f:
        if f.read() != original:
            fail("the database changed")
    print("PASS: Выход ended the program with code 0 and left the database as it was")


if __name__ == "__main__":
    main()
