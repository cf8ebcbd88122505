# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real program at random: clicks, keys, typed texts, its buttons,
the answers of its boxes and the closing of its windows.

Usage: monkey.py PROGRAM SEED ACTIONS SECONDS LOGDIR

The program must never crash or hang, and Data.fmy beside it must always be
8008 lines ending in CR LF. The program ending with code 0 ("Выход", or the
main window closed) is a restart, not a failure. The same seed gives the same
actions, so a failure can be replayed.
"""
import os
import platform
import random
import subprocess
import sys
import time

LINES = 8008
# The main thread of a program that waits for events sits in one of these:
# poll, ppoll, epoll_wait, epoll_pwait, epoll_pwait2.
WAITING_SYSCALLS = {73, 22, 441} if platform.machine() == "aarch64" else {7, 271, 232, 281, 441}
HANG_SECONDS = 30
BATCH = 20

# Client-area centres of the buttons, from the windows' layouts.
FORM1_BUTTONS = {
    "Button3": (135, 482),  # student averages
    "Button5": (373, 482),  # district averages, opens the district window
    "Button1": (566, 482),  # save, asks first
    "Button2": (655, 482),  # load
    "Button4": (743, 482),  # "Выход"
}
FORM2_BUTTON = (445, 329)  # "Показать карту."

KEYS = ["Return", "Escape", "Tab", "shift+Tab", "space", "Left", "Right", "Up", "Down",
        "Home", "End", "Prior", "Next", "F2", "Delete", "BackSpace", "y", "n", "alt+y",
        "alt+n", "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "ctrl+z", "shift+Down",
        "shift+Right", "Return", "Escape"]
TEXTS = ["5", "4", "3", "2", "-", "4,5", "3.5", ",", "1E400", "-7", "0", "100",
         "Калтан", "Новокузнецк", "Иванов Иван", "Междуреченск", "  ", "абв", "x y z",
         "1e", "9999999999999999999", "Осинники", "ёЁ", "5,", ",5"]


class Failure(Exception):
    pass


class Monkey:
    def __init__(self, program, seed, logdir):
        self.program = program
        self.directory = os.path.dirname(program)
        self.database = os.path.join(self.directory, "Data.fmy")
        self.random = random.Random(seed)
        self.logdir = logdir
        self.actions = open(os.path.join(logdir, "actions.log"), "w", encoding="utf-8")
        self.output = open(os.path.join(logdir, "program.log"), "wb")
        self.process = None
        self.starts = 0
        self.done = 0
        self.counts = {}
        self.files = set()  # each save puts a new file in place

    # --- the program -----------------------------------------------------

    def start(self):
        self.check_database()
        self.check_no_litter()
        self.process = subprocess.Popen([self.program], cwd=self.directory,
                                        stdout=self.output, stderr=subprocess.STDOUT)
        self.starts += 1
        self.log("start %d, pid %d" % (self.starts, self.process.pid))
        deadline = time.time() + 60
        while time.time() < deadline:
            self.check_running()
            if self.window("Form1"):
                time.sleep(0.3)
                return
            time.sleep(0.1)
        raise Failure("the main window did not appear")

    def check_running(self):
        """Restarts a program that ended by itself with code 0."""
        code = self.process.poll()
        if code is None:
            return True
        if code != 0:
            raise Failure("the program ended with code %d" % code)
        self.log("ended with code 0: restart")
        self.start()
        return False

    def check_responsive(self):
        """The main thread comes back to waiting for events within a while."""
        path = "/proc/%d/syscall" % self.process.pid
        deadline = time.time() + HANG_SECONDS
        fields = []
        while time.time() < deadline:
            if not self.check_running():
                return
            try:
                with open(path) as f:
                    fields = f.read().split()
            except OSError:
                continue
            if fields and fields[0].isdigit() and int(fields[0]) in WAITING_SYSCALLS:
                return
            time.sleep(0.05)
        with open("/proc/%d/wchan" % self.process.pid) as f:
            wchan = f.read()
        raise Failure("the program did not come back to its event loop in %d s "
                      "(syscall %s, wchan %s)" % (HANG_SECONDS, " ".join(fields[:1]), wchan))

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    # --- the file --------------------------------------------------------

    def check_database(self):
        if not os.path.exists(self.database):
            raise Failure("Data.fmy is gone")
        with open(self.database, "rb") as f:
            self.files.add(os.fstat(f.fileno()).st_ino)
            data = f.read()
        lines = data.split(b"\r\n")
        if (len(lines) != LINES + 1 or lines[-1] != b"" or data.count(b"\n") != LINES
                or data.count(b"\r") != LINES):
            raise Failure("Data.fmy is not %d CR LF lines (%d bytes)" % (LINES, len(data)))

    def check_no_litter(self):
        litter = [name for name in os.listdir(self.directory)
                  if name.startswith("Data.fmy.") and name.endswith(".tmp")]
        if litter:
            raise Failure("temporary files left: %s" % litter)

    # --- the screen ------------------------------------------------------

    def xdotool(self, *arguments):
        result = subprocess.run(["xdotool"] + list(arguments), capture_output=True, text=True)
        return result.stdout if result.returncode == 0 else ""

    def windows(self):
        """The program's managed windows by title: Form1, Form2, Form3,
        Confirm (the save's question) and Marks (the other boxes)."""
        result = subprocess.run(["wmctrl", "-l"], capture_output=True, text=True)
        found = {}
        for line in result.stdout.splitlines():
            fields = line.split(None, 3)
            if len(fields) == 4:
                found.setdefault(fields[3], str(int(fields[0], 16)))
        return found

    def window(self, name):
        return self.windows().get(name)

    def active(self):
        """The active window: id, name, width, height (or None)."""
        out = self.xdotool("getactivewindow", "getwindowname", "getactivewindow",
                           "getwindowgeometry", "--shell")
        lines = out.splitlines()
        if not lines:
            return None
        values = dict(line.split("=", 1) for line in lines[1:] if "=" in line)
        try:
            return (values["WINDOW"], lines[0], int(values["WIDTH"]), int(values["HEIGHT"]))
        except (KeyError, ValueError):
            return None

    def log(self, text):
        self.actions.write(text + "\n")

    # --- the actions -----------------------------------------------------

    def batch(self, size):
        """`size` actions; the X ones go to one xdotool run, which is what
        keeps several thousand of them within a few minutes."""
        r = self.random
        windows = self.windows()
        active = self.active()
        chain = []

        def click(window, x, y, button=1, repeat=1):
            chain.extend(["mousemove", "--window", window, str(x), str(y),
                          "click", "--repeat", str(repeat), str(button)])

        def flush():
            if chain:
                self.xdotool(*chain)
                chain.clear()

        for _ in range(size):
            kind = r.choices(
                ["button", "key", "type", "click", "double", "answer", "close", "raise",
                 "exit", "closemain"],
                weights=[22, 25, 12, 20, 4, 10, 8, 2, 0.4, 0.4])[0]
            self.counts[kind] = self.counts.get(kind, 0) + 1
            self.log("%d %s %s" % (self.done, kind, active[1] if active else "-"))
            if kind == "button":
                # The save most, the district window (which shuts the main
                # window off until closed) least.
                name = r.choices(["Button3", "Button5", "Button1", "Button2", "Form2"],
                                 weights=[2, 1, 4, 1.5, 1.5])[0]
                if name == "Form2":
                    if "Form2" in windows:
                        click(windows["Form2"], *FORM2_BUTTON)
                elif "Form1" in windows:
                    click(windows["Form1"], *FORM1_BUTTONS[name])
            elif kind == "exit":
                if "Form1" in windows:
                    click(windows["Form1"], *FORM1_BUTTONS["Button4"])
            elif kind == "key":
                chain.extend(["key", "--delay", "0", r.choice(KEYS)])
            elif kind == "type":
                text = r.choice(TEXTS) if r.random() < 0.7 else "".join(
                    r.choice("0123456789,.-+eE абвгдАБВxyz") for _ in range(r.randint(1, 12)))
                chain.extend(["type", "--delay", "1", text])
            elif kind in ("click", "double") and active:
                window, _, width, height = active
                click(window, r.randrange(max(width, 1)), r.randrange(max(height, 1)),
                      button=r.choice([1, 1, 1, 1, 3]) if kind == "click" else 1,
                      repeat=2 if kind == "double" else 1)
            elif kind == "answer":
                # The boxes: "Yes", "No" (the confirmation) and "OK" (errors, messages).
                chain.extend(["key", "--delay", "0",
                              r.choice(["Return", "Escape", "alt+y", "alt+n", "space", "Tab"])])
            elif kind == "close":
                name = r.choice(["Form2", "Form3", "Form3", "Marks", "Confirm"])
                if name in windows:
                    flush()
                    subprocess.run(["wmctrl", "-i", "-c", windows[name]], capture_output=True)
            elif kind == "closemain":
                flush()
                if r.random() < 0.5:
                    subprocess.run(["wmctrl", "-c", "Form1"], capture_output=True)
                else:
                    self.xdotool("key", "alt+F4")
            elif kind == "raise":
                name = r.choice(["Form1", "Form2", "Form3"])
                if name in windows:
                    flush()
                    subprocess.run(["wmctrl", "-i", "-a", windows[name]], capture_output=True)
            chain.extend(["sleep", "0.01"])
            self.done += 1
        flush()


def main():
    program, seed, actions, seconds, logdir = sys.argv[1:6]
    seed, actions, seconds = int(seed), int(actions), float(seconds)
    monkey = Monkey(os.path.abspath(program), seed, logdir)
    began = time.time()
    try:
        monkey.start()
        while monkey.done < actions and time.time() - began < seconds:
            monkey.batch(min(BATCH, actions - monkey.done))
            monkey.check_running()
            if monkey.done % (4 * BATCH) == 0:
                monkey.check_responsive()
                monkey.check_database()
        monkey.check_responsive()
        monkey.check_database()
    except Failure as failure:
        monkey.stop()
        print("FAIL (seed %d, action %d): %s" % (seed, monkey.done, failure))
        print("actions: %s, program output: %s" % (monkey.actions.name, monkey.output.name))
        return 1
    monkey.stop()
    monkey.check_no_litter()
    print("PASS: seed %d, %d actions in %.0f s, %d starts, Data.fmy replaced %d times; %s" % (
        seed, monkey.done, time.time() - began, monkey.starts, len(monkey.files) - 1,
        ", ".join("%s %d" % item for item in sorted(monkey.counts.items()))))
    if monkey.done < actions:
        print("note: the time bound came before %d actions" % actions)
    return 0


if __name__ == "__main__":
    sys.exit(main())
