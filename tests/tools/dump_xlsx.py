#!/usr/bin/env python3
"""Dumps every cell of a workbook as read by openpyxl, the independent reader our tests trust.

One line per non-empty cell: sheet, coordinate, openpyxl data type, the value as JSON
(dates as ISO text), and the number format, separated by tabs.
"""
import datetime
import json
import sys

import openpyxl


def as_json(value):
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
        return json.dumps(value.isoformat())
    return json.dumps(value, ensure_ascii=False)


def main(path):
    book = openpyxl.load_workbook(path)
    out = []
    for sheet in book.worksheets:
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                out.append("\t".join([sheet.title, cell.coordinate, cell.data_type,
                                      as_json(cell.value), cell.number_format]))
    sys.stdout.write("\n".join(out) + ("\n" if out else ""))


if __name__ == "__main__":
    main(sys.argv[1])
