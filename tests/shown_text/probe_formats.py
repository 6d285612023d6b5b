#!/usr/bin/env python3
"""Tabulates how LibreOffice shows chosen values under chosen number formats, per locale.

The engine has to predict these texts when it decides whether a typed cell shows its field again.
  probe_formats.py [--markdown] [--keep DIR]
"""
import argparse
import csv
import datetime as dt
import os
import sys
import tempfile

import openpyxl
from openpyxl.styles import numbers

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lo_shown  # noqa: E402

NBSP = "\u00a0"
NNBSP = "\u202f"

# (value, number format); values that are dates go through Excel serial numbers as openpyxl writes them.
CASES = [
    (42, "General"), (-0.25, "General"), (0.1, "General"), (3.14159265358979, "General"),
    (0.0015, "General"), (0.000123, "General"), (1e-10, "General"), (1.5e-3, "General"),
    (12000, "General"), (100000, "General"), (1e20, "General"), (1234567.891, "General"),
    (12345678901.5, "General"), (99999999999, "General"), (123456789012, "General"),
    (4012345678901, "General"), (123456789012345, "General"), (1234567890123456, "General"),
    (0.1 + 0.2, "General"), (1 / 3, "General"), (123456.123456789, "General"),
    (999999999999999, "General"), (1e15, "General"), (1e16, "General"), (12345678901234567, "General"),
    (0.00001, "General"), (0.000001, "General"), (1.5e-7, "General"), (-1e-10, "General"),
    (0.1234567890123456, "General"), (6.022e23, "General"), (1e100, "General"), (1e-100, "General"),
    (4012345678901, "0"), (1234567890123456789, "0"), (12.5, "0.00"), (1234.5, "#,##0.00"),
    (1234567, "#,##0"), (-1234.5, "#,##0.00"),
    (12000, "00E+0"), (12000, "0E+0"), (12000, "0.0E+00"), (12000, "##0.0E+0"), (123, "0.00E+00"),
    (0.0015, "0.0E+0"), (0.0015, "0.0e+0"), (0.0015, "0.0E-0"), (0.0015, "0.0e-0"),
    (100000, "0E+0"), (100000, "0E-0"), (100000, "0e+0"), (0, "0E+0"), (1e-10, "0E+0"),
    (1e-10, "0E-00"), (1.5e-3, "0.0E+00"),
    (1234.56, "#,##0.00;#,##0.00-"), (-1234.56, "#,##0.00;#,##0.00-"), (-1234.56, "#,##0.00-"),
    (1234.56, "#,##0.00-"), (-1234.5, "#,##0.00;(#,##0.00)"), (-1234, "0;(0)"),
    (12.5, '"€" 0.00'), (1234.5, '"€" #,##0.00'), (-1234.5, '"€" #,##0.00'), (1000, '"€"#,##0.00'),
    (12.5, '[$€-407] #,##0.00'), (-1234.5, '"$"#,##0.00'), (-5, '"$"#,##0.00;("$"#,##0.00)'),
    (5, '"£"0'), (12.5, '"CHF "0.00'), (12.5, '"CHF" 0.00'), (1234.56, "#'##0.00"),
    (1234.56, "#,##0.00"),
    (5, '"+"0;-0'), (-5, '"+"0;-0'), (0, '"+"0;-0'), (12.5, "+0.00;-0.00"), (-12.5, "+0.00;-0.00"),
    (12.5, '"+"0.00'),
    (1234.56, f'#,##0.00"{NBSP}€"'), (1234.56, '#,##0.00 "€"'), (1234.56, '#,##0.00\\ "€"'),
    (1234.56, f'#,##0.00"{NNBSP}€"'), (1234.56, f"#,##0.00{NBSP}€"), (-1234.56, '#,##0.00 "€"'),
    (1234.56, f'#{NNBSP}##0.00'),
    (0.125, "0.0%"), (0.5, "0%"), (0.5, "0 %"), (0.055, f"0.0{NBSP}%"), (0.055, f'0.0"{NNBSP}"%'),
    (12.5, "0.0%"),
    (True, "General"), (False, "General"),
    (dt.date(2020, 1, 5), "dd.mm.yy"), (dt.date(1999, 12, 31), "dd.mm.yy"), (dt.date(1929, 3, 1), "dd.mm.yy"),
    (dt.date(2020, 1, 5), "dd.mm.yyyy"), (dt.date(2020, 1, 5), "d.m.yyyy"), (dt.date(2020, 1, 5), "m/d/yyyy"),
    (dt.date(2020, 1, 5), "mm/dd/yyyy"), (dt.date(2020, 1, 5), "d/m/yyyy"), (dt.date(2020, 1, 5), "d-m-yyyy"),
    (dt.date(2020, 1, 5), "yyyy-mm-dd"), (dt.datetime(2020, 1, 5, 13, 45), "yyyy-mm-dd h:mm"),
    (dt.datetime(2020, 1, 5, 13, 45, 10), 'yyyy-mm-dd"T"hh:mm:ss'),
    (dt.datetime(2020, 1, 5, 13, 45, 10, 250000), "yyyy-mm-dd hh:mm:ss.000"),
    (dt.datetime(2020, 1, 5, 13, 45), "m/d/yyyy h:mm AM/PM"),
    (dt.time(13, 45), "h:mm"), (dt.time(13, 45), "hh:mm"), (dt.time(13, 45), "h:mm AM/PM"),
    (dt.time(13, 45), "h:mm am/pm"), (dt.time(1, 45), "hh:mm AM/PM"), (dt.time(0, 5), "h:mm AM/PM"),
    (25.5 / 24, "[h]:mm"), (25.5 / 24, "[h]:mm:ss"), (dt.time(13, 45, 10), "h:mm:ss"),
    (dt.date(2020, 1, 5), "General"), (dt.date(2020, 1, 5), "m\\/d\\/yyyy"),
    (dt.date(2020, 1, 5), 'm"/"d"/"yyyy'), (dt.date(2020, 1, 5), "dd/mm/yy"),
    (0.125, "0.00%"), (12000, "0.00E+00"), (dt.time(13, 45, 10), "h:mm:ss AM/PM"),
    (25.5 / 24, "[h]:mm:ss"), (1234, "#,##0"), (-1234, "#,##0 ;(#,##0)"),
]


