#!/usr/bin/env python3
"""Checks that `zavotrel-cli -m to-csv` writes each cell as LibreOffice shows it.

  check_to_csv.py --cli build/src/cli/zavotrel-cli [--work DIR]

Builds a few workbooks (openpyxl, one saved again by LibreOffice so its formulas hold computed
values, one with a hand-written sheet of inline strings), converts each with zavotrel-cli, saves
each sheet with LibreOffice as CSV with cell contents as shown (en-US) and compares cell by cell.
A difference listed in KNOWN with the text we write there is accepted; any other fails (exit 1).
"""
import argparse
import datetime as dt
import csv
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import openpyxl
from openpyxl.utils import get_column_letter
from openpyxl.utils.datetime import CALENDAR_MAC_1904

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lo_shown  # noqa: E402

_FORMULA_TEXT = "a formula without a stored value: we write its formula text, LibreOffice computes it"
_GENERAL = "General: we show Excel's 11-character General, LibreOffice up to 15 digits"
_EXPONENT = "General: LibreOffice writes a three-digit exponent, Excel (and we) two digits"

# (book, sheet, cell) -> (what we write, why LibreOffice's text differs and that is right).
KNOWN = {
    ("mixed", "Formulas", "A3"): ("=A1+A2", _FORMULA_TEXT),
    ("mixed", "Formulas", "A4"): ('=A1&"x"', _FORMULA_TEXT),
    ("mixed", "Formulas", "A5"): ("=SUM(A1:A2)*1.5", _FORMULA_TEXT),
    ("mixed", "Formulas", "A6"): ("=DATE(2024,1,31)", _FORMULA_TEXT),
    ("mixed", "Formulas", "A7"): ("=A1>A2", _FORMULA_TEXT),
}
# LibreOffice's resave holds the same numbers, so both books show them alike.
for _book in ("mixed", "mixed_lo"):
    KNOWN.update({
        (_book, "Numbers", "B4"): ("0.333333333", _GENERAL),
        (_book, "Numbers", "B5"): ("1.23457E+11", _GENERAL),
        (_book, "Numbers", "B6"): ("1.23457E+15", _GENERAL),
        (_book, "Numbers", "B7"): ("1.2345E-05", _GENERAL),
        (_book, "Numbers", "B8"): ("1.5E+20", _EXPONENT),
    })


def number_sheet(ws):
    # Label in A, value in B, so a failure names what the row is about.
    rows = [
        ("general small", 3.25, "General"),
        ("general int", 42, "General"),
        ("general negative", -7.5, "General"),
        ("general third", 1 / 3, "General"),
        ("general 12 digits", 123456789012, "General"),
        ("general 16 digits", 1234567890123456, "General"),
        ("general tiny", 0.000012345, "General"),
        ("general huge", 1.5e20, "General"),
        ("three decimals", 2.5, "0.000"),
        ("parens positive", 1234.5, "#,##0;(#,##0)"),
        ("parens negative", -1234.5, "#,##0;(#,##0)"),
        ("zero padded", 42, "00000"),
        ("percent", 0.256, "0%"),
        ("percent 2", 0.12345, "0.00%"),
        ("dollars", 1234.5, '"$"#,##0.00'),
        ("dollars negative", -3, '"$"#,##0.00'),
        ("euros", 1234.5, '#,##0.00 "€"'),
        ("thousands", 1234567.891, "#,##0.00"),
        ("scientific", 12345.678, "0.00E+00"),
        ("truth", True, "General"),
    ]
    for r, (label, value, fmt) in enumerate(rows, start=1):
        ws.cell(row=r, column=1, value=label)
        ws.cell(row=r, column=2, value=value).number_format = fmt


def date_sheet(ws):
    rows = [
        ("builtin date", dt.datetime(2024, 2, 29), "mm-dd-yy"),
        ("iso date", dt.datetime(2024, 2, 29), "yyyy-mm-dd"),
        ("long date", dt.datetime(2023, 12, 5), "d mmm yyyy"),
        ("time", dt.time(13, 30), "h:mm"),
        ("time ampm", dt.time(7, 5, 9), "h:mm:ss AM/PM"),
        ("date time", dt.datetime(2024, 1, 31, 23, 59, 58), "yyyy-mm-dd hh:mm:ss"),
        ("us date time", dt.datetime(2020, 1, 5, 13, 30), "m/d/yyyy h:mm"),
        ("duration", 1.5, "[h]:mm"),
        ("early date", dt.datetime(1900, 3, 1), "yyyy-mm-dd"),
        ("builtin 15", dt.datetime(2024, 2, 29), "d-mmm-yy"),
        ("builtin 17", dt.datetime(2024, 2, 29), "mmm-yy"),
        ("builtin 22", dt.datetime(2024, 2, 29, 9, 5), "m/d/yy h:mm"),
        ("builtin 20", dt.time(21, 7), "h:mm"),
        ("builtin 47", dt.time(0, 12, 34, 500000), "mm:ss.0"),
    ]
    for r, (label, value, fmt) in enumerate(rows, start=1):
        ws.cell(row=r, column=1, value=label)
        ws.cell(row=r, column=2, value=value).number_format = fmt


