# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's folder on a file server, used end to end from copies of the
program started through each mount as from different PCs, and from the
server's own disk: loads and saves that reach the server byte for byte, the
question between two PCs, two saves in the same second, a colleague's save
at work, the server gone during a save and back, and a read-only share.

Usage: share_run.py --server FOLDER --sample FILE --start-server CMD
       --stop-server CMD --messages FILE (--mount NAME=PATH)...
       (--read-only NAME=PATH)..."""
import argparse
import os
import subprocess
import sys
import time
import uuid

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from program_copy import QUESTION, Copy
from program_driver import fail, showing, wait_for

SHARING_VIOLATION = "I/O error 32"


def pairs(args):
    """name=path, in order."""
    result = []
    for item in args:
        name, _, path = item.partition("=")
        result.append((name, path))
    return result


class Run:
    def __init__(self, options):
        self.server = options.server
        self.table = os.path.join(self.server, "Data.fmy")
        self.start_server = options.start_server
        self.stop_server = options.stop_server
        self.mounts = dict(pairs(options.mount))
        self.read_only = dict(pairs(options.read_only))
        with open(options.sample, "rb") as f:
            self.sample = f.read()
        # A line past the table's end: any save shows in the file.
        self.loaded = self.sample + b"past the end\r\n"
        self.first_row = [line.decode("cp1251") for line in self.sample.split(b"\r\n")[:8]]
        self.files = set(os.listdir(self.server)) | {"Data.fmy"}
        self.messages = open(options.messages, "w", encoding="utf-8")

    def write(self, data):
        with open(self.table, "wb") as f:
            f.write(data)

    def read(self):
        with open(self.table, "rb") as f:
            return f.read()

    def no_litter(self, what):
        left = set(os.listdir(self.server)) - self.files
        if left:
            fail("%s left %s on the server" % (what, sorted(left)))

    def start(self, mount, path, label=""):
        copy = Copy(os.path.join(path, "marks"), "the copy on %s%s" % (mount, label))
        wait_for(copy.name + "'s table",
                 lambda: True if copy.row(0) == self.first_row else None, seconds=30)
        return copy

    @staticmethod
    def answers(path):
        try:
            with open(os.path.join(path, "marks"), "rb") as f:
                return True if f.read(4) == b"\x7fELF" else None
        except OSError:
            return None

    def said(self, mount, step, text):
        self.messages.write("%s, %s: %s\n" % (mount, step, text.replace("\n", " / ")))
        self.messages.flush()

    @staticmethod
    def confirm(copy, yes):
        """Presses the confirmation's «Yes» and waits for it to close."""
        confirmation = copy.box()
        try:
            yes.queryAction().doAction(0)
        except Exception:
            if copy.process.poll() is not None:
                fail("%s ended (%d) before its «Yes» was pressed"
                     % (copy.name, copy.process.returncode))
            raise
        wait_for("the confirmation to close", lambda: None if showing(confirmation) else True)

    def dismiss(self, copy, text):
        copy.press(("Нет", "&Нет") if QUESTION in text else ("OK", "&OK"))

    # --- the steps ------------------------------------------------------------

    def saves_twice(self, mount, path):
        self.write(self.loaded)
        copy = self.start(mount, path)
        copy.save()
        if self.read() != self.sample:
            fail("the save on %s did not reach the server byte for byte" % mount)
        copy.save()
        if self.read() != self.sample:
            fail("the second save on %s changed the file" % mount)
        self.no_litter("the saves on " + mount)
        copy.leave()
        print("PASS: %s: the table loads, and two saves reach the server, 8008 lines byte for "
              "byte" % mount)

    def two_pcs(self, first_mount, second_mount):
        theirs = self.sample.split(b"\r\n")
        theirs[1] = "Другая Учительница".encode("cp1251")
        theirs = b"\r\n".join(theirs)
        self.write(self.loaded)
        mine = self.start(first_mount, self.mounts[first_mount], " (PC 1)")
        self.write(theirs + b"past the end\r\n")
        other = Copy(os.path.join(self.mounts[second_mount], "marks"),
                     "the copy on %s (PC 2)" % second_mount)
        wait_for("the second copy's table",
                 lambda: True if other.row(0)[1] == "Другая Учительница" else None, seconds=30)
        other.save()
        if self.read() != theirs:
            fail("the save on %s did not write its table" % second_mount)
        mine.save(("Нет", "&Нет"))
        if self.read() != theirs:
            fail("«Нет» on %s did not keep the table saved on %s" % (first_mount, second_mount))
        mine.save(("Да", "&Да"))
        if self.read() != self.sample:
            fail("«Да» on %s did not save its table" % first_mount)
        self.no_litter("two PCs")
        other.leave()
        mine.leave()
        print("PASS: %s and %s as two PCs: the second save over the other's asks, «Нет» keeps "
              "it, «Да» replaces it" % (first_mount, second_mount))

    def same_second(self, first_mount, second_mount):
        self.write(self.loaded)
        copies = [self.start(first_mount, self.mounts[first_mount], " (PC 1)"),
                  self.start(second_mount, self.mounts[second_mount], " (PC 2)")]
        yeses = [copy.ask_to_save() for copy in copies]
        confirmations = [copy.box() for copy in copies]
        for yes in yeses:
            yes.queryAction().doAction(0)
        for confirmation in confirmations:
            wait_for("the confirmation to close",
                     lambda: None if showing(confirmation) else True)
        texts = [copy.box_after(5) for copy in copies]
        told = [text for text in texts if text is not None]
        if len(told) != 1:
            fail("two saves within a second on %s and %s: %r, not one save and one told"
                 % (first_mount, second_mount, texts))
        if SHARING_VIOLATION not in told[0] and QUESTION not in told[0]:
            fail("the copy that lost the race was told %r" % told[0])
        if self.read() != self.sample:
            fail("two saves within a second left no whole table on the server")
        for copy, text in zip(copies, texts):
            if text is not None:
                self.said(copy.name, "saving in the same second as another PC", text)
                self.dismiss(copy, text)
        if self.read() != self.sample:
            fail("the told copy's answer changed the file")
        self.no_litter("two saves within a second")
        for copy in copies:
            copy.leave()
        print("PASS: %s and %s saving within the same second: one table whole on the server, "
              "the other copy told (%s)" % (first_mount, second_mount,
                                            "the question" if QUESTION in told[0] else "32"))

    def colleague_saving(self, mount, path):
        """A lock of another PC's save on the server: fresh, it stops this
        save with 32; a minute old, it is a left one and goes."""
        lock = self.table + ".lock"
        holder = ("marks\nhost другой-пк\nuser 1000\nboot %s\npid 4242\nstart 1\n"
                  % uuid.uuid4()).encode()
        self.write(self.loaded)
        copy = self.start(mount, path)
        with open(lock, "wb") as f:
            f.write(holder)
        yes = copy.ask_to_save()
        started = time.time()
        self.confirm(copy, yes)
        text = copy.box_after(10)
        told_after = time.time() - started
        if text is None or SHARING_VIOLATION not in text:
            fail("a save on %s beside a colleague's showed %r, not %s" % (mount, text,
                                                                         SHARING_VIOLATION))
        self.said(mount, "a colleague saving this very moment", text)
        copy.press(("OK", "&OK"))
        with open(lock, "rb") as f:
            if self.read() != self.loaded or f.read() != holder:
                fail("a refused save on %s touched the table or the colleague's lock" % mount)
        old = time.time() - 120
        os.utime(lock, (old, old))
        copy.save()
        if self.read() != self.sample or os.path.exists(lock):
            fail("a save on %s did not take the place of a lock left two minutes ago" % mount)
        self.no_litter("the save after a left lock")
        copy.leave()
        print("PASS: %s: a colleague's save at work gives 32 within %.1f s; a lock left two "
              "minutes ago gives way" % (mount, told_after))

    def server_gone(self, mount, path):
        # The client may still be finding the server again after the last
        # mount's turn: the teacher starts the program once it answers.
        wait_for(mount + " to answer again", lambda: self.answers(path), seconds=60)
        self.write(self.loaded)
        copy = self.start(mount, path)
        yes = copy.ask_to_save()
        # What the client has cached of the program's file is dropped with
        # the server, as a PC short of memory drops it: the pages of the
        # program not yet read can no longer be read from anywhere.
        program = os.open(os.path.join(path, "marks"), os.O_RDONLY)
        subprocess.run([self.stop_server], check=True)
        os.posix_fadvise(program, 0, 0, os.POSIX_FADV_DONTNEED)
        try:
            os.close(program)
        except OSError:
            pass
        started = time.time()
        self.confirm(copy, yes)
        text = copy.box_after(90)
        if text is None:
            fail("a save on %s with the server gone showed no box within 90 s" % mount)
        elapsed = time.time() - started
        self.said(mount, "the server gone during the save", text)
        data = self.read()
        if data not in (self.loaded, self.sample):
            fail("the server gone during a save left neither the old nor the new file")
        copy.press(("OK", "&OK"))
        subprocess.run([self.start_server], check=True)
        # The client reconnects in its own time: the teacher tries again.
        for attempt in range(20):
            self.confirm(copy, copy.ask_to_save())
            text = copy.box_after(3)
            if text is not None and QUESTION in text:
                # The lost save did land: replacing it with the same table.
                copy.press(("Да", "&Да"))
                text = copy.box_after(3)
            if text is None:
                break
            self.said(mount, "saving again while the server comes back", text)
            copy.press(("OK", "&OK"))
            time.sleep(2)
        else:
            fail("no save on %s went through after the server came back" % mount)
        if self.read() != self.sample:
            fail("the save after the server came back did not reach it")
        self.no_litter("the save after the server came back")
        copy.leave()
        print("PASS: %s: the server gone during a save: an error box after %.1f s, the %s file "
              "whole on the server; once it is back, the next save goes through"
              % (mount, elapsed, "old" if data == self.loaded else "new"))

    def read_only_share(self, mount, path):
        self.write(self.loaded)
        copy = self.start(mount, path, " (read-only)")
        self.confirm(copy, copy.ask_to_save())
        text = copy.box_after(10)
        if text is None:
            fail("a save on the read-only %s showed no box" % mount)
        self.said(mount + " (read-only)", "saving", text)
        if self.read() != self.loaded:
            fail("a save on the read-only %s changed the file" % mount)
        copy.press(("OK", "&OK"))
        self.no_litter("the read-only save")
        copy.leave()
        print("PASS: %s read-only: an error box (%s), the file as it was"
              % (mount, text.replace("\n", " / ")))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--start-server", required=True)
    parser.add_argument("--stop-server", required=True)
    parser.add_argument("--messages", required=True)
    parser.add_argument("--mount", action="append", default=[])
    parser.add_argument("--read-only", action="append", default=[])
    run = Run(parser.parse_args())
    pyatspi.Registry.getDesktop(0)
    shares = [name for name in run.mounts if name != "local"]
    for mount, path in run.mounts.items():
        run.saves_twice(mount, path)
    together = [("local", "local")] + [(a, b) for a in shares for b in shares if a != b]
    for first, second in together:
        run.two_pcs(first, second)
        run.same_second(first, second)
    for mount, path in run.mounts.items():
        run.colleague_saving(mount, path)
    for mount, path in run.read_only.items():
        run.read_only_share(mount, path)
    for mount in shares:
        run.server_gone(mount, run.mounts[mount])


if __name__ == "__main__":
    main()
