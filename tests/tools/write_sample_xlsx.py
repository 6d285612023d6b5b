#!/usr/bin/env python3
"""Writes workbooks with openpyxl for the reader's tests and the fuzz seeds.

usage: write_sample_xlsx.py OUTPUT KIND [--stored]

KIND is one of:
  mixed     three sheets: numbers with formats, texts, dates/times/truth values and a formula;
            the second sheet is the active one
  date1904  one sheet of dates in a workbook on the 1904 date system
  tiny      a handful of cells, for fuzz seeds
  formulas  a header and formulas below it, some with a stored value put in afterwards (openpyxl
            stores none)
--stored repacks every part without compression, so that a fuzzer's mutations reach the XML.
"""
import datetime
import os
import sys
import zipfile

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904


def mixed(path):
    book = openpyxl.Workbook()
    numbers = book.active
    numbers.title = "Numbers"
    rows = [
        (0, "General"),
        (-5, "General"),
        (1234567, "#,##0"),
        (3.14159, "0.00"),
        (1e-10, "General"),
        (1.5e300, "0.00E+00"),
        (0.25, "0.00%"),
        (12.5, '0.000" kg"'),
        (-1234.5, "#,##0.00;[Red]-#,##0.00"),
    ]
    for i, (value, code) in enumerate(rows, start=1):
        cell = numbers.cell(row=i, column=1, value=value)
        cell.number_format = code
    numbers["C2"] = 42  # a gap in the row and a gap in the column

    texts = book.create_sheet("Texts & more")
    texts["A1"] = "plain"
    texts["A2"] = "Ünïcödé ✓ 日本語 😀"
    texts["A3"] = "  spaces kept  "
    texts["A4"] = "two\nlines"
    texts["A5"] = "007"
    texts["A5"].number_format = "@"
    texts["B1"] = "x" * 32767
    texts["B2"] = "=1+2"  # a formula; openpyxl writes no cached value
    book.active = 1

    dates = book.create_sheet("Dates")
    dates["A1"] = datetime.datetime(2020, 1, 5)
    dates["A1"].number_format = "yyyy-mm-dd"
    dates["A2"] = datetime.datetime(1999, 12, 31, 23, 59, 30)
    dates["A3"] = datetime.time(12, 30)
    dates["A3"].number_format = "hh:mm"
    dates["A4"] = datetime.datetime(1900, 2, 28)
    dates["A4"].number_format = "yyyy-mm-dd"
    dates["B1"] = True
    dates["B2"] = False
    book.save(path)


def date1904(path):
    book = openpyxl.Workbook()
    book.epoch = CALENDAR_MAC_1904
    sheet = book.active
    sheet["A1"] = datetime.datetime(2020, 1, 5)
    sheet["A1"].number_format = "yyyy-mm-dd"
    sheet["A2"] = datetime.datetime(2001, 7, 4, 6, 0)
    sheet["A2"].number_format = "d mmm yyyy hh:mm"
    sheet["A3"] = 100  # a plain number does not move with the date system
    sheet["A4"] = datetime.time(6, 0)
    sheet["A4"].number_format = "hh:mm"
    book.save(path)


def tiny(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet["A1"] = "name"
    sheet["B1"] = 1.5
    sheet["A2"] = True
    sheet["B2"] = datetime.datetime(2021, 3, 4)
    sheet["B2"].number_format = "yyyy-mm-dd"
    book.create_sheet("Second")["C3"] = "x"
    book.save(path)


def formulas(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Data"
    sheet.append(["n", "f"])
    sheet.append([1, "=A2*2"])
    sheet.append([2, "=SUM($A$2:A3)"])
    sheet.append([3, '=A2&"!"'])
    sheet.append([4, "=A4+A1"])
    book.save(path)
    # The values a spreadsheet program would have stored with two of the formulas.
    stored = {b"<f>A2*2</f><v></v>": b"<f>A2*2</f><v>2</v>",
              b'<c r="B4"><f>A2&amp;"!"</f><v></v>': b'<c r="B4" t="str"><f>A2&amp;"!"</f><v>1!</v>'}
    with zipfile.ZipFile(path) as source:
        parts = [(info.filename, source.read(info)) for info in source.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for name, data in parts:
            if name == "xl/worksheets/sheet1.xml":
                for old, new in stored.items():
                    assert old in data, old
                    data = data.replace(old, new)
            target.writestr(name, data)


def repack_stored(path):
    with zipfile.ZipFile(path) as source:
        parts = [(info.filename, source.read(info)) for info in source.infolist()]
    temporary = path + ".tmp"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_STORED) as target:
        for name, data in parts:
            target.writestr(name, data)
    os.replace(temporary, path)


def main(argv):
    if len(argv) < 3 or argv[2] not in ("mixed", "date1904", "tiny", "formulas"):
        sys.stderr.write(__doc__)
        return 2
    globals()[argv[2]](argv[1])
    if "--stored" in argv[3:]:
        repack_stored(argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