def formula_sheet(ws):
    ws["A1"], ws["A2"] = 2, 3
    ws["A3"] = "=A1+A2"
    ws["A4"] = '=A1&"x"'
    ws["A5"] = "=SUM(A1:A2)*1.5"
    ws["A5"].number_format = "0.00"
    ws["A6"] = "=DATE(2024,1,31)"
    ws["A6"].number_format = "yyyy-mm-dd"
    ws["A7"] = "=A1>A2"


def merged_sheet(ws):
    ws["A1"] = "Title over three"
    ws.merge_cells("A1:C1")
    ws["A2"] = 10
    ws["B2"] = 20.5
    ws.merge_cells("B2:B3")
    ws["C2"] = "after"
    ws["A3"] = "below"
    ws["C3"] = 0.5
    ws["C3"].number_format = "0%"


def text_sheet(ws):
    texts = ["plain", "with, comma", 'with "quotes"', "two\nlines", "ünïcødé €", "007", " padded ",
             "=not a formula"]
    for r, text in enumerate(texts, start=1):
        # openpyxl takes a value starting with = as a formula; these are all text.
        ws.cell(row=r, column=1, value=text).data_type = "s"
    ws.cell(row=1, column=2, value="123").number_format = "@"
    ws.cell(row=3, column=3, value="far cell")


def build_mixed(path):
    wb = openpyxl.Workbook()
    number_sheet(wb.active)
    wb.active.title = "Numbers"
    date_sheet(wb.create_sheet("Dates"))
    formula_sheet(wb.create_sheet("Formulas"))
    merged_sheet(wb.create_sheet("Merged"))
    text_sheet(wb.create_sheet("Text"))
    wb.save(path)


def build_1904(path):
    wb = openpyxl.Workbook()
    wb.epoch = CALENDAR_MAC_1904
    ws = wb.active
    ws.title = "Mac"
    for r, (value, fmt) in enumerate([
            (dt.datetime(2024, 2, 29), "yyyy-mm-dd"),
            (dt.datetime(1904, 1, 2), "yyyy-mm-dd"),
            (dt.datetime(2021, 7, 4, 8, 15), "yyyy-mm-dd hh:mm"),
            (dt.datetime(2010, 10, 10), "mm-dd-yy"),
            (dt.time(18, 45), "h:mm")], start=1):
        ws.cell(row=r, column=1, value=value).number_format = fmt
    wb.save(path)


