# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the installed program through the accessibility bus.

Usage: e2e_drive.py PROGRAM MODE SAMPLE, MODE one of
  empty   the grid comes up empty and no box is shown;
  member  the sample's first student is shown; a save is confirmed and ends
          without a box;
  denied  "File access denied" is shown at start, and again on a save.
  first   the first of two teachers: the sample's first student is shown;
          then FIRST_LOADED is made and, once OTHER_SAVED exists, a save
          is confirmed, asks before replacing the other's table and is
          answered «Нет».
  results the sample is shown; the students' averages, the districts'
          ranking and the map's labels, as the windows show them, are
          written as JSON to the file MARKS_RESULTS names, for another
          build's to be held against.
Each ends the program with "Выход".
"""
import json
import os
import sys
import time

from gi.repository import Gio, GLib


def own_accessibility_bus():
    """Connects this driver to its session's own accessibility bus. Where
    several users share one display, AT-SPI would otherwise take the bus the
    display names, the first user's, which no other user may open. Only the
    driver is told: Debian 12's Qt does not register on a bus named to it."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                              GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None)
    os.environ["AT_SPI_BUS_ADDRESS"] = reply.unpack()[0]
    import pyatspi
    pyatspi.Registry.getDesktop(0)
    del os.environ["AT_SPI_BUS_ADDRESS"]


own_accessibility_bus()

import pyatspi  # noqa: E402
from program_driver import box, button, fail, find, press_exit, showing, start, wait_for  # noqa: E402

FIRST_LOADED = "/tmp/marks-first-loaded"
OTHER_SAVED = "/tmp/marks-other-saved"


def box_text(app):
    """The text of the message box the program shows, or None."""
    dialog = box(app)
    if dialog is None:
        return None
    label = find(dialog, lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.name)
    return label.name if label is not None else ""


def dismiss(app, names):
    dialog = wait_for("a box", lambda: box(app))
    found = wait_for("a button of the box", lambda: button(dialog, names))
    found.queryAction().doAction(0)
    wait_for("the box to close", lambda: None if showing(dialog) else True)


def results(app, grid, sample_rows):
    """What the three windows show once everything is worked out."""
    button(app, ("Расчитать средний бал для каждого студента",)).queryAction().doAction(0)
    wait_for("the first student's average",
             lambda: grid.getAccessibleAt(0, 8).name or None)
    time.sleep(1)
    averages = [grid.getAccessibleAt(r, 8).name for r in range(sample_rows)]
    button(app, ("Расчитать средний бал по каждому району",)).queryAction().doAction(0)

    def ranking_table():
        tables = []
        find(app, lambda n: n.getRole() == pyatspi.ROLE_TABLE and showing(n)
             and n.queryTable().nColumns == 2 and tables.append(n.queryTable()) and False)
        return tables[0] if tables else None

    districts = wait_for("the district window", ranking_table)
    wait_for("the ranking", lambda: districts.getAccessibleAt(0, 0).name or None)
    ranking = []
    for r in range(districts.nRows):
        row = [districts.getAccessibleAt(r, c).name for c in range(2)]
        if row == ["", ""]:
            break
        ranking.append(row)
    button(app, ("Показать карту.",)).queryAction().doAction(0)

    def map_window():
        return find(app, lambda n: n.name == "Form3" and showing(n))

    form3 = wait_for("the map window", map_window)
    time.sleep(1)
    labels = []
    find(form3, lambda n: n.getRole() == pyatspi.ROLE_LABEL and labels.append(n.name) and False)
    return {"averages": averages, "ranking": ranking, "map": sorted(labels)}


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
    elif mode == "results":
        with open(sample, "rb") as f:
            lines = f.read().split(b"\r\n")
        rows = [lines[i:i + 8] for i in range(0, len(lines) - 1, 8)]
        used = max(i for i, r in enumerate(rows) if any(r)) + 1
        wait_for("the table's first row", lambda: True if row(0) == first_row else None, seconds=15)
        found = results(app, grid, used)
        with open(os.environ["MARKS_RESULTS"], "w", encoding="utf-8") as out:
            json.dump(found, out, ensure_ascii=False, indent=1)
        print("PASS: %d averages, %d districts ranked, %d labels on the map"
              % (len([a for a in found["averages"] if a]), len(found["ranking"]), len(found["map"])))
    else:
        wanted = [""] * 8 if mode == "empty" else first_row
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
        if mode == "first":
            open(FIRST_LOADED, "w").close()
            wait_for("the other teacher's save",
                     lambda: True if os.path.exists(OTHER_SAVED) else None, seconds=300)
            button(app, ("Сохранить базу",)).queryAction().doAction(0)
            dismiss(app, ("Yes", "&Yes"))
            text = wait_for("the question before replacing", lambda: box_text(app))
            if "сохранил кто-то другой" not in text:
                fail("after the confirmation the box says %r" % text)
            print("PASS: the save asked before replacing the other teacher's table")
            dismiss(app, ("Нет", "&Нет"))
            time.sleep(2)
            text = box_text(app)
            if text is not None:
                fail("after «Нет» a box came up: %r" % text)
            print("PASS: «Нет» ended the save without another box")

    press_exit(app, process)


if __name__ == "__main__":
    main()
