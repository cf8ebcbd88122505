# SPDX-License-Identifier: GPL-3.0-or-later
"""What every driver of the real program through the accessibility bus needs:
starting it, finding a control, waiting for one, and failing with a message.
Roles are compared by value: their names change between AT-SPI versions
(Debian 13's calls a push button "button")."""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def find(node, predicate, depth=0):
    """The first node under `node` that `predicate` accepts; the grids' cells
    are not walked, there are thousands of them."""
    if node is None or depth > 12:
        return None
    if predicate(node):
        return node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None and child.getRole() == pyatspi.ROLE_TABLE_CELL:
            continue
        found = find(child, predicate, depth + 1)
        if found is not None:
            return found
    return None


def wait_for(what, probe, seconds=30):
    deadline = time.time() + seconds
    error = None
    while time.time() < deadline:
        # A program busy painting (a print preview on a loaded machine)
        # may miss the bus's reply time: that is a "not yet", not an answer.
        try:
            result = probe()
        except GLib.GError as busy:
            error = busy
            result = None
        if result is not None:
            return result
        time.sleep(0.25)
    fail("timed out waiting for " + what + ("" if error is None else " (last: %s)" % error))


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:  # gone from the bus
        return False


def box(app):
    """The message box the program shows, or None. A box is a window of its
    own: the grids' thousands of cells need no walk."""
    for index in range(app.childCount):
        window = app.getChildAtIndex(index)
        if window is not None and window.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) \
                and showing(window):
            return window
    return None


def button(app, names):
    return find(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name in names)



def press_exit(app, process):
    """«Выход», and the program's end with code 0 after it."""
    exit_button = button(app, ("Выход",))
    if exit_button is None:
        fail("no button Выход")
    exit_button.queryAction().doAction(0)
    try:
        code = process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("the program did not end after Выход")
    if code != 0:
        fail("exit code %d" % code)

def start(program):
    """Starts the program; gives its process, its node on the bus and the
    student grid's table interface once both are there."""
    # The bus must be up before the program starts, or it will not register.
    pyatspi.Registry.getDesktop(0)
    process = subprocess.Popen([program])

    def application():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "marks":
                return app
        return None

    app = wait_for("the program on the accessibility bus", application)
    table = wait_for("the student grid", lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_TABLE))
    return process, app, table.queryTable()