# A sheet with inline strings and cached formula results, as other writers make them.
_INLINE_SHEET = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>inline text</t></is></c><c r="B1" t="inlineStr"><is><r><t>rich </t></r><r><t>runs</t></r></is></c><c r="C1"><v>7</v></c></row>
<row r="2"><c r="A2" t="inlineStr"><is><t xml:space="preserve"> spaced, "quoted" </t></is></c><c r="B2"><f>C1*2</f><v>14</v></c><c r="C2" t="str"><f>"n"&amp;C1</f><v>n7</v></c></row>
<row r="3"><c r="A3" t="b"><v>0</v></c><c r="B3" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="C3" s="1"><v>0.75</v></c></row>
</sheetData></worksheet>
"""


def build_inline(path):
    # openpyxl writes the package and a 0.00% style (index 1); only the sheet is swapped.
    wb = openpyxl.Workbook()
    wb.active.title = "Inline"
    wb.active["C3"] = 0.75
    wb.active["C3"].number_format = "0.00%"
    plain = path + ".tmp"
    wb.save(plain)
    with zipfile.ZipFile(plain) as src, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as dest:
        for item in src.infolist():
            data = src.read(item.filename)
            dest.writestr(item, _INLINE_SHEET if item.filename == "xl/worksheets/sheet1.xml" else data)
    os.remove(plain)


def resave_with_libreoffice(src, dest):
    """LibreOffice computes the formulas openpyxl left without values and stores them."""
    with tempfile.TemporaryDirectory(prefix="zavotrel-lo-") as tmp:
        out = os.path.join(tmp, "out")
        run_soffice(tmp, ["--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", out, src])
        shutil.move(os.path.join(out, os.path.basename(src)), dest)


def run_soffice(profile, args):
    # A private en-US profile, so the run needs no home and shows numbers the en-US way.
    os.makedirs(os.path.join(profile, "user"), exist_ok=True)
    with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w", encoding="utf-8") as f:
        f.write(lo_shown._PROFILE_SETTINGS.format(tag=lo_shown.EN_US[0]))
    subprocess.run([lo_shown.soffice(), f"-env:UserInstallation=file://{profile}", "--headless",
                    "--norestore", *args],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=600)


def libreoffice_sheets(book, out_dir):
    """Every sheet as shown: the 12th filter token -1 (LibreOffice 7.2 on) writes each sheet to
    <stem>-<sheet>.csv; without it only the first sheet is written."""
    options = f"44,34,76,1,,{lo_shown.EN_US[1]},true,true,true,,,-1"
    with tempfile.TemporaryDirectory(prefix="zavotrel-lo-profile-") as profile:
        run_soffice(profile, ["--convert-to", f"csv:Text - txt - csv (StarCalc):{options}",
                              "--outdir", out_dir, book])


def read_csv(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return list(csv.reader(f))


def cell_at(rows, r, c):
    return rows[r][c] if r < len(rows) and c < len(rows[r]) else ""


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--cli", required=True)
    ap.add_argument("--work", help="folder for the workbooks and both programs' CSVs (kept)")
    args = ap.parse_args()
    work = os.path.abspath(args.work or tempfile.mkdtemp(prefix="zavotrel-to-csv-"))
    books_dir = os.path.join(work, "books")
    ours_dir, lo_dir = os.path.join(work, "ours"), os.path.join(work, "libreoffice")
    # Only this script's own folders are cleared, so a stale CSV cannot pass for a new one.
    for folder in (books_dir, ours_dir, lo_dir):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)

    build_mixed(os.path.join(books_dir, "mixed.xlsx"))
    resave_with_libreoffice(os.path.join(books_dir, "mixed.xlsx"), os.path.join(books_dir, "mixed_lo.xlsx"))
    build_1904(os.path.join(books_dir, "epoch1904.xlsx"))
    build_inline(os.path.join(books_dir, "inline.xlsx"))
    books = sorted(glob.glob(os.path.join(books_dir, "*.xlsx")))

    result = subprocess.run([args.cli, "-q", "-m", "to-csv", "-o", ours_dir, *books],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"zavotrel-cli failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    for book in books:
        libreoffice_sheets(book, lo_dir)

    failures, accepted, seen_known = [], [], set()
    for book in books:
        stem = os.path.splitext(os.path.basename(book))[0]
        sheets = openpyxl.load_workbook(book, read_only=True).sheetnames
        for sheet in sheets:
            ours_path = os.path.join(ours_dir, f"{stem}.csv" if len(sheets) == 1 else f"{stem}-{sheet}.csv")
            lo_path = os.path.join(lo_dir, f"{stem}-{sheet}.csv")
            if not os.path.exists(ours_path) or not os.path.exists(lo_path):
                failures.append((stem, sheet, "", f"ours {os.path.exists(ours_path)}",
                                 f"LibreOffice {os.path.exists(lo_path)}", "a CSV is missing"))
                continue
            ours, theirs = read_csv(ours_path), read_csv(lo_path)
            height = max(len(ours), len(theirs))
            width = max((len(r) for r in ours + theirs), default=0)
            for r in range(height):
                for c in range(width):
                    mine, lo = cell_at(ours, r, c), cell_at(theirs, r, c)
                    ref = f"{get_column_letter(c + 1)}{r + 1}"
                    known = KNOWN.get((stem, sheet, ref))
                    if known:
                        seen_known.add((stem, sheet, ref))
                    if mine == lo:
                        if known:
                            failures.append((stem, sheet, ref, mine, lo, "listed in KNOWN but now the same"))
                        continue
                    if known and known[0] == mine:
                        accepted.append((stem, sheet, ref, mine, lo, known[1]))
                    else:
                        failures.append((stem, sheet, ref, mine, lo, "not a known difference"))
    for key in sorted(set(KNOWN) - seen_known):
        failures.append((*key, "", "", "listed in KNOWN but no such cell"))

    for stem, sheet, ref, mine, lo, why in accepted:
        print(f"known  {stem} [{sheet}] {ref}: ours {mine!r}, LibreOffice {lo!r}  ({why})")
    for stem, sheet, ref, mine, lo, why in failures:
        print(f"FAIL   {stem} [{sheet}] {ref}: ours {mine!r}, LibreOffice {lo!r}  ({why})")
    print(f"\n{len(accepted)} known differences, {len(failures)} failures; CSVs kept in {work}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
