# SPDX-License-Identifier: GPL-3.0-or-later
"""Two copies of the real program on one Data.fmy, as two teachers have the
shared table open: the second save over the other's asks, and «Нет» keeps
the other's table.

Usage: two_copies.py PROGRAM SAMPLE SCREENSHOT"""
import os
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from program_copy import Copy
from program_driver import fail, wait_for


def main():
    program, sample, screenshot = sys.argv[1:4]
    table = os.path.join(os.path.dirname(program), "Data.fmy")
    with open(sample, "rb") as f:
        sample_bytes = f.read()
    lines = sample_bytes.split(b"\r\n")
    first_row = [line.decode("cp1251") for line in lines[:8]]
    # Their table: the first student renamed.
    theirs = lines[:]
    theirs[1] = "Другая Учительница".encode("cp1251")
    theirs_bytes = b"\r\n".join(theirs)

    def write(data):
        with open(table, "wb") as f:
            f.write(data)

    def read():
        with open(table, "rb") as f:
            return f.read()

    # A line past the table's end: any save shows in the file.
    write(sample_bytes + b"past the end\r\n")
    pyatspi.Registry.getDesktop(0)
    mine = Copy(program, "the first copy")
    wait_for("the first copy's table", lambda: True if mine.row(0) == first_row else None, seconds=15)

    # The other teacher's table is somewhat different when the second copy starts.
    write(theirs_bytes + b"past the end\r\n")
    other = Copy(program, "the second copy")
    wait_for("the second copy's table",
             lambda: True if other.row(0)[1] == "Другая Учительница" else None, seconds=15)
    other.save()
    if read() != theirs_bytes:
        fail("the second copy's save did not write its table")
    print("PASS: the second copy saved after its own load without a new question")

    mine.save(("Нет", "&Нет"), screenshot)
    if read() != theirs_bytes:
        fail("«Нет» did not keep the other copy's table")
    print("PASS: the first copy's save asked before replacing the other's table; «Нет» kept it")
    print("PASS: screenshot " + screenshot)

    mine.save(("Да", "&Да"))
    if read() != sample_bytes:
        fail("«Да» did not save the first copy's table")
    mine.save()
    if read() != sample_bytes:
        fail("the first copy's second save changed the file")
    print("PASS: «Да» replaced it, and the next save asked nothing new")

    other.leave()
    mine.leave()


if __name__ == "__main__":
    main()
