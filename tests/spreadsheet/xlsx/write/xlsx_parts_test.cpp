// Every package part of one small workbook, compared whole: a part that changes in any way shows
// here, not only when a substring goes missing.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "spreadsheet/format/number_format.hpp"
#include "spreadsheet/xlsx/write/package_part.hpp"
#include "spreadsheet/xlsx/write/xlsx_writer.hpp"
#include "support/test_support.hpp"

namespace zavotrel::spreadsheet {
namespace {

// Two sheets: texts (one that needs its blanks kept), a plain and a formatted number, a date, a
// truth value, and an empty sheet after them; the second sheet is the active one.
WorkbookData SmallWorkbook() {
  // Texts go in with PutText(row, column, text) and other values with Put(row,
  // Cell::Make...(column, ...)). So PutText(2, 1, ...) is A2, and MakeNumber(3, 43831, ...) in row
  // 2 is C2. The two "name" texts at A1 and A3 each get their own shared string, indices 0 and 3,
  // which is why sharedStrings.xml expects count and uniqueCount of 4.
  WorkbookData book;
  SheetData& data = book.AddSheet();
  // The ampersand must come out as &amp; wherever the name is written, both in app.xml's
  // TitlesOfParts and in workbook.xml's sheet element.
  data.Rename("Data & more");
  data.PutText(1, 1, "name");
  data.PutText(1, 2, "value");
  // The less-than sign is escaped as &lt;, and the trailing blank makes the writer add
  // xml:space="preserve" to this one string only.
  data.PutText(2, 1, "a < b ");
  data.Put(2, Cell::MakeNumber(2, 1.5));
  // The date is stored as the plain serial number with style 1. That style points at custom format
  // 164, the first id after the built-in ones, because "yyyy-mm-dd" has no built-in id.
  data.Put(2, Cell::MakeNumber(3, 43831, InternFormat("yyyy-mm-dd")));
  data.Put(2, Cell::MakeBoolean(4, true));
  // "#,##0.00" is built-in format 4, so it gets style 2 with numFmtId="4" and adds no numFmt
  // entry. B3 is put before A3, yet sheet1.xml lists A3 first, so cells within a row are written
  // in column order.
  data.Put(3, Cell::MakeNumber(2, 1234.5, InternFormat("#,##0.00")));
  data.PutText(3, 1, "name");
  // The empty sheet gets the default name Sheet2, a dimension of just A1 and an empty sheetData.
  book.AddSheet();
  // The index is zero-based, so 1 selects the second sheet: activeTab="1" in workbook.xml and
  // tabSelected="1" on sheet2.xml only.
  book.activeSheet = 1;
  return book;
}

// Every expected part starts with this declaration, and its trailing newline is part of what is
// compared.
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// A part name as stored in the zip, with the whole XML expected for it.
struct PartCase {
  std::string part;
  std::string xml;
};

// The expected parts; the time stamps of core.xml are replaced by T.
const std::vector<PartCase>& ExpectedParts() {
  // Built once on first use. ReadPart looks each part up by name, so this order is the order of
  // checking, not a required order inside the archive.
  static const std::vector<PartCase> parts{
      {"[Content_Types].xml",
       std::string(kDeclaration) +
           R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
           R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
           R"(<Default Extension="xml" ContentType="application/xml"/>)"
           R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
           R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
           R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
           R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
           R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
           R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
           R"(<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
           R"(</Types>)"},
      {"_rels/.rels",
       std::string(kDeclaration) +
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
           R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
           R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>)"
           R"(</Relationships>)"},
      {"docProps/app.xml",
       std::string(kDeclaration) +
           R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">)"
           R"(<Application>Zavotrel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>)"
           R"(<HeadingPairs><vt:vector size="2" baseType="variant"><vt:variant><vt:lpstr>Worksheets</vt:lpstr>)"
           R"(</vt:variant><vt:variant><vt:i4>2</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts>)"
           R"(<vt:vector size="2" baseType="lpstr"><vt:lpstr>Data &amp; more</vt:lpstr><vt:lpstr>Sheet2</vt:lpstr>)"
           R"(</vt:vector></TitlesOfParts><LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>)"
           R"(<HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>)"},
      {"docProps/core.xml",
       std::string(kDeclaration) +
           R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
           R"(<dcterms:created xsi:type="dcterms:W3CDTF">T</dcterms:created>)"
           R"(<dcterms:modified xsi:type="dcterms:W3CDTF">T</dcterms:modified></cp:coreProperties>)"},
      {"xl/workbook.xml",
       std::string(kDeclaration) +
           R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
           R"(<workbookPr/><bookViews>)"
           R"(<workbookView xWindow="240" yWindow="15" windowWidth="16095" windowHeight="9660" activeTab="1"/>)"
           R"(</bookViews><sheets><sheet name="Data &amp; more" sheetId="1" r:id="rId1"/>)"
           R"(<sheet name="Sheet2" sheetId="2" r:id="rId2"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       std::string(kDeclaration) +
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
           R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/>)"
           R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
           R"(<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
           R"(</Relationships>)"},
      {"xl/worksheets/sheet1.xml",
       std::string(kDeclaration) +
           R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
           R"(<dimension ref="A1:D3"/><sheetViews><sheetView workbookViewId="0"/></sheetViews>)"
           R"(<sheetFormatPr defaultRowHeight="15"/><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c>)"
           R"(<c r="B1" t="s"><v>1</v></c></row><row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2"><v>1.5</v></c>)"
           R"(<c r="C2" s="1"><v>43831</v></c><c r="D2" t="b"><v>1</v></c></row><row r="3"><c r="A3" t="s">)"
           R"(<v>3</v></c><c r="B3" s="2"><v>1234.5</v></c></row></sheetData>)"
           R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)"},
      {"xl/worksheets/sheet2.xml",
       std::string(kDeclaration) +
           R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
           R"(<dimension ref="A1"/><sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>)"
           R"(<sheetFormatPr defaultRowHeight="15"/><sheetData/>)"
           R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)"},
      {"xl/styles.xml",
       std::string(kDeclaration) +
           R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1">)"
           R"(<numFmt numFmtId="164" formatCode="yyyy-mm-dd"/></numFmts><fonts count="1"><font><sz val="11"/>)"
           R"(<name val="Calibri"/><family val="2"/></font></fonts><fills count="2"><fill>)"
           R"(<patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
           R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
           R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
           R"(<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
           R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
           R"(<xf numFmtId="4" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>)"
           R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
           R"(<dxfs count="0"/>)"
           R"(<tableStyles count="0" defaultTableStyle="TableStyleMedium9" defaultPivotStyle="PivotStyleLight16"/>)"
           R"(</styleSheet>)"},
      {"xl/sharedStrings.xml",
       std::string(kDeclaration) +
           R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">)"
           R"(<si><t>name</t></si><si><t>value</t></si><si><t xml:space="preserve">a &lt; b </t></si><si>)"
           R"(<t>name</t></si></sst>)"},
  };
  return parts;
}

