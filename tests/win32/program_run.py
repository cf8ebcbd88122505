# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real program through its window as a user would, with xdotool
on the X display: the Windows build under Wine or the Linux build, the same
steps for both.

    program_run.py run FOLDER SHOTS_DIR [wine]
        FOLDER holds the program and Data.fmy (the sample); starts it, checks
        the main window's layout on a screenshot (the grid cut out of it as
        grid.png), works out the students' averages, saves through the buttons (Yes to the question), saves the
        class list as a PDF and as a workbook where the file dialog proposes
        them, and ends with "Выход". With "wine", the program is FOLDER/marks.exe under Wine
        (MARKS_WINE, which scripts/lib/wine.sh sets, names its loader).
    program_run.py look FOLDER SHOTS_DIR SCALE [wine]
        starts the program, checks its window on a screenshot at SCALE (at 2
        also that its text is drawn at that scale, not enlarged) and ends it.
"""
import os
import subprocess
import sys
import time

# The main window's controls at 96 dpi, relative to its client area.
GRID = (15, 16, 771, 403)
BUTTONS_TOP, BUTTONS_HEIGHT = 462, 40
# Button3, Button5, Button1, Button2, Button4 from left to right.
BUTTONS = [(15, 240), (257, 233), (523, 87), (612, 87), (700, 87)]
AVERAGES, SAVE, EXIT = 0, 2, 4


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True,
                          text=True).stdout.strip()


def wait_for(what, probe, seconds=60):
    deadline = time.time() + seconds
    while time.time() < deadline:
        result = probe()
        if result:
            return result
        time.sleep(0.25)
    fail("timed out waiting for " + what)


def window(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % name],
                           capture_output=True, text=True).stdout.split()
    return found[-1] if found else None


def origin(window_id):
    """The client area's top-left corner on the screen, also where a
    reparenting window manager has put the window in a frame of its own."""
    info = subprocess.run(["xwininfo", "-id", window_id], check=True, capture_output=True,
                          text=True).stdout
    values = dict(line.strip().split(":", 1) for line in info.splitlines()
                  if line.strip().startswith("Absolute upper-left"))
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]))


class Shot:
    """A screenshot of the whole screen, read from ImageMagick's PPM."""

    def __init__(self, path):
        data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                              capture_output=True).stdout
        fields, offset = [], 0
        while len(fields) < 4:
            while data[offset:offset + 1].isspace():
                offset += 1
            end = offset
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[offset:end])
            offset = end
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[offset + 1:]

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True)
    return path


def edges_along(shot, y, x0, x1):
    """The x positions on row y where the colour changes from the pixel before."""
    return [x for x in range(x0 + 1, x1) if shot.at(x, y) != shot.at(x - 1, y)]


