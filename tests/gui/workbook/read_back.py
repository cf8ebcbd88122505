#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads workbooks back and holds them against what the test expected.

Usage: read_back.py [--calc] EXPECTED.json...

Each EXPECTED.json names its workbook (beside it) and says, cell by cell,
what it must hold: nothing, a text, or a number with its format and the
digits it shows. openpyxl reads every workbook: sheet, properties, bold
headings, frozen row, autofilter, column widths, the type and value of
each cell. With --calc, LibreOffice Calc opens them too, under the Russian
locale: its CSV must give back the texts and the shown digits, and its own
file must hold every number as a number.
"""
import csv
import datetime
import json
import math
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

import openpyxl
from openpyxl.utils import get_column_letter

failures = []


def fail(where, message):
    failures.append(f"{where}: {message}")


def load(path):
    with open(path, encoding="utf-8") as file:
        expected = json.load(file)
    expected["path"] = os.path.join(os.path.dirname(os.path.abspath(path)), expected["workbook"])
    return expected


def same_number(value, expected):
    # A Double read from the text's digits, within the last bit.
    return math.isclose(value, expected, rel_tol=0, abs_tol=math.ulp(expected)) or value == expected


def check_openpyxl(expected):
    name = expected["workbook"]
    book = openpyxl.load_workbook(expected["path"])
    if book.sheetnames != [expected["sheet"]]:
        fail(name, f"sheets {book.sheetnames}")
        return
    if book.properties.title != expected["title"]:
        fail(name, f"title {book.properties.title!r}")
    created = book.properties.created
    now = datetime.datetime.utcnow()
    if created is None or abs(now - created) > datetime.timedelta(hours=1):
        fail(name, f"created {created}, now {now}")
    sheet = book[expected["sheet"]]
    headings = expected["headings"]
    rows = expected["rows"]
    last = get_column_letter(len(headings))
    if sheet.freeze_panes != "A2":
        fail(name, f"frozen at {sheet.freeze_panes}")
    if sheet.auto_filter.ref != f"A1:{last}{len(rows) + 1}":
        fail(name, f"autofilter {sheet.auto_filter.ref}")
    if sheet.max_column != len(headings) or sheet.max_row != len(rows) + 1:
        fail(name, f"{sheet.max_row} rows by {sheet.max_column} columns")
    for column, heading in enumerate(headings, start=1):
        cell = sheet.cell(row=1, column=column)
        if cell.value != heading or not cell.font.b:
            fail(name, f"heading {column}: {cell.value!r}, bold {cell.font.b}")
    # Room for what the cells show, and no more than their texts want.
    longest = [len(heading) for heading in headings]
    widest = list(longest)
    for row, cells in enumerate(rows, start=2):
        for column, want in enumerate(cells, start=1):
            cell = sheet.cell(row=row, column=column)
            where = f"{name} {cell.coordinate}"
            if want is None:
                if cell.value is not None:
                    fail(where, f"{cell.value!r} where nothing was")
                continue
            if "text" in want:
                longest[column - 1] = max(longest[column - 1], len(want["text"]))
                widest[column - 1] = max(widest[column - 1], len(want["text"]))
                if cell.data_type != "s" or cell.value != want["text"]:
                    fail(where, f"{cell.data_type} {cell.value!r}, not the text {want['text']!r}")
                continue
            longest[column - 1] = max(longest[column - 1], len(want["shown"]))
            widest[column - 1] = max(widest[column - 1], len(want["written"]))
            number = float(want["number"])
            if cell.data_type != "n" or not isinstance(cell.value, (int, float)):
                fail(where, f"{cell.data_type} {cell.value!r}, not the number {number!r}")
            elif not same_number(float(cell.value), number):
                fail(where, f"{cell.value!r}, not {number!r}")
            if cell.number_format != want["format"]:
                fail(where, f"format {cell.number_format!r}, not {want['format']!r}")
    for column, (length, most) in enumerate(zip(longest, widest), start=1):
        width = sheet.column_dimensions[get_column_letter(column)].width
        if width < length or width > max(most * 1.5 + 6, 12):
            fail(name, f"column {column} is {width} wide for {length} characters")


def calc(workbooks, kind, folder):
    """Converts with a private Calc profile, under the Russian locale."""
    profile = tempfile.mkdtemp(prefix="calc-profile-")
    environment = dict(os.environ, LC_ALL="ru_RU.UTF-8", LANG="ru_RU.UTF-8")
    subprocess.run(
        ["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to",
         kind, "--outdir", folder] + workbooks,
        env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600,
        check=False)


TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"


def calc_types(fods):
    """Calc's own view of the first sheet: each cell's value type by row."""
    rows = []
    sheet = ElementTree.parse(fods).getroot().find(f".//{{{TABLE}}}table")
    for row in sheet.iter(f"{{{TABLE}}}table-row"):
        types = []
        for cell in row.iter(f"{{{TABLE}}}table-cell"):
            repeat = int(cell.get(f"{{{TABLE}}}number-columns-repeated", "1"))
            types += [cell.get(f"{{{OFFICE}}}value-type")] * min(repeat, 64)
        repeat = int(row.get(f"{{{TABLE}}}number-rows-repeated", "1"))
        rows += [types] * min(repeat, 2048)
    return rows


def check_calc(all_expected):
    folder = tempfile.mkdtemp(prefix="calc-out-")
    paths = [expected["path"] for expected in all_expected]
    # Semicolons between fields, double quotes around texts, UTF-8.
    calc(paths, "csv:Text - txt - csv (StarCalc):59,34,76,1", folder)
    calc(paths, "fods", folder)
    for expected in all_expected:
        name = expected["workbook"]
        stem = os.path.join(folder, os.path.splitext(os.path.basename(expected["path"]))[0])
        try:
            with open(stem + ".csv", encoding="utf-8", newline="") as file:
                shown = list(csv.reader(file, delimiter=";"))
            types = calc_types(stem + ".fods")
        except OSError as error:
            fail(name, f"Calc wrote nothing: {error}")
            continue
        width = len(expected["headings"])
        if shown[0][:width] != expected["headings"]:
            fail(name, f"Calc's headings {shown[0]}")
        if len(shown) != len(expected["rows"]) + 1:
            fail(name, f"Calc's CSV has {len(shown)} lines")
        for row, cells in enumerate(expected["rows"], start=1):
            line = (shown[row] if row < len(shown) else []) + [""] * width
            kinds = (types[row] if row < len(types) else []) + [None] * width
            for column, want in enumerate(cells):
                where = f"{name} row {row + 1} column {column + 1} in Calc"
                text = "" if want is None else want.get("text", want.get("shown"))
                if line[column] != text:
                    fail(where, f"{line[column]!r}, not {text!r}")
                kind = None if want is None else ("string" if "text" in want else "float")
                if kinds[column] != kind:
                    fail(where, f"a {kinds[column]}, not a {kind}")


def main(arguments):
    with_calc = "--calc" in arguments
    all_expected = [load(path) for path in arguments if path != "--calc"]
    for expected in all_expected:
        check_openpyxl(expected)
    if with_calc and all_expected:
        check_calc(all_expected)
    for failure in failures[:40]:
        print(failure)
    if len(failures) > 40:
        print(f"... and {len(failures) - 40} more")
    print(f"{len(all_expected)} workbooks read back, {len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
