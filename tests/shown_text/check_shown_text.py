#!/usr/bin/env python3
"""Checks that every typed cell Zavotrel writes shows exactly its field's text in LibreOffice.

  check_shown_text.py --cli build/src/cli/zavotrel-cli CORPUS_DIR [--work DIR] [--report FILE]

CORPUS_DIR holds the CSV files and corpus.json (see make_corpus.py), which names each file's
delimiter, encoding and the locales of its readers' spreadsheets. Each file is converted one to
one; LibreOffice saves each workbook as CSV with cell contents as shown, once per locale, with a
profile set to that locale (the CSV filter's language token alone does not change the decimal
separator of shown text, the profile's locale does). A number, date, time or truth cell passes
when that text equals the field in every locale of its file; a text cell passes when it holds the
field unchanged. Every failing cell is printed; the exit status is 1 when any fails.
"""
import argparse
import collections
import csv
import json
import os
import subprocess
import sys
import tempfile

import openpyxl
from openpyxl.utils import get_column_letter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lo_shown  # noqa: E402

LOCALES = {tag: (tag, locale_id) for tag, locale_id in
           [lo_shown.EN_US, lo_shown.DE_DE, lo_shown.FR_FR, lo_shown.DE_CH]}
KINDS = {"n": "number", "d": "date/time", "b": "truth", "s": "text", "str": "text", "inlineStr": "text",
         "f": "formula", "e": "error"}
INVISIBLE = {"\u00a0": "<NBSP>", "\u202f": "<NNBSP>", "\t": "<TAB>", "\u2009": "<THINSP>"}


def visible(text):
    """Quotes the text and names the spaces a reader cannot tell apart."""
    for char, name in INVISIBLE.items():
        text = text.replace(char, name)
    return f"'{text}'"


def read_csv(path, delimiter, encoding="utf-8"):
    with open(path, newline="", encoding=encoding) as f:
        return list(csv.reader(f, delimiter=delimiter))


def convert(cli, inputs, out_dir):
    """Converts the inputs one to one; returns what the run said about each file's conventions."""
    result = subprocess.run([cli, "-v", "--yes", "-o", out_dir, *inputs], capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"zavotrel-cli failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    said = {}
    for line in (result.stdout + result.stderr).splitlines():
        path, colon, rest = line.partition(": ")
        if colon and path in inputs:
            said[os.path.basename(path)] = rest.strip()
    return said


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("corpus")
    ap.add_argument("--cli", required=True)
    ap.add_argument("--work", help="folder for the workbooks and LibreOffice's CSVs (kept)")
    ap.add_argument("--report", help="also write the failing cells to this TSV file")
    args = ap.parse_args()

    with open(os.path.join(args.corpus, "corpus.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    work = args.work or tempfile.mkdtemp(prefix="zavotrel-shown-")
    xlsx_dir = os.path.join(work, "xlsx")
    os.makedirs(xlsx_dir, exist_ok=True)

    names = sorted(manifest)
    conventions = convert(args.cli, [os.path.join(args.corpus, n) for n in names], xlsx_dir)
    workbook = {n: os.path.join(xlsx_dir, os.path.splitext(n)[0] + ".xlsx") for n in names}

    # One LibreOffice run per locale for all the files read in it; a tab never occurs in the corpus.
    shown = collections.defaultdict(dict)  # name -> locale -> rows
    for tag in sorted({t for n in names for t in manifest[n]["locales"]}):
        wanted = [n for n in names if tag in manifest[n]["locales"]]
        outputs = lo_shown.convert_shown([workbook[n] for n in wanted], os.path.join(work, tag),
                                         locale=LOCALES[tag], separator="\t")
        for name, out in zip(wanted, outputs):
            shown[name][tag] = read_csv(out, "\t")

    failures = []
    typed = collections.Counter()  # name -> cells that are not text
    for name in names:
        info = manifest[name]
        source = read_csv(os.path.join(args.corpus, name), info["delimiter"], info["encoding"])
        sheet = openpyxl.load_workbook(workbook[name]).worksheets[0]
        widest = max((len(r) for r in source), default=0)
        if sheet.max_row != len(source) or sheet.max_column != widest:
            failures.append((name, 0, "", f"sheet is {sheet.max_row}x{sheet.max_column}, file is "
                             f"{len(source)}x{widest}: another delimiter?", "", ""))
        for r, fields in enumerate(source, start=1):
            for c, field in enumerate(fields, start=1):
                cell = sheet.cell(row=r, column=c)
                kind = KINDS.get(cell.data_type, cell.data_type)
                if cell.value is None or kind == "text":
                    # A text cell shows its text whatever its format; it only has to be the field.
                    held = "" if cell.value is None else str(cell.value)
                    if held != field:
                        failures.append((name, r, get_column_letter(c), field, f"{kind} @", {"(held)": held}))
                    continue
                typed[name] += 1
                seen = {}
                for tag in info["locales"]:
                    rows = shown[name][tag]
                    seen[tag] = rows[r - 1][c - 1] if r <= len(rows) and c <= len(rows[r - 1]) else "<none>"
                if any(text != field for text in seen.values()):
                    failures.append((name, r, get_column_letter(c), field, f"{kind} {cell.number_format}", seen))

    for name in names:
        print(f"# {name}: zavotrel read it as {conventions.get(name, '?')}; {typed[name]} typed cells "
              f"checked in {', '.join(manifest[name]['locales'])}")
    for name, row, col, field, what, seen in failures:
        if row == 0:
            print(f"{name}: {field}")
            continue
        texts = ", ".join(f"{tag} {visible(text)}" for tag, text in seen.items())
        print(f"{name}:{row}:{col}: field {visible(field)}  cell {what}  shows {texts}")

    # Families: the same column, kind and format failing in the same way, with one example each.
    families = collections.OrderedDict()
    for failure in failures:
        if failure[1]:
            families.setdefault((failure[0], failure[2], failure[4]), []).append(failure)
    print(f"\n{len(failures)} cells do not show their field, in {len(families)} file/column/format groups:")
    for (name, col, what), group in families.items():
        _, row, _, field, _, seen = group[0]
        texts = ", ".join(f"{visible(t)}" for t in seen.values())
        print(f"  {len(group):4d}  {name} column {col}  {what}  e.g. row {row}: {visible(field)} -> {texts}")

    if args.report:
        with open(args.report, "w", newline="", encoding="utf-8") as f:
            w = csv.writer(f, delimiter="\t")
            w.writerow(["file", "row", "column", "field", "cell", "shown"])
            for name, row, col, field, what, seen in failures:
                w.writerow([name, row, col, field, what, " | ".join(f"{k}={v}" for k, v in seen.items()) if seen else ""])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
