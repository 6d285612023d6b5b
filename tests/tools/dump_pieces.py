#!/usr/bin/env python3
"""Dumps many workbooks with openpyxl in one process, for tests that check many pieces.

For each path: a line "#" followed by the path, then one line per stored cell with a value, in
row order: sheet, coordinate, openpyxl data type, the value as JSON, and the number format,
separated by tabs (as dump_xlsx.py prints them). Only the cells the file holds are visited, so
a piece with one cell far down and to the right is read as quickly as any other.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dump_xlsx import as_json  # noqa: E402

import openpyxl  # noqa: E402


def dump(path):
    book = openpyxl.load_workbook(path)
    out = ["#" + path]
    for sheet in book.worksheets:
        for (row, column) in sorted(sheet._cells):
            cell = sheet._cells[(row, column)]
            if cell.value is None:
                continue
            out.append("\t".join([sheet.title, cell.coordinate, cell.data_type,
                                  as_json(cell.value), cell.number_format]))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    for path in sys.argv[1:]:
        dump(path)
    sys.stdout.flush()
