#!/usr/bin/env python3
"""Writes the small seed corpora of the fuzz targets into corpus/xlsx and corpus/csv.

The XLSX seeds are stored without compression, so that the fuzzer's changes land in the XML:
one workbook as openpyxl writes it, and hand-made ones that use what openpyxl does not write
(shared strings with rich and phonetic runs, escapes, cells and rows without references,
ISO dates, the 1904 date system, a prefixed namespace, a chart sheet).
"""
import os
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"


def relationships(items):
    body = "".join(f'<Relationship Id="{i}" Type="{RELS}/{t}" Target="{target}"/>' for i, t, target in items)
    return f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="{PKG}">{body}</Relationships>'


def write_package(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as package:
        for name, text in parts:
            package.writestr(name, text.encode("utf-8"))


def shared_strings_workbook(path):
    sheet = (f'<worksheet xmlns="{MAIN}"><dimension ref="A1:E4"/><sheetData>'
             '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s" s="1"><v>1</v></c><c r="C1" t="s"><v>2</v></c>'
             '<c r="D1" s="2"><v>43835.5</v></c><c r="E1" t="b"><v>1</v></c></row>'
             '<row><c><v>-1.5E-3</v></c><c t="e"><v>#N/A</v></c><c t="str"><f>A1</f><v>x_x000D_y</v></c></row>'
             '<row r="4" spans="1:3"><c r="C4" t="d"><v>2020-02-29T12:00:00</v></c><c r="A4" s="3"><v>0.5</v></c></row>'
             '</sheetData></worksheet>')
    strings = (f'<sst xmlns="{MAIN}" count="3" uniqueCount="3"><si><t>plain &amp; simple</t></si>'
               '<si><r><rPr><b/></rPr><t xml:space="preserve">rich </t></r><r><t>run</t></r></si>'
               '<si><t>漢字</t><rPh sb="0" eb="2"><t>かんじ</t></rPh></si></sst>')
    styles = (f'<styleSheet xmlns="{MAIN}"><numFmts count="2"><numFmt numFmtId="164" formatCode="0.000"/>'
              '<numFmt numFmtId="165" formatCode="yyyy-mm-dd hh:mm"/></numFmts>'
              '<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="49"/><xf numFmtId="165"/><xf numFmtId="20"/></cellXfs></styleSheet>')
    workbook = (f'<workbook xmlns="{MAIN}" xmlns:r="{RELS}"><workbookPr date1904="1"/>'
                '<bookViews><workbookView activeTab="1"/></bookViews><sheets>'
                '<sheet name="Chart" sheetId="2" r:id="rId4"/><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>')
    write_package(path, [
        ("_rels/.rels", relationships([("rId1", "officeDocument", "xl/workbook.xml")])),
        ("xl/workbook.xml", workbook),
        ("xl/_rels/workbook.xml.rels", relationships([
            ("rId1", "worksheet", "worksheets/sheet1.xml"), ("rId2", "sharedStrings", "/xl/sharedStrings.xml"),
            ("rId3", "styles", "styles.xml"), ("rId4", "chartsheet", "chartsheets/sheet1.xml")])),
        ("xl/worksheets/sheet1.xml", sheet),
        ("xl/sharedStrings.xml", strings),
        ("xl/styles.xml", styles),
    ])


def prefixed_inline_workbook(path):
    sheet = (f'<?xml version="1.0" encoding="UTF-8"?>\n<x:worksheet xmlns:x="{MAIN}"><x:sheetData>'
             '<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:r><x:t>in</x:t></x:r><x:r><x:t>line</x:t></x:r></x:is></x:c>'
             "<x:c r='B1'><x:v>2</x:v></x:c><x:c r=\"XFD1\"><x:v>&#51;</x:v></x:c></x:row>"
             '<x:row r="1048576"><x:c r="A1048576" t="inlineStr"><x:is><x:t>&lt;last&gt;</x:t></x:is></x:c></x:row>'
             '</x:sheetData></x:worksheet>')
    workbook = (f'<workbook xmlns="{MAIN}" xmlns:r="{RELS}"><sheets>'
                '<sheet name="Inline" sheetId="1" r:id="rId1"/></sheets></workbook>')
    write_package(path, [
        ("_rels/.rels", relationships([("rId1", "officeDocument", "/xl/workbook.xml")])),
        ("xl/workbook.xml", workbook),
        ("xl/_rels/workbook.xml.rels", relationships([("rId1", "worksheet", "worksheets/sheet1.xml")])),
        ("xl/worksheets/sheet1.xml", sheet),
    ])


def csv_seeds(folder):
    seeds = {
        "mixed.csv": 'id,name,amount,date,active,rate\r\n1,"Silva, Mary",1234.5,2020-01-05,TRUE,50%\r\n'
                     '2,"Say ""hi""",007,1-2,false,$5.00\r\n3,"two\nlines",1e5,12:30,,\r\n'.encode("utf-8"),
        "semicolon.csv": "a;b;c\n1,5;2;x\n\"q;r\";4;\n".encode("utf-8"),
        "tabs.tsv": "a\tb\n1\t2\n".encode("utf-8"),
        "utf16.csv": "\ufeffname,value\r\nÄ,1\r\n".encode("utf-16-le"),
        "windows1252.csv": "name|caf\xe9|na\xefve\r\n1|2|3\r".encode("cp1252"),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


def main():
    xlsx = os.path.join(HERE, "corpus", "xlsx")
    csv = os.path.join(HERE, "corpus", "csv")
    os.makedirs(xlsx, exist_ok=True)
    os.makedirs(csv, exist_ok=True)
    tool = os.path.join(HERE, "..", "tools", "write_sample_xlsx.py")
    subprocess.run([sys.executable, tool, os.path.join(xlsx, "openpyxl-tiny.xlsx"), "tiny", "--stored"], check=True)
    shared_strings_workbook(os.path.join(xlsx, "shared-strings.xlsx"))
    prefixed_inline_workbook(os.path.join(xlsx, "prefixed-inline.xlsx"))
    csv_seeds(csv)


if __name__ == "__main__":
    main()
