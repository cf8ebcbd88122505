# SPDX-License-Identifier: GPL-3.0-or-later
"""LibreOffice Calc as a clipboard peer, driven through UNO on $DISPLAY."""
import os
import re
import subprocess
import tempfile
import threading
import time

import uno


class Calc:
    def __init__(self, logfile):
        self.profile = tempfile.mkdtemp(prefix="marks-calc-")
        self.pipe = "marks_calc_%d" % os.getpid()
        # A Russian desktop, as the teacher's: "4,5" is a number there.
        env = dict(os.environ, LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8")
        profile = "-env:UserInstallation=file://" + self.profile
        # A first start in a new profile restarts itself and then finds no
        # display; the profile is made without one first.
        subprocess.run(["soffice", "--headless", "--terminate_after_init", profile],
                       stdout=logfile, stderr=subprocess.STDOUT, env=env, check=True, timeout=300)
        self.process = subprocess.Popen(
            ["soffice", "--norestore", "--nologo", "--nodefault", "--nolockcheck", profile,
             "--accept=pipe,name=%s;urp;" % self.pipe],
            stdout=logfile, stderr=subprocess.STDOUT, env=env)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.time() + 120
        while True:
            try:
                self.context = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe)
                break
            except Exception:
                if time.time() > deadline or self.process.poll() is not None:
                    raise RuntimeError("LibreOffice did not start")
                time.sleep(0.25)
        manager = self.context.ServiceManager
        self.desktop = manager.createInstanceWithContext("com.sun.star.frame.Desktop", self.context)
        self.dispatcher = manager.createInstanceWithContext(
            "com.sun.star.frame.DispatchHelper", self.context)
        self._configure(manager, "/org.openoffice.Office.Calc/Input", "ReplaceCellsWarning", False)
        self.document = self.desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, ())
        self.sheet = self.document.Sheets.getByIndex(0)

    def _configure(self, manager, path, name, value):
        """A setting as the options dialog would change it."""
        provider = manager.createInstanceWithContext(
            "com.sun.star.configuration.ConfigurationProvider", self.context)
        node = uno.createUnoStruct("com.sun.star.beans.PropertyValue")
        node.Name = "nodepath"
        node.Value = path
        access = provider.createInstanceWithArguments(
            "com.sun.star.configuration.ConfigurationUpdateAccess", (node,))
        access.setPropertyValue(name, value)
        access.commitChanges()

    def close(self):
        try:
            self.document.close(True)
            self.desktop.terminate()
        except Exception:
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        subprocess.run(["rm", "-rf", self.profile], check=False)

    def _dispatch(self, command):
        frame = self.document.CurrentController.Frame
        self.dispatcher.executeDispatch(frame, command, "", 0, ())

    def _select(self, name):
        self.document.CurrentController.select(self.sheet.getCellRangeByName(name))

    def clear(self):
        self.sheet.getCellRangeByName("A1:Z200").clearContents(0x3FF)

    def put(self, top_left, rows):
        """Types each text as a teacher would: marks as numbers, the rest as text."""
        first = self.sheet.getCellRangeByName(top_left).CellAddress
        for r, row in enumerate(rows):
            for c, text in enumerate(row):
                cell = self.sheet.getCellByPosition(first.Column + c, first.Row + r)
                if re.fullmatch(r"\d+", text):
                    cell.setValue(int(text))
                elif re.fullmatch(r"\d+,\d+", text):
                    cell.setValue(float(text.replace(",", ".")))
                elif text:
                    cell.setString(text)

    def copy(self, name):
        self._select(name)
        self._dispatch(".uno:Copy")

    def paste(self, top_left, answer_dialog=False):
        """With `answer_dialog`, the import dialog Calc opens for another
        program's HTML table is answered with its defaults (Enter)."""
        self._select(top_left)
        if not answer_dialog:
            self._dispatch(".uno:Paste")
            return
        # In front, so that its dialog comes up with the keyboard focus.
        subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "LibreOffice Calc",
                        "windowactivate", "--sync"], check=False, timeout=20)
        done = threading.Event()
        worker = threading.Thread(target=lambda: (self._dispatch(".uno:Paste"), done.set()))
        worker.start()
        deadline = time.time() + 60
        while not done.wait(1.5):
            if time.time() > deadline:
                raise RuntimeError("Calc's paste did not end")
            subprocess.run(["xdotool", "key", "Return"], check=False)
        worker.join()

    def strings(self, name):
        """The texts the cells of `name` show, row by row."""
        area = self.sheet.getCellRangeByName(name)
        return [[area.getCellByPosition(c, r).getString()
                 for c in range(area.Columns.Count)] for r in range(area.Rows.Count)]
