#!/usr/bin/env python3
"""Dumps how a workbook presents its sheets, as openpyxl reads it: per sheet its name, frozen
pane and autofilter, then the bold cells, the set column widths and every cell (type, value as
JSON, number format), one item a line. With a sheet number after the path, the sheets before it
are left out, unread: a full sheet would take openpyxl minutes. With "values" after that, formula
cells show the value stored with them instead of their formula."""
import io
import json
import sys
import zipfile

import openpyxl


EMPTY_SHEET = (b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
               b'<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/></worksheet>')


def without_sheets_before(path, first):
    """The package with the parts of the sheets before `first` emptied."""
    skipped = {"xl/worksheets/sheet%d.xml" % n for n in range(1, first)}
    copy = io.BytesIO()
    with zipfile.ZipFile(path) as source, zipfile.ZipFile(copy, "w") as target:
        for item in source.infolist():
            target.writestr(item.filename, EMPTY_SHEET if item.filename in skipped else source.read(item))
    copy.seek(0)
    return copy


def main(path, first=1, values=False):
    book = openpyxl.load_workbook(without_sheets_before(path, first) if first > 1 else path, data_only=values)
    out = []
    for sheet in book.worksheets[first - 1:]:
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
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 1, sys.argv[3:4] == ["values"])
