# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the installed program through the accessibility bus.

Usage: e2e_drive.py PROGRAM MODE SAMPLE, MODE one of
  empty   the grid comes up empty and no box is shown;
  member  the sample's first student is shown; a save is confirmed and ends
          without a box;
  denied  "File access denied" is shown at start, and again on a save.
Each ends the program with "Выход".
"""
import subprocess
import sys
import time

import pyatspi

from program_driver import button, fail, find, start, wait_for






def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:  # gone from the bus
        return False


def box(app):
    """The message box the program shows, or None."""
    return find(app, lambda n: n.getRoleName() in ("dialog", "alert") and showing(n))


def box_text(app):
    """The text of the message box the program shows, or None."""
    dialog = box(app)
    if dialog is None:
        return None
    label = find(dialog, lambda n: n.getRoleName() == "label" and n.name)
    return label.name if label is not None else ""


def dismiss(app, names):
    dialog = wait_for("a box", lambda: box(app))
    found = wait_for("a button of the box", lambda: button(dialog, names))
    found.queryAction().doAction(0)
    wait_for("the box to close", lambda: None if showing(dialog) else True)


def main():
    program, mode, sample = sys.argv[1:4]
    with open(sample, "rb") as f:
        first_row = [line.decode("cp1251") for line in f.read().split(b"\r\n")[:8]]

    process, app, grid = start(program)

    def row(number):
        return [grid.getAccessibleAt(number, c).name for c in range(8)]

    if mode == "denied":
        text = wait_for("an error box at start", lambda: box_text(app))
        if "File access denied" not in text:
            fail("the box at start says %r" % text)
        print("PASS: outside the group the start says %r" % text)
        dismiss(app, ("OK",))
        button(app, ("Сохранить базу",)).queryAction().doAction(0)
        dismiss(app, ("Yes", "&Yes"))
        text = wait_for("an error box on saving", lambda: box_text(app))
        if "File access denied" not in text:
            fail("the box on saving says %r" % text)
        print("PASS: outside the group a save says %r" % text)
        dismiss(app, ("OK",))
    else:
        wanted = first_row if mode == "member" else [""] * 8
        wait_for("the table's first row", lambda: True if row(0) == wanted else None, seconds=15)
        time.sleep(2)
        text = box_text(app)
        if text is not None:
            fail("a box came up at start: %r" % text)
        print("PASS: the first row is %r and no box came up" % " | ".join(wanted[:3]))
        if mode == "member":
            button(app, ("Сохранить базу",)).queryAction().doAction(0)
            dismiss(app, ("Yes", "&Yes"))
            time.sleep(2)
            text = box_text(app)
            if text is not None:
                fail("the save showed a box: %r" % text)
            print("PASS: the save ended without a box")

    button(app, ("Выход",)).queryAction().doAction(0)
    try:
        code = process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("the program did not end after Выход")
    if code != 0:
        fail("exit code %d" % code)


if __name__ == "__main__":
    main()
