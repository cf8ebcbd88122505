# SPDX-License-Identifier: GPL-3.0-or-later
"""Has an installed program load the table beside it and save it there."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from program_driver import button, fail, press_exit, start, wait_for


def x_property(window, name):
    return subprocess.run(["xprop", "-id", window, name], capture_output=True,
                          text=True).stdout.strip()


def main():
    program, sample = sys.argv[1:3]
    table = os.path.join(os.path.dirname(program), "Data.fmy")
    with open(sample, "rb") as f:
        expected = f.read()
    with open(table, "rb") as f:
        if f.read() == expected:
            fail("the table beside the program must differ from the sample at first")
    first_row = [line.decode("cp1251") for line in expected.split(b"\r\n")[:8]]

    process, app, grid = start(program)

    def loaded_row():
        row = [grid.getAccessibleAt(0, c).name for c in range(8)]
        return row if row == first_row else None

    wait_for("the first student of the table beside the program", loaded_row, seconds=10)
    print("PASS: started as %s, it loaded the Data.fmy beside it" % program)

    # An X11 desktop matches the window to its menu entry by its class.
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Form1$"],
                            capture_output=True, text=True).stdout.split()
    if not window:
        fail("no window Form1")
    wm_class = x_property(window[0], "WM_CLASS")
    if '"marks"' not in wm_class:
        fail("WM_CLASS is %s, the entry's StartupWMClass is marks" % wm_class)
    print("PASS: the window's %s matches the entry's StartupWMClass" % wm_class)

    # Qt's own dialogs speak Russian, from the system's translations or the
    # bundled folder's: the print preview's button.
    subprocess.run(["xdotool", "windowactivate", "--sync", window[0]], check=True)
    subprocess.run(["xdotool", "key", "ctrl+p"], check=True)
    wait_for("the print preview's button «Печать»", lambda: button(app, ("Печать",)), seconds=20)
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    wait_for("the preview to close", lambda: None if button(app, ("Печать",)) else True)
    print("PASS: the print preview speaks Russian")

    save = button(app, ("Сохранить базу",))
    if save is None:
        fail("no button Сохранить базу")
    save.queryAction().doAction(0)
    yes = wait_for("the question before saving", lambda: button(app, ("Yes", "&Yes")))
    yes.queryAction().doAction(0)

    def saved():
        with open(table, "rb") as f:
            return True if f.read() == expected else None

    wait_for("the save to write the table beside the program", saved, seconds=15)
    print("PASS: the save wrote the table beside the program")

    press_exit(app, process)
    litter = [name for name in os.listdir(os.path.dirname(program)) if name.endswith(".tmp")]
    if litter:
        fail("temporary files left: %s" % litter)
    print("PASS: Выход ended the program with code 0")


if __name__ == "__main__":
    main()