def builtin_id(fmt):
    """The fixed format number a writer may use instead of writing the code, or None."""
    found = numbers.BUILTIN_FORMATS_REVERSE.get(fmt)
    return found if found else None


def set_format(cell, fmt, by_id):
    """Sets the cell's format, written by its fixed number or as a code of its own."""
    if by_id or fmt == "General":
        cell.number_format = fmt
        return
    # openpyxl writes every code it knows a fixed number for by that number; hide them for a moment.
    saved = dict(numbers.BUILTIN_FORMATS_REVERSE)
    numbers.BUILTIN_FORMATS_REVERSE.clear()
    numbers.BUILTIN_FORMATS_REVERSE["General"] = 0
    try:
        cell.number_format = fmt
    finally:
        numbers.BUILTIN_FORMATS_REVERSE.clear()
        numbers.BUILTIN_FORMATS_REVERSE.update(saved)


def rows_to_write():
    """(value, format, written by id) for each case; codes with a fixed number come both ways."""
    for value, fmt in CASES:
        yield value, fmt, False
        if fmt != "General" and builtin_id(fmt) is not None:
            yield value, fmt, True

LOCALES = [lo_shown.EN_US, lo_shown.DE_DE, lo_shown.FR_FR, lo_shown.DE_CH]


def show(text):
    """Makes invisible spaces visible in the table."""
    return text.replace(NBSP, "⍽").replace(NNBSP, "⎵")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--keep", help="folder to keep the workbook and CSVs in")
    ap.add_argument("--markdown", action="store_true")
    args = ap.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="zavotrel-probe-")
    os.makedirs(work, exist_ok=True)

    wb = openpyxl.Workbook()
    ws = wb.active
    written = list(rows_to_write())
    for row, (value, fmt, by_id) in enumerate(written, start=1):
        set_format(ws.cell(row=row, column=1, value=value), fmt, by_id)
    xlsx = os.path.join(work, "probe.xlsx")
    wb.save(xlsx)

    shown = {}
    for locale in LOCALES:
        name = locale[0]
        # A semicolon keeps decimal commas out of the way of the separator.
        out = lo_shown.convert_shown([xlsx], os.path.join(work, name), locale=locale, separator=";")[0]
        with open(out, newline="", encoding="utf-8") as f:
            shown[name] = [r[0] if r else "" for r in csv.reader(f, delimiter=";")]

    header = ["value", "format"] + [n for n, _ in LOCALES]
    rows = []
    for i, (value, fmt, by_id) in enumerate(written):
        label = f"{fmt} (written as id {builtin_id(fmt)})" if by_id else fmt
        rows.append([value.isoformat() if hasattr(value, "isoformat") else repr(value), label] + [shown[n][i] if i < len(shown[n]) else "<missing>" for n, _ in LOCALES])
    if args.markdown:
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
        for r in rows:
            print("| " + " | ".join("`" + show(c).replace("|", "\\|") + "`" for c in r) + " |")
        print("\n⍽ = U+00A0 no-break space, ⎵ = U+202F narrow no-break space")
    else:
        w = csv.writer(sys.stdout, delimiter="\t")
        w.writerow(header)
        for r in rows:
            w.writerow([show(c) for c in r])


if __name__ == "__main__":
    main()
