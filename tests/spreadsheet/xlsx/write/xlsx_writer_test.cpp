/*
 * Tests for the XLSX writer. They check that text escaping survives a read-back, that workbooks
 * come back the same through openpyxl and the project's own reader, that the package parts,
 * styles, shared strings and dimensions are laid out as expected, that bad sheet names are
 * refused, and that a failed save leaves the old file and no temporary file. MixedWorkbook builds
 * one workbook together with the cells openpyxl should report, sorted by sheet and coordinate.
 * Each test writes into a fresh TempDir and inspects the result through ReadPart,
 * ReadWithOpenpyxl, check_zip.py or ReadXlsxWorkbook.
 */
#include "spreadsheet/xlsx/write/xlsx_writer.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "spreadsheet/format/number_format.hpp"
#include "spreadsheet/model/grid_limits.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/xlsx/read/xlsx_reader.hpp"
#include "spreadsheet/xlsx/write/package_part.hpp"
#include "spreadsheet/xlsx/write/xlsx_write_settings.hpp"
#include "spreadsheet/xlsx/write/xml_escape.hpp"
#include "support/test_support.hpp"

namespace zavotrel::spreadsheet {
namespace {

using testing::ReadCell;
using testing::TempDir;

using testing::ReadPart;

// Every part check matches an exact fragment of the written XML rather than parsing it, so a
// change in attribute order or spacing in the writer breaks these tests.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The row goes to Put separately because the cell carries only its column; cells given no format
// get the "General" code.
void PutNumber(SheetData& sheet, uint32_t row, uint32_t column, double value, std::string_view format = "General") {
  sheet.Put(row, Cell::MakeNumber(column, value, InternFormat(format)));
}

// ---- Escaping -------------------------------------------------------------------------------

TEST(XmlEscape, TextsAreWrittenSoThatTheyReadBackUnchanged) {
  // preserve is the flag EscapeText raises when whitespace must be kept. In these cases it is
  // raised for a leading or trailing space, a newline, a tab or a CR, but not for an inner space.
  struct Case {
    std::string text;
    std::string escaped;
    bool preserve;
  };
  // Only _x followed by exactly four hex digits and an underscore has its underscore escaped as
  // _x005F_; "_x12G4_" and "_x004_" pass unchanged. In the non-UTF-8 cases each byte of a rejected
  // sequence becomes its own replacement character: two for the cut tail and three for the
  // surrogate.
  const std::vector<Case> cases{
      {"plain", "plain", false},
      {"a&b<c>d\"e'", "a&amp;b&lt;c&gt;d\"e'", false},
      {" lead", " lead", true},
      {"trail ", "trail ", true},
      {"in side", "in side", false},
      {"two\nlines", "two\nlines", true},
      {"tab\there", "tab\there", true},
      {"cr\r\nlf", "cr&#13;\nlf", true},
      {std::string("nul\0!", 5), "nul_x0000_!", false},
      {"bell\x07\x1F", "bell_x0007__x001F_", false},
      {"_x0041_", "_x005F_x0041_", false},
      {"_x00e9_ and _x12G4_ and _x004_", "_x005F_x00e9_ and _x12G4_ and _x004_", false},
      {"snake_case_", "snake_case_", false},
      {"\xEF\xBF\xBE|\xEF\xBF\xBF|\xEF\xBF\xBD", "_xFFFE_|_xFFFF_|\xEF\xBF\xBD", false},
      {"\xCE\xB1\xE6\x97\xA5\xF0\x9F\x98\x80", "\xCE\xB1\xE6\x97\xA5\xF0\x9F\x98\x80", false},
      // Not UTF-8: a lone continuation byte, a cut sequence, an encoded surrogate, an overlong form.
      {"a\x80z", "a\xEF\xBF\xBDz", false},
      {"cut\xE6\x97", "cut\xEF\xBF\xBD\xEF\xBF\xBD", false},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", false},
  };
  for (const Case& c : cases) {
    // MaxEscapedSize must bound the worst case, because EscapeText writes straight into the buffer
    // and returns its end. The resize then trims the unused tail by taking the distance from the
    // start.
    std::string out(MaxEscapedSize(c.text.size()), '\0');
    bool preserve = false;
    out.resize(static_cast<std::size_t>(EscapeText(c.text, out.data(), preserve) - out.data()));
    EXPECT_EQ(out, c.escaped) << c.text;
    EXPECT_EQ(preserve, c.preserve) << c.text;
  }
  // Unlike text, attribute values also escape the double quote, and turn tab, LF and CR into
  // character references, because XML attribute normalization would otherwise read them back as
  // spaces.
  EXPECT_EQ(EscapeAttribute("Q&A \"1\" <x>\ttab\nlf\rcr"), "Q&amp;A &quot;1&quot; &lt;x&gt;&#9;tab&#10;lf&#13;cr");
}

// ---- Round trip through an independent reader ----------------------------------------------

struct RoundTrip {
  // The workbook to write.
  WorkbookData workbook;
  // The cells openpyxl should report, sorted at the end of MixedWorkbook in the same order
  // SortedOpenpyxlCells uses.
  std::vector<ReadCell> expected;
};

// Two sheets with every kind of value, and what openpyxl must read from them.
RoundTrip MixedWorkbook() {
  RoundTrip trip;
  SheetData& data = trip.workbook.AddSheet();
  data.Rename("Data");
  // value is the form the reader tool reports: texts in JSON quotes, numbers bare. format defaults
  // to "General" to match PutNumber.
  const auto expect = [&](const std::string& sheet, const std::string& cell, const std::string& type,
                          const std::string& value, const std::string& format = "General") {
    trip.expected.push_back({sheet, cell, type, value, format});
  };

  // Texts: column A. openpyxl decodes entities and the _x005F_ escape, but leaves other _xHHHH_
  // escapes as they are, so control characters and U+FFFE read back in their escaped form.
  const std::string longText = std::string(32765, 'x') + "\xF0\x9F\x98\x80";  // 32,767 UTF-16 units
  const std::vector<std::pair<std::string, std::string>> texts{
      {"007", R"("007")"},
      {"line1\nline2", R"("line1\nline2")"},
      {"  padded  ", R"("  padded  ")"},
      {"a\tb", R"("a\tb")"},
      {"cr\r\nlf\r", R"("cr\r\nlf\r")"},
      {"ctl\x01\x1F", R"("ctl_x0001__x001F_")"},
      {"_x0041_", R"("_x0041_")"},
      {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
       "\"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\""},
      {"&<>\"'", R"("&<>\"'")"},
      {"\xEF\xBF\xBE", R"("_xFFFE_")"},
      {longText, "\"" + longText + "\""},
      {"007", R"("007")"},  // the same text again becomes the same shared string
  };
  // The twelve texts fill A1 through A12.
  uint32_t row = 1;
  for (const auto& [text, json] : texts) {
    // Interning the repeated "007" yields the same stored text, so the writer emits it as one
    // shared string.
    data.Put(row, Cell::MakeText(1, data.Texts().Intern(text)));
    expect("Data", "A" + std::to_string(row++), "s", json);
  }

  // Numbers: column B, shortest round-trip form.
  const std::vector<std::pair<double, std::string>> numbers{
      {0, "0"},
      {42, "42"},
      {-17, "-17"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {-2.5e-5, "-2.5e-05"},
      {1e300, "1e+300"},
      {1e-300, "1e-300"},
      {1e15, "1000000000000000"},
      {123456789012345678.0, "123456789012345680"},
      {-0.0, "0"},
  };
  // The eleven numbers fill B1 through B11, leaving row at 12 for the infinity below.
  row = 1;
  for (const auto& [number, json] : numbers) {
    PutNumber(data, row, 2, number);
    expect("Data", "B" + std::to_string(row++), "n", json);
  }
  // No number can stand for infinity: it reads as the error a failed calculation shows.
  PutNumber(data, row, 2, std::numeric_limits<double>::infinity());
  expect("Data", "B" + std::to_string(row), "e", R"("#NUM!")");

  // Formatted values: column C; truth values: column D.
  PutNumber(data, 1, 3, 43835, "yyyy-mm-dd");
  expect("Data", "C1", "d", R"("2020-01-05T00:00:00")", "yyyy-mm-dd");
  PutNumber(data, 2, 3, 43835.75, "yyyy-mm-dd hh:mm");
  expect("Data", "C2", "d", R"("2020-01-05T18:00:00")", "yyyy-mm-dd hh:mm");
  PutNumber(data, 3, 3, 0.5, "0%");
  expect("Data", "C3", "n", "0.5", "0%");
  PutNumber(data, 4, 3, 0.125, "0.00%");
  expect("Data", "C4", "n", "0.125", "0.00%");
  PutNumber(data, 5, 3, 5, "\"$\"#,##0.00");
  expect("Data", "C5", "n", "5", "\"$\"#,##0.00");
  PutNumber(data, 6, 3, -1234.5, "#,##0.00");
  expect("Data", "C6", "n", "-1234.5", "#,##0.00");
  // The "@" text format keeps "0042" as a string with its leading zeros.
  data.PutText(7, 3, "0042", InternFormat("@"));
  expect("Data", "C7", "s", R"("0042")", "@");
  data.Put(1, Cell::MakeBoolean(4, true));
  expect("Data", "D1", "b", "true");
  data.Put(2, Cell::MakeBoolean(4, false));
  expect("Data", "D2", "b", "false");

  // A second sheet whose name needs escaping, with cells away from A1.
  SheetData& other = trip.workbook.AddSheet();
  // Apostrophes are allowed inside a name, just not at its ends; &, < and > are escaped in
  // workbook.xml.
  other.Rename("Bob's Q&A <2>");
  other.PutText(3, 2, "second");
  // Column 27 is AA, since 26 letters run A to Z. Together with B3, this gives the dimension
  // B3:AA10.
  PutNumber(other, 10, 27, 7);
  trip.expected.push_back({"Bob's Q&A <2>", "B3", "s", R"("second")", "General"});
  trip.expected.push_back({"Bob's Q&A <2>", "AA10", "n", "7", "General"});
  // The index is zero-based, so this selects the second sheet: activeTab="1" in workbook.xml and
  // tabSelected in sheet2.xml.
  trip.workbook.activeSheet = 1;

  // Coordinates compare as strings, so "A10" sorts before "A2". This is harmless because the
  // openpyxl side is sorted by the same comparator.
  std::sort(trip.expected.begin(), trip.expected.end(), [](const ReadCell& a, const ReadCell& b) {
    return std::tie(a.sheet, a.coordinate) < std::tie(b.sheet, b.coordinate);
  });
  return trip;
}

// Sorting removes any dependence on the order in which the tool lists cells.
std::vector<ReadCell> SortedOpenpyxlCells(const std::string& path) {
  auto cells = testing::ReadWithOpenpyxl(path);
  std::sort(cells.begin(), cells.end(), [](const ReadCell& a, const ReadCell& b) {
    return std::tie(a.sheet, a.coordinate) < std::tie(b.sheet, b.coordinate);
  });
  return cells;
}

// Our own reader decodes every escape, so it must give back each cell exactly; only infinity,
// which no number in the file can stand for, is left to the openpyxl check.
void ExpectSameCells(const WorkbookData& written, const WorkbookData& read) {
  // Sheets are paired by index. Rows run to the larger row count, so extra rows on either side are
  // caught.
  ASSERT_EQ(read.sheets.size(), written.sheets.size());
  for (std::size_t s = 0; s < written.sheets.size(); ++s) {
    const SheetData& want = *written.sheets[s];
    const SheetData& got = *read.sheets[s];
    EXPECT_EQ(got.Name(), want.Name());
    for (uint32_t r = 1; r <= std::max(want.RowCount(), got.RowCount()); ++r) {
      std::vector<Cell> wanted, cells;
      for (const Cell& cell : want.Row(r))
        if (cell.type != CellType::Number || std::isfinite(cell.number)) wanted.push_back(cell);
      for (const Cell& cell : got.Row(r)) {
        // Read cells are dropped only when the written cell at that column held a non-finite
        // number. A cell absent from the original is kept, so it fails the size check.
        const Cell* original = want.Find(r, cell.column);
        if (!original || original->type != CellType::Number || std::isfinite(original->number)) cells.push_back(cell);
      }
      // ASSERT returns from the whole function on a mismatch, since the index loop below assumes
      // equal lengths.
      ASSERT_EQ(cells.size(), wanted.size()) << want.Name() << " row " << r;
      for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(want.Name() + " row " + std::to_string(r) + " column " + std::to_string(wanted[i].column));
        EXPECT_EQ(cells[i].column, wanted[i].column);
        // The value comparison below branches on the type, so the type must match first.
        ASSERT_EQ(cells[i].type, wanted[i].type);
        // Formats are compared by their code strings, not by handle.
        EXPECT_EQ(FormatCode(cells[i].format), FormatCode(wanted[i].format));
        // Each side's text is looked up in its own sheet's store. The message is cut to 80
        // characters because one text is 32,767 units long.
        if (wanted[i].type == CellType::Text)
          EXPECT_TRUE(got.TextOf(cells[i]) == want.TextOf(wanted[i])) << got.TextOf(cells[i]).substr(0, 80);
        else
          EXPECT_EQ(cells[i].number, wanted[i].number);
      }
    }
  }
}

TEST(XlsxWriter, ReadersGetBackEveryValueTypeAndFormat) {
  const RoundTrip trip = MixedWorkbook();
  struct Case {
    const char* name;
    bool forceZip64;
    const char* endRecords;
  };
  // endRecords names the end-record layout check_zip.py must find: the plain one, or ZIP64 records
  // throughout when forced.
  for (const Case& c : {Case{"plain", false, "plain"}, Case{"forced ZIP64", true, "zip64-all"}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("book.xlsx");
    WriteXlsxWorkbook(trip.workbook, path, {.forceZip64 = c.forceZip64});

    // A zero exit means the tool accepted the archive structure.
    EXPECT_EQ(testing::RunPythonTool("check_zip.py", {path, c.endRecords}), 0);
    const auto cells = SortedOpenpyxlCells(path);
    // Counts are checked first so the indexed loop stays in range.
    ASSERT_EQ(cells.size(), trip.expected.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(cells[i], trip.expected[i]) << "at " << trip.expected[i].sheet << "!" << trip.expected[i].coordinate
                                            << ": got " << cells[i].type << " " << cells[i].value.substr(0, 80) << " "
                                            << cells[i].format;
    }
    // The project's own reader decodes every escape, so it must return exactly what was written.
    ExpectSameCells(trip.workbook, ReadXlsxWorkbook(path));
  }
}

TEST(XlsxWriter, PackagePartsAndRelationshipsAreStandard) {
  const RoundTrip trip = MixedWorkbook();
  TempDir dir;
  const std::string path = dir.File("book.xlsx");
  WriteXlsxWorkbook(trip.workbook, path);

  // value_or("") turns a missing part into a failed Contains instead of a throw.
  const std::string contentTypes = ReadPart(path, "[Content_Types].xml").value_or("");
  for (const char* part : {"/xl/workbook.xml", "/xl/styles.xml", "/xl/sharedStrings.xml", "/xl/worksheets/sheet1.xml",
                           "/xl/worksheets/sheet2.xml", "/docProps/core.xml", "/docProps/app.xml"}) {
    EXPECT_TRUE(Contains(contentTypes, std::string("PartName=\"") + part + "\"")) << part;
    // part + 1 skips the leading '/', since content-type part names carry it and archive entry
    // names do not.
    EXPECT_TRUE(ReadPart(path, part + 1).has_value()) << part;
  }
  const std::string rels = ReadPart(path, "_rels/.rels").value_or("");
  EXPECT_TRUE(Contains(rels, "relationships/officeDocument\" Target=\"xl/workbook.xml\""));
  const std::string workbookRels = ReadPart(path, "xl/_rels/workbook.xml.rels").value_or("");
  EXPECT_TRUE(Contains(workbookRels, "Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                     "relationships/worksheet\" Target=\"worksheets/sheet2.xml\""));
  EXPECT_TRUE(Contains(workbookRels, "relationships/sharedStrings\" Target=\"sharedStrings.xml\""));

  const std::string workbook = ReadPart(path, "xl/workbook.xml").value_or("");
  EXPECT_TRUE(Contains(workbook, "activeTab=\"1\""));
  // sheetId and rId 2 belong to the second sheet. Its name is escaped in the attribute, with the
  // apostrophe kept.
  EXPECT_TRUE(Contains(workbook, "<sheet name=\"Bob's Q&amp;A &lt;2&gt;\" sheetId=\"2\" r:id=\"rId2\"/>"));
  const std::string second = ReadPart(path, "xl/worksheets/sheet2.xml").value_or("");
  EXPECT_TRUE(Contains(second, "<dimension ref=\"B3:AA10\"/>"));
  EXPECT_TRUE(Contains(second, "tabSelected=\"1\""));
  // A General number needs neither an s style nor a t type, since numeric is the default.
  EXPECT_TRUE(Contains(second, "<c r=\"AA10\"><v>7</v></c>"));

  const std::string strings = ReadPart(path, "xl/sharedStrings.xml").value_or("");
  // Fourteen text cells: A1 to A12, C7, and "second" on the other sheet. The repeated "007" leaves
  // thirteen unique.
  EXPECT_TRUE(Contains(strings, "count=\"14\" uniqueCount=\"13\""));  // "007" twice
  // CR is written as &#13; while LF stays raw. preserve adds xml:space.
  EXPECT_TRUE(Contains(strings, "<si><t xml:space=\"preserve\">cr&#13;\nlf&#13;</t></si>"));
  EXPECT_TRUE(Contains(strings, "<si><t>_x005F_x0041_</t></si>"));
  EXPECT_TRUE(Contains(strings, "<si><t>ctl_x0001__x001F_</t></si>"));
}

TEST(XlsxWriter, StylesHoldOneCellFormatPerNumberFormatInUse) {
  WorkbookData workbook;
  SheetData& sheet = workbook.AddSheet();
  PutNumber(sheet, 1, 1, 1, "0.000");
  PutNumber(sheet, 2, 1, 2, "yyyy-mm-dd");
  PutNumber(sheet, 3, 1, 3, "0.000");
  PutNumber(sheet, 4, 1, 4);
  PutNumber(sheet, 5, 1, 5, "0.00");
  PutNumber(sheet, 6, 1, 6, "m/d/yyyy");
  TempDir dir;
  const std::string path = dir.File("styles.xlsx");
  WriteXlsxWorkbook(workbook, path);

  const std::string styles = ReadPart(path, "xl/styles.xml").value_or("");
  // Codes with a fixed number (0.00 is 2, m/d/yyyy 14) are referred to by it; the others are
  // spelled out from 164 on.
  EXPECT_TRUE(Contains(styles, "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/>"
                               "<numFmt numFmtId=\"165\" formatCode=\"yyyy-mm-dd\"/></numFmts>"))
      << styles;
  // This is the tail of every non-default xf. Only these set applyNumberFormat; the default xf 0
  // does not.
  const std::string usedFormat = "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
  // Five xfs: the default, then one per format in order of first use. That gives 0.000 (164),
  // yyyy-mm-dd (165), 0.00 (2) and m/d/yyyy (14). Hence A1 and A3 share s="1", and General A4 has
  // no s.
  EXPECT_TRUE(Contains(styles, "<cellXfs count=\"5\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                               "<xf numFmtId=\"164" + usedFormat + "<xf numFmtId=\"165" + usedFormat +
                               "<xf numFmtId=\"2" + usedFormat + "<xf numFmtId=\"14" + usedFormat + "</cellXfs>"))
      << styles;
  const std::string sheetXml = ReadPart(path, "xl/worksheets/sheet1.xml").value_or("");
  EXPECT_TRUE(Contains(sheetXml, "<c r=\"A1\" s=\"1\"><v>1</v></c>"));
  EXPECT_TRUE(Contains(sheetXml, "<c r=\"A2\" s=\"2\"><v>2</v></c>"));
  EXPECT_TRUE(Contains(sheetXml, "<c r=\"A3\" s=\"1\"><v>3</v></c>"));
  EXPECT_TRUE(Contains(sheetXml, "<c r=\"A4\"><v>4</v></c>"));
  EXPECT_TRUE(Contains(sheetXml, "<c r=\"A5\" s=\"3\"><v>5</v></c>"));
  EXPECT_TRUE(Contains(sheetXml, "<c r=\"A6\" s=\"4\"><v>6</v></c>"));
}

TEST(XlsxWriter, SharedStringsAreKeptOncePerStoredText) {
  WorkbookData workbook;
  SheetData& first = workbook.AddSheet();
  first.PutText(1, 1, "alpha");
  first.PutText(1, 2, "beta");
  SheetData& pasted = workbook.AddSheet();  // shares the first sheet's texts
  // Source A1:B1 lands at E5:F5 on this sheet, as the expectations below show.
  pasted.PasteFrom(first, {1, 1, 1, 2}, 5, 5);
  SheetData& own = workbook.AddSheet();  // a store of its own
  own.PutText(1, 1, "alpha");
  TempDir dir;
  const std::string path = dir.File("strings.xlsx");
  WriteXlsxWorkbook(workbook, path);

  // Five text cells in all. uniqueCount is 3 because the third sheet's "alpha" lives in a separate
  // store and gets its own entry.
  EXPECT_TRUE(Contains(ReadPart(path, "xl/sharedStrings.xml").value_or(""), "count=\"5\" uniqueCount=\"3\""));
  const auto cells = testing::ReadWithOpenpyxl(path);
  ASSERT_EQ(cells.size(), 5u);
  // Unnamed sheets read back as Sheet1, Sheet2 and so on. Indices 2 to 4 follow the first sheet's
  // two cells.
  EXPECT_EQ(cells[2], (ReadCell{"Sheet2", "E5", "s", R"("alpha")", "General"}));
  EXPECT_EQ(cells[3], (ReadCell{"Sheet2", "F5", "s", R"("beta")", "General"}));
  EXPECT_EQ(cells[4], (ReadCell{"Sheet3", "A1", "s", R"("alpha")", "General"}));
}

TEST(XlsxWriter, EmptySheetAndFarCornerHaveTheirDimensions) {
  WorkbookData workbook;
  workbook.AddSheet();
  SheetData& corner = workbook.AddSheet();
  PutNumber(corner, kMaxRows, kMaxColumns, 1);
  TempDir dir;
  const std::string path = dir.File("edges.xlsx");
  WriteXlsxWorkbook(workbook, path);

  const std::string empty = ReadPart(path, "xl/worksheets/sheet1.xml").value_or("");
  // An empty sheet still gets the dimension A1. With no text anywhere, neither the shared-strings
  // part nor its content type is written.
  EXPECT_TRUE(Contains(empty, "<dimension ref=\"A1\"/>"));
  EXPECT_TRUE(Contains(empty, "<sheetData/>"));
  EXPECT_FALSE(ReadPart(path, "xl/sharedStrings.xml").has_value());
  EXPECT_FALSE(Contains(ReadPart(path, "[Content_Types].xml").value_or(""), "sharedStrings"));
  const std::string far = ReadPart(path, "xl/worksheets/sheet2.xml").value_or("");
  EXPECT_TRUE(Contains(far, "<dimension ref=\"XFD1048576\"/>"));
  EXPECT_TRUE(Contains(far, "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>"));

  // Dropping the corner sheet leaves only the empty sheet. Rewriting the same path must then read
  // back with no cells at all.
  workbook.sheets.pop_back();
  WriteXlsxWorkbook(workbook, path);
  EXPECT_TRUE(testing::ReadWithOpenpyxl(path).empty());
}

TEST(XlsxWriter, SheetNamesSpreadsheetsRefuseAreReported) {
  struct Case {
    std::vector<std::string> names;
    bool valid;
  };
  // The 31-character limit counts characters, not bytes: the 62-byte name passes. Duplicates are
  // compared regardless of case, and having no sheets at all is refused.
  const std::vector<Case> cases{
      {{"Data", "Q&A <1> \"quoted\" it's"}, true},
      {{std::string(31, 'x')}, true},
      {{[] {
         std::string name;
         for (int i = 0; i < 31; ++i) name += "\xC3\xA9";  // 31 characters, 62 bytes
         return name;
       }()},
       true},
      {{}, false},
      {{""}, false},
      {{std::string(32, 'x')}, false},
      {{"a[b"}, false},
      {{"a]b"}, false},
      {{"a:b"}, false},
      {{"a*b"}, false},
      {{"a?b"}, false},
      {{"a/b"}, false},
      {{"a\\b"}, false},
      {{"'quoted"}, false},
      {{"quoted'"}, false},
      {{"tab\tname"}, false},
      {{"Data", "DATA"}, false},
  };
  TempDir dir;
  const std::string path = dir.File("names.xlsx");
  for (const Case& c : cases) {
    WorkbookData workbook;
    for (const auto& name : c.names) workbook.AddSheet().Rename(name);
    // In every invalid case the offending name is the last one, so it labels the failure.
    const std::string label = c.names.empty() ? "(no sheets)" : c.names.back();
    if (c.valid) {
      EXPECT_NO_THROW(WriteXlsxWorkbook(workbook, path)) << label;
    } else {
      try {
        WriteXlsxWorkbook(workbook, path);
        ADD_FAILURE() << "accepted " << label;
      } catch (const SpreadsheetError& e) {
        EXPECT_TRUE(Contains(e.what(), path)) << e.what();
      }
    }
  }
}

// ---- Saving safely --------------------------------------------------------------------------

// Lowers the file size limit for the life of the object, so that writing fails midway.
class FileSizeLimit {
 public:
  // getrlimit saves the limits for the destructor. Only the soft limit is lowered, so restoring it
  // later stays within the untouched hard limit.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, SIG_IGN);  // fail the write with EFBIG instead of ending the process
    rlimit lower = saved_;
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  // Restoring the limit before the signal keeps later writes from hitting the lowered limit with
  // SIGXFSZ back at its default.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, SIG_DFL);
  }

 private:
  rlimit saved_{};
};

TEST(XlsxWriter, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* name;
    // Each spoil adds its fault after a first sheet that is already large, so the writer has
    // produced output before failing and must clean it up.
    std::function<void(WorkbookData&)> spoil;
    const char* reason;
    bool limitFileSize = false;
  };
  const std::vector<Case> cases{
      {"cell below the last row on the second sheet",
       [](WorkbookData& w) { PutNumber(w.AddSheet(), kMaxRows + 1, 1, 1); }, "last row"},
      {"text longer than a cell holds on the second sheet",
       [](WorkbookData& w) {
         std::string tooLong;
         for (int i = 0; i < 16384; ++i) tooLong += "\xF0\x9F\x98\x80";  // 32,768 UTF-16 units
         w.AddSheet().PutText(1, 1, tooLong);
       },
       "cell A1 holds a text longer than 32,767 characters"},
      {"file size limit reached while writing", [](WorkbookData&) {}, "File too large", true},
      {"sheet name that cannot be", [](WorkbookData& w) { w.AddSheet().Rename("a/b"); }, "cannot be a sheet name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("book.xlsx");
    const std::string old = "the old workbook";
    testing::WriteFile(path, old);

    WorkbookData workbook;
    SheetData& first = workbook.AddSheet();
    for (uint32_t r = 1; r <= 20000; ++r) PutNumber(first, r, 1, r * 1.1);  // well over the size limit
    c.spoil(workbook);
    try {
      // The limit lives inside the try, so it is lifted during unwinding, before the catch and the
      // file checks run.
      std::optional<FileSizeLimit> limit;
      // 64 × 1024 = 65,536 bytes, far below what 20,000 rows need.
      if (c.limitFileSize) limit.emplace(64 * 1024);
      WriteXlsxWorkbook(workbook, path);
      ADD_FAILURE() << "the save succeeded";
    } catch (const SpreadsheetError& e) {
      EXPECT_TRUE(Contains(e.what(), path)) << e.what();
      EXPECT_TRUE(Contains(e.what(), c.reason)) << e.what();
    }
    // The old contents survive, and book.xlsx is the only entry left, so no temporary file
    // remains.
    EXPECT_EQ(testing::ReadFile(path), old);
    EXPECT_EQ(testing::ListFolder(dir.Path()), std::vector<std::string>{"book.xlsx"});
  }
}

TEST(XlsxWriter, SaveIntoAMissingFolderNamesThePath) {
  TempDir dir;
  const std::string path = dir.File("missing/book.xlsx");
  WorkbookData workbook;
  workbook.AddSheet();
  try {
    WriteXlsxWorkbook(workbook, path);
    ADD_FAILURE() << "the save succeeded";
  } catch (const SpreadsheetError& e) {
    EXPECT_TRUE(Contains(e.what(), path)) << e.what();
    EXPECT_TRUE(Contains(e.what(), "No such file or directory")) << e.what();
  }
  // Nothing is created, not even the missing folder.
  EXPECT_TRUE(testing::ListFolder(dir.Path()).empty());
}

TEST(XlsxWriter, ReplacesAFileWithTheUsualPermissionsButNeverOpensUpAPrivateOne) {
  struct Case {
    mode_t old;
    mode_t expected;  // under the umask 027
  };
  // In these cases, an old file with no group bits comes back as owner-only 0600, whatever its
  // other bits. The rest get 0666 minus the umask 027, which is 0640.
  const Case cases[] = {
      {0444, 0640},  // read-only: writable again
      {0644, 0640},
      {0600, 0600},  // private stays private
      {0400, 0600},
      {0604, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old);
    TempDir dir;
    const std::string path = dir.File("book.xlsx");
    testing::WriteFile(path, "old");
    ASSERT_EQ(chmod(path.c_str(), c.old), 0);
    WorkbookData workbook;
    workbook.AddSheet().PutText(1, 1, "new");

    // The umask is swapped in only around the write, and the old value is restored afterwards.
    const mode_t saved = umask(027);
    WriteXlsxWorkbook(workbook, path);
    umask(saved);

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file-type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, c.expected);
    EXPECT_EQ(testing::ListFolder(dir.Path()), std::vector<std::string>{"book.xlsx"});
    EXPECT_EQ(testing::ReadWithOpenpyxl(path), (std::vector<ReadCell>{{"Sheet1", "A1", "s", R"("new")", "General"}}));
  }
}

}  // namespace
}  // namespace zavotrel::spreadsheet
