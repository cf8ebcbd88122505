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
from program_driver import box, fail, showing, start, wait_for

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


def control(node, predicate, depth=0):
    """The first node under `node` that `predicate` accepts, not looking
    inside the grids: their thousands of rows cost a call each."""
    if node is None or depth > 12:
        return None
    if predicate(node):
        return node
    if node.getRole() == pyatspi.ROLE_TABLE:
        return None
    for index in range(node.childCount):
        found = control(node.getChildAtIndex(index), predicate, depth + 1)
        if found is not None:
            return found
    return None


def button(node, names):
    return control(node, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name in names)


def texts(node):
    found = []

    def collect(child):
        if child.getRole() == pyatspi.ROLE_LABEL and child.name:
            found.append(child.name)
        return False

    control(node, collect)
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
    # Qt's menus are not on the accessibility bus: the menu is the program's
    # one visible window besides the main window, as the X server knows it.
    def popup():
        for found in xdotool("search", "--onlyvisible", "--class", "marks").split():
            if found != form1 and xdotool("getwindowname", found).strip() != "Form1":
                return found
        return None
    menu = wait_for("the context menu", popup)
    geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell",
                                                        menu).split())
    x, y, width, height = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    if width < 100 or height < 150:
        fail("the context menu is %dx%d, too small for its commands" % (width, height))
    shoot_area(x - 60, y - 40, width + 80, height + 60, shot("grid-menu.png"))
    xdotool("key", "Escape")
    print("PASS: a right click on the grid opens its menu")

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
    wait_for("the print preview's button «Печать»", lambda: button(app, ("Печать",)), seconds=120)
    preview = window("Предварительный просмотр")
    shoot_window(preview, shot("print-preview.png"))
    xdotool("key", "Escape")
    wait_for("the preview to close", lambda: None if button(app, ("Печать",)) else True)
    print("PASS: Ctrl+P shows the print preview")

    # The districts ranked, then the map.
    press(app, ("Расчитать средний бал по каждому району",))
    form2 = window("Form2")
    tables = []
    control(app, lambda n: n.getRole() == pyatspi.ROLE_TABLE and showing(n) and tables.append(n) and False)
    ranking = [t.queryTable() for t in tables if t.queryTable().nColumns == 2]
    if not ranking:
        fail("no district grid")
    districts = ranking[0]
    # The sample has a district in each of the map's seven towns.
    ranked = [[districts.getAccessibleAt(r, c).name for c in range(2)] for r in range(8)]
    leader = ranked[0]
    towns = sorted(town for town, _ in ranked[:7])
    if towns != sorted(["Новокузнецк", "Междуреченск", "Осиники", "Прокопьевск", "Киселёвск",
                        "Калтан", "Малиновка"]) or ranked[7] != ["", ""]:
        fail("the district window ranks %r" % ranked)
    averages = [float(average.replace(",", ".")) for _, average in ranked[:7]]
    if averages != sorted(averages, reverse=True) or any(len(a) > 3 for _, a in ranked[:7]):
        fail("the district averages are not ranked, or not cut to three characters: %r" % ranked)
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