def check_layout(path, scale, left, top):
    """Each control's edges where the layout puts them (a pixel either way
    for the frame a style draws), and nothing drawn between the buttons."""
    shot = Shot(path)

    def s(value):
        return int(round(value * scale))

    middle = top + s(BUTTONS_TOP + BUTTONS_HEIGHT // 2)
    edges = edges_along(shot, middle, left, left + s(800))
    for index, (x, width) in enumerate(BUTTONS):
        for edge in (left + s(x), left + s(x + width) - 1):
            if not any(abs(e - edge) <= 1 or abs(e - 1 - edge) <= 1 for e in edges):
                fail("no edge of button %d at x=%d (scale %s); edges on its row: %s"
                     % (index + 1, edge - left, scale, [e - left for e in edges]))
    background = shot.at(left + s(505), middle)
    for x in range(left + s(490) + 2, left + s(523) - 2):
        if shot.at(x, middle) != background:
            fail("something drawn between the second and third button at x=%d" % (x - left))
    gx, gy, gw, gh = GRID
    row = top + s(gy + 24 + 24 + 12)
    grid_edges = edges_along(shot, row, left, left + s(800))
    for edge in (left + s(gx), left + s(gx + gw) - 1):
        if not any(abs(e - edge) <= 2 for e in grid_edges):
            fail("no edge of the grid at x=%d (scale %s); edges: %s"
                 % (edge - left, scale, [e - left for e in grid_edges][:12]))
    if scale >= 2:
        check_crisp(shot, left + s(15), top + s(BUTTONS_TOP), s(240), s(BUTTONS_HEIGHT))
    return shot


def check_crisp(shot, x0, y0, width, height):
    """Text drawn at the scale has soft edges finer than two pixels; text
    drawn at 100 % and enlarged is made of uniform 2×2 blocks (aligned with
    the window's own pixels, as x0 and y0 are)."""
    def gray(pixel):
        return (pixel[0] * 299 + pixel[1] * 587 + pixel[2] * 114) // 1000

    blocks = soft = 0
    for y in range(y0 + 4, y0 + height - 4, 2):
        for x in range(x0 + 4, x0 + width - 4, 2):
            block = [shot.at(x, y), shot.at(x + 1, y), shot.at(x, y + 1), shot.at(x + 1, y + 1)]
            if min(gray(pixel) for pixel in block) >= 100:
                continue
            blocks += 1
            soft += len(set(block)) > 1
    if blocks == 0:
        fail("no text on the first button at scale 2")
    if soft < blocks // 2:
        fail("the first button's text is enlarged, not drawn at scale 2 "
             "(%d of %d inked 2×2 blocks uniform)" % (blocks - soft, blocks))


def click(window_id, x, y, button="1"):
    left, top = origin(window_id)
    xdotool("mousemove", str(left + x), str(top + y))
    time.sleep(0.2)
    xdotool("click", button)


def press(window_id, index):
    x, width = BUTTONS[index]
    click(window_id, x + width // 2, BUTTONS_TOP + BUTTONS_HEIGHT // 2)


def start(command, shots, name):
    """Starts the program and gives its process and its main window. Once in
    a while under Wine the first program of a new prefix never maps its
    window (seen in one run of about ten): what the screen holds then is
    kept, and the program is started once more."""
    for attempt in (1, 2):
        # Wine's output goes to a file, never a pipe: its services keep a pipe open.
        log = open(os.path.join(shots, "%s-%d.log" % (name, attempt)), "wb")
        process = subprocess.Popen(command, stdout=log, stderr=log, cwd="/")
        deadline = time.time() + 90
        while time.time() < deadline and process.poll() is None:
            form1 = window("Form1")
            if form1:
                return process, form1
            time.sleep(0.25)
        screenshot(os.path.join(shots, "%s-%d-no-window.png" % (name, attempt)))
        with open(os.path.join(shots, "%s-%d-windows.txt" % (name, attempt)), "w") as tree:
            subprocess.run(["xwininfo", "-root", "-tree"], stdout=tree, stderr=tree)
        print("no window Form1 (attempt %d, the program %s); see %s"
              % (attempt, "ended with %s" % process.returncode if process.poll() is not None
                 else "still running", shots))
        process.kill()
        process.wait()
    fail("the program showed no window Form1")


def run(folder, shots, wine):
    # MARKS_TABLE: where the table is, where it is not FOLDER/Data.fmy (an
    # installed package's, in the shared folder its link names).
    table = os.environ.get("MARKS_TABLE", os.path.join(folder, "Data.fmy"))
    if wine:
        command = [os.environ["MARKS_WINE"], os.path.join(folder, "marks.exe")]
        documents = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users",
                                 os.environ.get("USER", "root"), "Documents")
    else:
        # MARKS_PROGRAM: what starts the program, where it is not FOLDER/marks
        # itself (the portable folder run in another system's root).
        command = [os.environ.get("MARKS_PROGRAM", os.path.join(folder, "marks"))]
        documents = os.path.expanduser("~/Documents")
        if not os.path.isdir(documents):
            documents = os.path.expanduser("~")
    process, form1 = start(command, shots, "program")
    # The first paint of the loaded table.
    time.sleep(2)
    left, top = origin(form1)
    check_layout(screenshot(os.path.join(shots, "form1.png")), 1, left, top)
    # The grid alone, to hold against another build's.
    gx, gy, gw, gh = GRID
    subprocess.run(["convert", os.path.join(shots, "form1.png"), "-crop",
                    "%dx%d+%d+%d" % (gw, gh, left + gx, top + gy), "+repage",
                    os.path.join(shots, "grid.png")], check=True)

    before = os.stat(table).st_mtime_ns
    press(form1, AVERAGES)
    time.sleep(1)
    press(form1, SAVE)
    wait_for("the question before saving", lambda: window("Confirm"), 30)
    screenshot(os.path.join(shots, "confirm.png"))
    xdotool("key", "Return")
    wait_for("Data.fmy saved", lambda: os.stat(table).st_mtime_ns != before, 30)

    pdfs = set(os.listdir(documents)) if os.path.isdir(documents) else set()
    click(form1, GRID[0] + 40, GRID[1] + 40, "3")
    time.sleep(1)
    xdotool("key", "Up")
    xdotool("key", "Return")
    time.sleep(2)
    screenshot(os.path.join(shots, "pdf-dialog.png"))
    xdotool("key", "Return")

    def new_file(known, suffix):
        """A file of the kind that was not in Documents before, once written."""
        if not os.path.isdir(documents):
            return None
        for name in set(os.listdir(documents)) - known:
            path = os.path.join(documents, name)
            if name.endswith(suffix) and os.path.getsize(path) > 0:
                return path
        return None

    pdf = wait_for("the class list's PDF in " + documents, lambda: new_file(pdfs, ".pdf"), 60)
    time.sleep(1)
    with open(pdf, "rb") as document:
        if not document.read(5) == b"%PDF-":
            fail(pdf + " is not a PDF")
    # The class list itself, read back as text.
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, capture_output=True,
                          text=True).stdout
    with open(table, "rb") as saved:
        students = [line.decode("cp1251") for line in saved.read().split(b"\r\n")[1:16:8]]
    for name in students:
        if name not in text:
            fail("the PDF lacks the student %r: %s" % (name, text[:400]))
    print("PDF: " + pdf)

    # The class list as a workbook, through the item just before «Печать…».
    known = set(os.listdir(documents))
    click(form1, GRID[0] + 40, GRID[1] + 40, "3")
    time.sleep(1)
    for _ in range(3):
        xdotool("key", "Up")
    xdotool("key", "Return")
    time.sleep(2)
    screenshot(os.path.join(shots, "workbook-dialog.png"))
    xdotool("key", "Return")

    workbook = wait_for("the class list's workbook in " + documents,
                        lambda: new_file(known, ".xlsx"), 60)
    time.sleep(1)
    check_workbook(workbook, students)
    print("Workbook: " + workbook)

    press(form1, EXIT)
    try:
        process.wait(60)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("the program did not end on «Выход»")
    if process.returncode != 0:
        fail("the program ended with %d" % process.returncode)


