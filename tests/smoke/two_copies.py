# SPDX-License-Identifier: GPL-3.0-or-later
"""Two copies of the real program on one Data.fmy, as two teachers have the
shared table open: the second save over the other's asks, and «Нет» keeps
the other's table.

Usage: two_copies.py PROGRAM SAMPLE SCREENSHOT"""
import atexit
import os
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from program_driver import box, button, fail, find, showing, wait_for

QUESTION = "сохранил кто-то другой"

# A failed check ends the driver at once; the copies must not outlive it.
running = []
atexit.register(lambda: [process.kill() for process in running if process.poll() is None])


class Copy:
    """One running copy of the program, told apart from the other by its
    process on the accessibility bus."""

    def __init__(self, program, name):
        self.name = name
        self.process = subprocess.Popen([program])
        running.append(self.process)

        def application():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.name == "marks" and \
                        app.get_process_id() == self.process.pid:
                    return app
            return None

        self.app = wait_for(name + " on the accessibility bus", application)
        table = wait_for(name + "'s grid", lambda: find(self.app, lambda n: n.getRoleName() == "table"))
        self.grid = table.queryTable()

    def row(self, number):
        return [self.grid.getAccessibleAt(number, c).name for c in range(8)]

    def box(self):
        return box(self.app)

    def box_text(self):
        dialog = self.box()
        if dialog is None:
            return None
        texts = []

        def collect(node):
            if node.getRoleName() == "label" and node.name:
                texts.append(node.name)
            return False

        find(dialog, collect)
        return "\n".join(texts)

    def press(self, names):
        dialog = wait_for("a box of " + self.name, self.box)
        found = wait_for("the button %s of the box" % (names,), lambda: button(dialog, names))
        found.queryAction().doAction(0)
        wait_for("the box to close", lambda: None if showing(dialog) else True)

    def save(self, question_answer=None, screenshot=None):
        """Presses «Сохранить базу» and says yes to the confirmation; then
        expects the question when given its answer, and no box otherwise."""
        button(self.app, ("Сохранить базу",)).queryAction().doAction(0)
        text = wait_for("the confirmation", self.box_text)
        if "Подтверждаете сохранение базы?" not in text:
            fail("%s's save showed %r instead of the confirmation" % (self.name, text))
        self.press(("Yes", "&Yes"))
        if question_answer is None:
            time.sleep(2)
            text = self.box_text()
            if text is not None:
                fail("%s's save showed a box after the confirmation: %r" % (self.name, text))
            return
        text = wait_for("the question before replacing", self.box_text)
        if QUESTION not in text:
            fail("%s's save showed %r, not the question" % (self.name, text))
        if screenshot:
            subprocess.run(["import", "-window", "root", screenshot], check=True)
        self.press(question_answer)

    def leave(self):
        button(self.app, ("Выход",)).queryAction().doAction(0)
        try:
            code = self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("%s did not end after Выход" % self.name)
        if code != 0:
            fail("%s ended with code %d" % (self.name, code))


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
