# SPDX-License-Identifier: GPL-3.0-or-later
"""One running copy of the real program, driven through the accessibility
bus beside other copies: its grid, its boxes, its save and its end."""
import atexit
import subprocess
import time

import pyatspi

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

    def ask_to_save(self):
        """Presses «Сохранить базу» and waits for the confirmation; gives its
        «Yes», to be pressed when the caller chooses."""
        button(self.app, ("Сохранить базу",)).queryAction().doAction(0)
        text = wait_for("the confirmation", self.box_text)
        if "Подтверждаете сохранение базы?" not in text:
            fail("%s's save showed %r instead of the confirmation" % (self.name, text))
        dialog = wait_for("the confirmation of " + self.name, self.box)
        return wait_for("its Yes", lambda: button(dialog, ("Yes", "&Yes")))

    def box_after(self, seconds):
        """The text of a box that shows within `seconds`, or None."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.process.poll() is not None:
                fail("%s ended (%d) while a box was awaited" % (self.name, self.process.returncode))
            text = self.box_text()
            if text is not None:
                return text
            time.sleep(0.25)
        return None

    def save(self, question_answer=None, screenshot=None):
        """Presses «Сохранить базу» and says yes to the confirmation; then
        expects the question when given its answer, and no box otherwise."""
        yes = self.ask_to_save()
        dialog = self.box()
        yes.queryAction().doAction(0)
        wait_for("the box to close", lambda: None if showing(dialog) else True)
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