def check_workbook(path, students):
    """The sheet «Оценки» holds the students, and the averages as numbers."""
    import openpyxl
    sheet = openpyxl.load_workbook(path)["Оценки"]
    names = [row[1] for row in sheet.iter_rows(min_row=2, values_only=True)]
    for name in students:
        if name not in names:
            fail("the workbook lacks the student %r" % name)
    averages = [row[8] for row in sheet.iter_rows(min_row=2, values_only=True) if row[1]]
    if not averages or not all(isinstance(value, (int, float)) for value in averages):
        fail("the workbook's averages are not all numbers: %r" % averages[:10])


def look(folder, shots, scale, wine):
    """Starts the program, checks its window at the scale and ends it."""
    if wine:
        command = [os.environ["MARKS_WINE"], os.path.join(folder, "marks.exe")]
    else:
        command = [os.path.join(folder, "marks")]
    process, form1 = start(command, shots, "program-%s" % scale)
    time.sleep(2)
    left, top = origin(form1)
    check_layout(screenshot(os.path.join(shots, "form1-%s.png" % scale)), scale, left, top)
    x, width = BUTTONS[EXIT]
    click(form1, int((x + width // 2) * scale), int((BUTTONS_TOP + BUTTONS_HEIGHT // 2) * scale))
    try:
        process.wait(60)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("the program did not end on «Выход»")


def main():
    if sys.argv[1] == "look":
        look(sys.argv[2], sys.argv[3], float(sys.argv[4]), len(sys.argv) > 5 and sys.argv[5] == "wine")
    elif sys.argv[1] == "run":
        run(sys.argv[2], sys.argv[3], len(sys.argv) > 4 and sys.argv[4] == "wine")
    print("PASS")


if __name__ == "__main__":
    main()
