#!/usr/bin/env python3
"""Dumps how a workbook presents its sheets, as openpyxl reads it: per sheet its name, frozen
pane and autofilter, then the bold cells, the set column widths and every cell (type, value as
JSON, number format), one item a line."""
import json
import sys

import openpyxl


def main(path):
    book = openpyxl.load_workbook(path)
    out = []
    for sheet in book.worksheets:
        out.append("sheet %s freeze=%s filter=%s" % (sheet.title, sheet.freeze_panes, sheet.auto_filter.ref))
        for letter, dimension in sorted(sheet.column_dimensions.items()):
            if dimension.customWidth:
                out.append("width %s %s" % (letter, dimension.width))
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                bold = " bold" if cell.font is not None and cell.font.b else ""
                out.append("%s %s %s %s%s" % (cell.coordinate, cell.data_type,
                                              json.dumps(cell.value, ensure_ascii=False, default=str),
                                              cell.number_format, bold))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
