# SPDX-License-Identifier: GPL-3.0-or-later
"""Walks the real program through what the guide tells a teacher to do and
takes a picture at each step, after checking that the window shows what the
guide says it shows.

Usage: screenshots.py PROGRAM SAMPLE OUTDIR (PROGRAM in a folder of its own,
with no Data.fmy beside it yet)"""
import atexit
import os
import shutil
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from program_driver import box, button, fail, find, showing, start, wait_for

running = []
atexit.register(lambda: [process.kill() for process in running if process.poll() is None])


def xdotool(*arguments):
    return subprocess.run(["xdotool"] + list(arguments), check=True, capture_output=True,
                          text=True).stdout


def window(title):
    """The X window of the program's top-level window with this title."""
    def probe():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None
    return wait_for("the window " + title, probe, seconds=30)


def settle():
    # The window manager maps and the program paints in a few steps.
    time.sleep(1.0)


def shoot_window(window_id, path):
    """The window with the frame the window manager draws round it."""
    settle()
    subprocess.run(["import", "-frame", "-window", window_id, path], check=True)
    print("picture: " + os.path.basename(path))


def shoot_area(x, y, width, height, path):
    settle()
    subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y),
                    "+repage", path], check=True)
    print("picture: " + os.path.basename(path))


def texts(node):
    found = []

    def collect(child):
        if child.getRoleName() == "label" and child.name:
            found.append(child.name)
        return False

    find(node, collect)
    return "\n".join(found)


def press(node, names):
    found = wait_for("the button %s" % (names,), lambda: button(node, names))
    found.queryAction().doAction(0)


def main():
    program, sample, outdir = sys.argv[1:4]
    table = os.path.join(os.path.dirname(program), "Data.fmy")
    if os.path.exists(table):
        fail("the first start must find no Data.fmy")
    shot = lambda name: os.path.join(outdir, name)

    # The first start without a table: the error box says so.
    pyatspi.Registry.getDesktop(0)
    process, app, grid = start(program)
    running.append(process)
    dialog = wait_for("the error box of the first start", lambda: box(app))
    if texts(dialog) != "File not found.":
        fail("the first start's box says %r" % texts(dialog))
    shoot_window(window("marks"), shot("error-box.png"))
    press(dialog, ("OK",))
    wait_for("the box to close", lambda: None if showing(dialog) else True)
    print("PASS: the first start without Data.fmy says «File not found.»")

    # The sample as the table, loaded by the button.
    shutil.copyfile(sample, table)
    with open(sample, "rb") as f:
        original = f.read()
    first_row = [line.decode("cp1251") for line in original.split(b"\r\n")[:8]]
    press(app, ("Загрузить базу",))

    def row(number, columns=8):
        return [grid.getAccessibleAt(number, c).name for c in range(columns)]

    wait_for("the sample in the grid", lambda: True if row(0) == first_row else None)
    form1 = window("Form1")
    shoot_window(form1, shot("main-window.png"))
    print("PASS: «Загрузить базу» loads the sample: %s" % " | ".join(first_row[:3]))

    # The students' averages: cut, with the comma of the Russian settings.
    press(app, ("Расчитать средний бал для каждого студента",))
    first = wait_for("the first student's average",
                     lambda: grid.getAccessibleAt(0, 8).name or None)
    # Blanks count as 0 and "-" not at all; the text is cut, never rounded.
    total = sum(float(m.replace(",", ".")) for m in first_row[2:8] if m not in ("", "-"))
    divisor = 6 - first_row[2:8].count("-")
    expected = format(total / divisor, ".15g").replace(".", ",")[:4]
    if first != expected:
        fail("the first student's average is %r, not %r" % (first, expected))
    shoot_window(form1, shot("averages.png"))
    print("PASS: the first student's average is %s" % first)

    # The grid's context menu, opened on a cell as a teacher would.
    xdotool("windowactivate", "--sync", form1)
    xdotool("mousemove", "--window", form1, "200", "120", "click", "3")
    menu = wait_for("the context menu", lambda: find(
        app, lambda n: n.getRoleName() == "menu item" and n.name == "Печать…" and showing(n)))
    origin = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True,
                            text=True, check=True).stdout
    position = dict(line.split("=") for line in origin.split())
    extents = menu.parent.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    left = min(int(position["X"]), extents.x) - 40
    top = min(int(position["Y"]), extents.y) - 30
    shoot_area(left, top, extents.x + extents.width - left + 12,
               extents.y + extents.height - top + 12, shot("grid-menu.png"))
    xdotool("key", "Escape")
    print("PASS: the context menu holds «Печать…»")

    # The question before saving, answered «No»: the file stays as it was.
    press(app, ("Сохранить базу",))
    confirm = wait_for("the confirmation", lambda: box(app))
    if "Подтверждаете сохранение базы?" not in texts(confirm):
        fail("the save asked %r" % texts(confirm))
    shoot_window(window("Confirm"), shot("confirm.png"))
    press(confirm, ("No", "&No"))
    wait_for("the confirmation to close", lambda: None if showing(confirm) else True)
    with open(table, "rb") as f:
        if f.read() != original:
            fail("«No» changed the table")
    print("PASS: «No» leaves Data.fmy as it was")

    # The print preview of the class list (Ctrl+P).
    xdotool("windowactivate", "--sync", form1)
    xdotool("key", "ctrl+p")
    wait_for("the print preview's button «Печать»", lambda: button(app, ("Печать",)), seconds=30)
    preview = window("Предварительный просмотр")
    shoot_window(preview, shot("print-preview.png"))
    xdotool("key", "Escape")
    wait_for("the preview to close", lambda: None if button(app, ("Печать",)) else True)
    print("PASS: Ctrl+P shows the print preview")

    # The districts ranked, then the map.
    press(app, ("Расчитать средний бал по каждому району",))
    form2 = window("Form2")
    tables = []
    find(app, lambda n: n.getRoleName() == "table" and showing(n) and tables.append(n) is None
         and False)
    ranking = [t.queryTable() for t in tables if t.queryTable().nColumns == 2]
    if not ranking:
        fail("no district grid")
    districts = ranking[0]
    leader = [districts.getAccessibleAt(0, c).name for c in range(2)]
    if not leader[0] or not leader[1]:
        fail("the district window's first row is %r" % leader)
    shoot_window(form2, shot("districts.png"))
    print("PASS: the district window ranks %s first with %s" % tuple(leader))

    press(app, ("Показать карту.",))
    form3 = window("Form3")
    shoot_window(form3, shot("map.png"))
    print("PASS: the map window shows")
    subprocess.run(["wmctrl", "-c", "Form3"], check=True)
    wait_for("the map to close", lambda: None if subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^Form3$"],
        capture_output=True).returncode == 0 else True)
    subprocess.run(["wmctrl", "-c", "Form2"], check=True)
    wait_for("the district window to close", lambda: None if subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^Form2$"],
        capture_output=True).returncode == 0 else True)

    press(app, ("Выход",))
    try:
        code = process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        fail("the program did not end after «Выход»")
    if code != 0:
        fail("the program ended with code %d" % code)
    print("PASS: «Выход» ends the program")


if __name__ == "__main__":
    main()