// Each part is compared byte for byte. A part that is missing, or any extra or reordered
// attribute, fails the test.
TEST(XlsxParts, EveryPartOfASmallWorkbookIsWrittenExactly) {
  testing::TempDir dir;
  const std::string path = dir.File("small.xlsx");
  // The workbook is written straight to the file, and each part is then read back from the zip
  // through libzip.
  WriteXlsxWorkbook(SmallWorkbook(), path);
  for (const PartCase& expected : ExpectedParts()) {
    // A missing or short-read part turns into "(missing)". That can never equal an expected XML,
    // so the failure shows it plainly.
    std::string xml = testing::ReadPart(path, expected.part).value_or("(missing)");
    // Only stamps of the form digits-dashes-T-time-Z are replaced. This makes the created and
    // modified values of core.xml compare the same whenever the test runs, while the rest of that
    // part is still checked whole.
    xml = std::regex_replace(xml, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"), "T");
    // The part name is streamed so a failure says which part differs.
    EXPECT_EQ(xml, expected.xml) << expected.part;
  }
}

}  // namespace
}  // namespace zavotrel::spreadsheet

namespace zavotrel::spreadsheet {
namespace {

// The header row and the fitted widths: what they add to the worksheet, styles and workbook.
TEST(XlsxParts, HeaderRowAndFittedWidthsAddPaneFilterBoldAndColumns) {
  testing::TempDir dir;
  const std::string path = dir.File("look.xlsx");
  WorkbookData book;
  SheetData& sheet = book.AddSheet();
  // The apostrophe makes the writer quote the sheet name and double the apostrophe in the defined
  // name: 'It''s'.
  sheet.Rename("It's");
  // Nothing is put in column A, so the dimension, autoFilter and filter range all start at B1, and
  // column A gets no col entry.
  sheet.PutText(1, 2, "id");
  sheet.PutText(1, 3, "名前");  // two wide characters: 4
  // The cell holds the full double, written as 0.30000000000000004. The width counts only the
  // shown text "0.3", three characters.
  sheet.Put(2, Cell::MakeNumber(2, 0.1 + 0.2));  // shown as 0.3
  sheet.PutText(2, 3, "ab\nlonger line");        // the widest line: 11
  // The shown text "1,234,567.00" has 12 characters. As the widest in column B it gives width 12 +
  // 0.7109375 = 12.7109375. Column C likewise gets 11.7109375 from its 11-character line, and D
  // gets 5.7109375 from "FALSE".
  sheet.Put(3, Cell::MakeNumber(2, 1234567, InternFormat("#,##0.00")));  // 1,234,567.00: 12
  // The false value is written as t="b" with 0, and is shown as FALSE, five characters, for column
  // D's width.
  sheet.Put(3, Cell::MakeBoolean(4, false));
  // headerRow adds a pane frozen below row 1, gives the row-1 cells bold style 1, and sets an
  // autoFilter over the dimension with its hidden defined name. fitWidths adds the cols element.
  // With a single sheet, that sheet is tabSelected.
  book.look = {.headerRow = true, .fitWidths = true};
  WriteXlsxWorkbook(book, path);

  // The widths fill room left before the rows; what they do not take stays as spaces.
  std::string worksheet = testing::ReadPart(path, "xl/worksheets/sheet1.xml").value_or("");
  // 7 is the length of "</cols>", so colsEnd points just past the closing tag.
  const std::size_t colsEnd = worksheet.find("</cols>") + 7;
  // This removes the run of spaces after the cols element, so the comparison does not depend on
  // how much padding the writer reserved for the widths.
  worksheet.erase(colsEnd, worksheet.find_first_not_of(' ', colsEnd) - colsEnd);
  EXPECT_EQ(worksheet,
            std::string(kDeclaration) +
                R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                R"(<dimension ref="B1:D3"/><sheetViews><sheetView tabSelected="1" workbookViewId="0">)"
                R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/><selection pane="bottomLeft"/>)"
                R"(</sheetView></sheetViews><sheetFormatPr defaultRowHeight="15"/>)"
                R"(<cols><col min="2" max="2" width="12.7109375" customWidth="1"/><col min="3" max="3" width="11.7109375" customWidth="1"/>)"
                R"(<col min="4" max="4" width="5.7109375" customWidth="1"/></cols>)"
                R"(<sheetData><row r="1"><c r="B1" s="1" t="s"><v>0</v></c><c r="C1" s="1" t="s"><v>1</v></c></row>)"
                R"(<row r="2"><c r="B2"><v>0.30000000000000004</v></c><c r="C2" t="s"><v>2</v></c></row>)"
                R"(<row r="3"><c r="B3" s="2"><v>1234567</v></c><c r="D3" t="b"><v>0</v></c></row></sheetData>)"
                R"(<autoFilter ref="B1:D3"/>)"
                R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)");
  // The styles part is checked by substring only: the bold font is added as font 1 after the
  // default font.
  const std::string styles = testing::ReadPart(path, "xl/styles.xml").value_or("");
  EXPECT_NE(styles.find(R"(<fonts count="2"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font>)"
                        R"(<font><b/><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts>)"),
            std::string::npos);
  // cellXfs still counts 3, but style 1 is now the bold header with applyFont. The number format
  // keeps built-in id 4 as style 2, and no numFmts are needed because no custom format is used.
  EXPECT_NE(styles.find(R"(<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
                        R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>)"
                        R"(<xf numFmtId="4" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>)"),
            std::string::npos);
  // The filter's defined name is local to sheet 0, hidden, and uses the quoted sheet name with the
  // absolute form of the autoFilter range B1:D3.
  EXPECT_NE(testing::ReadPart(path, "xl/workbook.xml").value_or("").find(
                R"(</sheets><definedNames><definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">)"
                R"('It''s'!$B$1:$D$3</definedName></definedNames></workbook>)"),
            std::string::npos);
}

}  // namespace
}  // namespace zavotrel::spreadsheet
