/*
 * Tests the XLSX reader from package to cells. Packages are either built by hand, as zip parts
 * holding exactly the XML each case is about, or written by openpyxl and libxlsxwriter. Describe
 * turns each cell read into short text, so expectations read as tables, and workbooks from other
 * writers are also checked against openpyxl. Most handwritten cases run under every Reading, which
 * sets scanner, chunk size and read-ahead through OptionsFor and CoresFor, and all readings must
 * agree. Later groups cover package structure, cell budgets, damaged input and its messages, and
 * the row stream.
 */
#include "spreadsheet/xlsx/read/xlsx_reader.hpp"

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <map>
#include <random>

#include "spreadsheet/format/number_format.hpp"
#include "spreadsheet/model/grid_limits.hpp"
#include "spreadsheet/model/core_budget.hpp"
#include "spreadsheet/model/formula_cell.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/xlsx/read/xlsx_read_limits.hpp"
#include "spreadsheet/xlsx/read/xlsx_read_options.hpp"
#include "support/test_support.hpp"
#include "support/zip_parts.hpp"

namespace zavotrel::spreadsheet {
namespace {

using testing::ReadCell;
using testing::ReadWithOpenpyxl;
using testing::RunPythonTool;
using testing::TempDir;
using testing::WriteFile;

// Spreadsheet elements must be in this namespace; elements outside it are passed over, as the
// unprefixed A2 of the prefixed-namespace case shows.
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Relationship types and the id attribute of each sheet both use this namespace.
constexpr const char* kRelTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// ---------------------------------------------------------------------------------------------
// Building packages by hand, so each case shows exactly the XML it is about.

using Part = testing::ZipPart;
using testing::WriteZip;

std::string Rels(const std::vector<std::array<std::string, 3>>& relationships) {
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  // Each entry is id, short type and target; the short type is appended to kRelTypes, so worksheet
  // becomes the full relationship URI.
  for (const auto& [id, type, target] : relationships)
    xml += "<Relationship Id=\"" + id + "\" Type=\"" + std::string(kRelTypes) + "/" + type + "\" Target=\"" + target + "\"/>";
  return xml + "</Relationships>";
}

std::string Worksheet(const std::string& sheetData) {
  // The dimension says A1 whatever the rows hold, and pageMargins follows sheetData, so every
  // case's rows are read from between other elements.
  return std::string("<worksheet xmlns=\"") + kMain + "\"><dimension ref=\"A1\"/><sheetData>" + sheetData +
         "</sheetData><pageMargins left=\"0.7\"/></worksheet>";
}

std::string SharedStrings(const std::string& items) {
  return std::string("<sst xmlns=\"") + kMain + "\">" + items + "</sst>";
}

// A styles part whose cellXfs use the given numFmtIds, with custom codes from 164 on.
std::string Styles(const std::vector<std::string>& customCodes, const std::vector<int>& styleFormatIds) {
  std::string xml = std::string("<styleSheet xmlns=\"") + kMain + "\"><numFmts>";
  for (std::size_t i = 0; i < customCodes.size(); ++i)
    xml += "<numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"" + customCodes[i] + "\"/>";
  // cellStyleXfs and dxfs hold look-alike elements that cells do not refer to.
  xml += "</numFmts><cellStyleXfs><xf numFmtId=\"4\"/></cellStyleXfs><cellXfs>";
  // A cell's s attribute indexes this list from 0: with {0, 164, 14}, s="1" takes the first custom
  // code and s="2" the built-in format 14.
  for (int id : styleFormatIds) xml += "<xf numFmtId=\"" + std::to_string(id) + "\" applyNumberFormat=\"1\"/>";
  // The dxf reuses id 164 with another code; cells must still take 164 from numFmts, as the styles
  // case expects 0.000 for it.
  return xml + "</cellXfs><dxfs><dxf><numFmt numFmtId=\"164\" formatCode=\"0.0\"/></dxf></dxfs></styleSheet>";
}

// The four pieces of a one-sheet workbook; an empty shared-strings or styles text means the
// package has no such part, and workbookPr is put in raw before sheets.
struct BookParts {
  BookParts(std::string sheetXml = Worksheet(""), std::string sharedStringsXml = "", std::string stylesXml = "",
            std::string workbookPrXml = "")
      : sheet(std::move(sheetXml)),
        sharedStrings(std::move(sharedStringsXml)),
        styles(std::move(stylesXml)),
        workbookPr(std::move(workbookPrXml)) {}
  std::string sheet;
  std::string sharedStrings;
  std::string styles;
  std::string workbookPr;
};

// Part order matters to callers: content types, package rels, the workbook at index 2, the sheet
// at index 3, then the optional parts and the workbook's rels last; the damage cases patch
// parts[2] and parts[3] by this order.
std::vector<Part> OneSheetPackage(const BookParts& book) {
  std::vector<std::array<std::string, 3>> workbookRels = {{"rId1", "worksheet", "worksheets/sheet1.xml"}};
  std::vector<Part> parts = {
      {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"_rels/.rels", Rels({{"rId1", "officeDocument", "xl/workbook.xml"}})},
      {"xl/workbook.xml", std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelTypes + "\">" +
                              book.workbookPr + "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/worksheets/sheet1.xml", book.sheet},
  };
  // Shared strings and styles get a part and a relationship only when given, so cases that leave
  // them out test a package without them.
  if (!book.sharedStrings.empty()) {
    workbookRels.push_back({"rId2", "sharedStrings", "sharedStrings.xml"});
    parts.push_back({"xl/sharedStrings.xml", book.sharedStrings});
  }
  if (!book.styles.empty()) {
    workbookRels.push_back({"rId3", "styles", "styles.xml"});
    parts.push_back({"xl/styles.xml", book.styles});
  }
  // Built after the optional parts so that its list names each of them.
  parts.push_back({"xl/_rels/workbook.xml.rels", Rels(workbookRels)});
  return parts;
}

// ---------------------------------------------------------------------------------------------
// Describing what was read, so that expectations read as a table.

std::string ShortestText(double value) {
  char buffer[64];
  // std::to_chars with no format gives the shortest text that reads back as the same double, so
  // 0.1 shows as 0.1 and expectations can state exact values.
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// The General format is shown by name; any other id by its code from FormatCode.
std::string CodeOf(FormatId format) { return format == kGeneralFormat ? "General" : FormatCode(format); }

// "n:1.5|0.00", "s:text|General", "b:1|General", or "-" for no cell.
std::string Describe(const SheetData& sheet, const Cell& cell) {
  // Each text is a kind letter, the value and the format code; a Boolean shows its stored number
  // as 1 or 0.
  switch (cell.type) {
    case CellType::Number:
      return "n:" + ShortestText(cell.number) + "|" + CodeOf(cell.format);
    case CellType::Text:
      return "s:" + std::string(sheet.TextOf(cell)) + "|" + CodeOf(cell.format);
    case CellType::Boolean:
      return std::string("b:") + (cell.number != 0 ? "1" : "0") + "|" + CodeOf(cell.format);
    case CellType::Formula: {
      // "f:" formula "=" the stored value's kind and the value.
      const FormulaParts parts = DecodeFormula(sheet.TextOf(cell));
      return "f:" + std::string(parts.formula) + "=" + static_cast<char>(parts.kind) + std::string(parts.value) + "|" +
             CodeOf(cell.format);
    }
  }
  // Reached only for a type the switch does not name.
  return "?";
}

std::string Describe(const SheetData& sheet, uint32_t row, uint32_t column) {
  const Cell* cell = sheet.Find(row, column);
  // A dash stands for no cell at all, which differs from a text cell holding nothing, shown as
  // s:|General.
  return cell ? Describe(sheet, *cell) : "-";
}

// "B12" -> {12, 2}; written here again so the tests do not check the reader with its own parser.
std::pair<uint32_t, uint32_t> RowAndColumn(const std::string& reference) {
  // Letters fold into a base-26 column with A as 1, then the digits give the row: AA10 gives 1*26
  // + 1 = 27 and row 10. Only capital letters give the right column.
  uint32_t column = 0;
  std::size_t i = 0;
  for (; i < reference.size() && std::isalpha(static_cast<unsigned char>(reference[i])); ++i)
    column = column * 26 + static_cast<uint32_t>(reference[i] - 'A' + 1);
  return {static_cast<uint32_t>(std::stoul(reference.substr(i))), column};
}

std::string Describe(const SheetData& sheet, const std::string& reference) {
  const auto [row, column] = RowAndColumn(reference);
  return Describe(sheet, row, column);
}

std::string BuiltinOrGeneral(int id) {
  // An id with no built-in code shows as General, so expectations hold whether or not the table
  // has a code for that id.
  const std::string_view code = BuiltinFormatCode(id);
  return code.empty() ? "General" : std::string(code);
}

// The ways the reader can parse XML: each handwritten case is read in all of them. "Ahead" reads
// and scans on another thread however small the part, "InPieces" 7 bytes at a time.
enum class Reading { Fast, FastByteByByte, FastAhead, FastAheadInPieces, Expat, ExpatByteByByte };
// The six readings every handwritten case runs under; all must give the same cells.
const auto kReadings = ::testing::Values(Reading::Fast, Reading::FastByteByByte, Reading::FastAhead,
                                         Reading::FastAheadInPieces, Reading::Expat, Reading::ExpatByteByByte);

std::string NameOf(Reading reading) {
  switch (reading) {
    case Reading::Fast: return "Fast";
    case Reading::FastByteByByte: return "FastByteByByte";
    case Reading::FastAhead: return "FastAhead";
    case Reading::FastAheadInPieces: return "FastAheadInPieces";
    case Reading::Expat: return "Expat";
    case Reading::ExpatByteByByte: return "ExpatByteByByte";
  }
  return "?";
}

XlsxReadOptions OptionsFor(Reading reading) {
  XlsxReadOptions options;
  // Only the two Expat readings turn the fast scanner off.
  options.fastScanner = reading != Reading::Expat && reading != Reading::ExpatByteByByte;
  // A chunk of 1 hands the parser one byte at a time, so every token is split across reads.
  if (reading == Reading::FastByteByByte || reading == Reading::ExpatByteByByte) options.readChunkBytes = 1;
  if (reading == Reading::FastAheadInPieces) options.readChunkBytes = 7;
  if (reading == Reading::FastAhead || reading == Reading::FastAheadInPieces) options.scanAheadFromBytes = 0;
  return options;
}

// Reading ahead needs a second core: a budget for the readings that do gives it one on any
// machine; the others keep the caller's.
std::unique_ptr<CoreBudget> CoresFor(Reading reading) {
  const bool ahead = reading == Reading::FastAhead || reading == Reading::FastAheadInPieces;
  return ahead ? std::make_unique<CoreBudget>(2) : nullptr;
}

WorkbookData ReadWorkbook(const std::string& path, Reading reading) {
  // Held until the read returns, so the two-core budget of the read-ahead readings lasts through
  // the whole read.
  const auto cores = CoresFor(reading);
  return ReadXlsxWorkbook(path, OptionsFor(reading));
}

WorkbookData ReadPackage(const TempDir& dir, const std::vector<Part>& parts, Reading reading = Reading::Fast) {
  const std::string path = dir.File("book.xlsx");
  // Each call writes book.xlsx again in dir, so one TempDir can serve several reads.
  WriteZip(path, parts);
  return ReadWorkbook(path, reading);
}

// ---------------------------------------------------------------------------------------------
// Comparing with openpyxl, the independent reader.

std::string JsonString(const std::string& json) {
  // Starts at 1 and stops before the last character, dropping the quotes around the JSON string; a
  // backslash takes the next character as an escape.
  std::string out;
  for (std::size_t i = 1; i + 1 < json.size(); ++i) {
    if (json[i] != '\\') {
      out += json[i];
      continue;
    }
    const char escape = json[++i];
    switch (escape) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'u': {
        // Four hex digits become UTF-8 of one to three bytes: code 0xE9 gives 0xC3 0xA9.
        const unsigned code = std::stoul(json.substr(i + 1, 4), nullptr, 16);
        i += 4;
        if (code < 0x80) {
          out += static_cast<char>(code);
        } else if (code < 0x800) {
          out += static_cast<char>(0xC0 | (code >> 6));
          out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
          out += static_cast<char>(0xE0 | (code >> 12));
          out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (code & 0x3F));
        }
        break;
      }
      // Any other escaped character, quote and backslash among them, stands for itself.
      default: out += escape;
    }
  }
  return out;
}

// openpyxl shows dates as ISO text; this turns our serial into the same text.
std::string IsoOfSerial(double serial, bool timeOnly) {
  using namespace std::chrono;
  // Rounding to whole seconds first keeps float error out of the clock: 0.5208333333333334 days is
  // 45000 seconds, 12:30:00.
  const auto totalSeconds = static_cast<int64_t>(std::llround(serial * 86400.0));
  int64_t days = totalSeconds / 86400;
  const int64_t seconds = totalSeconds % 86400;
  if (days < 60) days += 1;  // the 1900 system's 29 February that never was
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  if (timeOnly) return time;
  // Serial 0 is the base date given here, and whole days are added to it.
  const year_month_day date{sys_days{year{1899} / December / 30} + std::chrono::days{days}};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%s", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), time);
  return text;
}

// Every value cell openpyxl sees, we see with the same type, value and format; formula cells
// (openpyxl shows their formula, we their cached value) are checked by the caller.
void ExpectSameAsOpenpyxl(const std::string& path, const WorkbookData& book) {
  // Sheets are looked up by name, since openpyxl reports each cell with its sheet's name.
  std::map<std::string, const SheetData*> sheets;
  for (const auto& sheet : book.sheets) sheets[sheet->Name()] = sheet.get();
  std::size_t compared = 0;
  for (const ReadCell& expected : ReadWithOpenpyxl(path)) {
    if (expected.type == "f") continue;
    SCOPED_TRACE(expected.sheet + "!" + expected.coordinate);
    ASSERT_TRUE(sheets.count(expected.sheet));
    const SheetData& sheet = *sheets[expected.sheet];
    const auto [row, column] = RowAndColumn(expected.coordinate);
    const Cell* cell = sheet.Find(row, column);
    ASSERT_NE(cell, nullptr);
    // The format is compared for every value cell before its type and value.
    EXPECT_EQ(CodeOf(cell->format), expected.format);
    ++compared;
    // openpyxl's error cells are read here as text cells holding the error's text.
    if (expected.type == "s" || expected.type == "e") {
      ASSERT_EQ(cell->type, CellType::Text);
      EXPECT_EQ(sheet.TextOf(*cell), JsonString(expected.value));
    } else if (expected.type == "b") {
      ASSERT_EQ(cell->type, CellType::Boolean);
      EXPECT_EQ(cell->number != 0 ? "true" : "false", expected.value);
    } else if (expected.type == "n") {
      ASSERT_EQ(cell->type, CellType::Number);
      // Numbers must match exactly, not within a tolerance.
      EXPECT_EQ(cell->number, std::stod(expected.value));
    } else if (expected.type == "d") {
      ASSERT_EQ(cell->type, CellType::Number);
      const std::string iso = JsonString(expected.value);
      // A value without a T is a time of day alone and is compared as one.
      EXPECT_EQ(IsoOfSerial(cell->number, iso.find('T') == std::string::npos), iso);
    } else {
      ADD_FAILURE() << "unexpected openpyxl type " << expected.type;
    }
  }
  // Fails a comparison that found no value cells, which would otherwise pass without checking
  // anything.
  EXPECT_GT(compared, 0u);
}

// ---------------------------------------------------------------------------------------------
// Workbooks from other writers.

TEST(XlsxReaderFromOtherWriters, OpenpyxlWorkbookWithSeveralSheets) {
  TempDir dir;
  const std::string path = dir.File("mixed.xlsx");
  // The script writes the sample named by its second argument; a nonzero exit ends the test here.
  ASSERT_EQ(RunPythonTool("write_sample_xlsx.py", {path, "mixed"}), 0);
  const WorkbookData book = ReadXlsxWorkbook(path);

  ASSERT_EQ(book.sheets.size(), 3u);
  EXPECT_EQ(book.sheets[0]->Name(), "Numbers");
  EXPECT_EQ(book.sheets[1]->Name(), "Texts & more");
  EXPECT_EQ(book.sheets[2]->Name(), "Dates");
  // activeSheet counts from 0, so 1 is the second sheet.
  EXPECT_EQ(book.activeSheet, 1u);

  const SheetData& numbers = *book.sheets[0];
  EXPECT_EQ(Describe(numbers, "A3"), "n:1234567|#,##0");
  EXPECT_EQ(Describe(numbers, "A8"), "n:12.5|0.000\" kg\"");
  EXPECT_EQ(Describe(numbers, "B2"), "-");
  EXPECT_EQ(Describe(numbers, "C2"), "n:42|General");
  const SheetData& texts = *book.sheets[1];
  EXPECT_EQ(Describe(texts, "A2"), "s:Ünïcödé ✓ 日本語 😀|General");
  EXPECT_EQ(Describe(texts, "A3"), "s:  spaces kept  |General");
  // B1 holds a text exactly kMaxCellChars long.
  EXPECT_EQ(texts.TextOf(*texts.Find(1, 2)).size(), kMaxCellChars);
  EXPECT_EQ(Describe(texts, "B2"), "f:1+2=-|General");  // a formula without a cached value keeps its formula
  const SheetData& dates = *book.sheets[2];
  EXPECT_EQ(Describe(dates, "A1"), "n:43835|yyyy-mm-dd");
  // Serial 59 sits just below the 60 at which IsoOfSerial stops adding a day, so the comparison
  // with openpyxl covers that edge.
  EXPECT_EQ(Describe(dates, "A4"), "n:59|yyyy-mm-dd");
  EXPECT_EQ(Describe(dates, "B1"), "b:1|General");

  ExpectSameAsOpenpyxl(path, book);
}

TEST(XlsxReaderFromOtherWriters, OpenpyxlWorkbookOnThe1904DateSystem) {
  TempDir dir;
  const std::string path = dir.File("1904.xlsx");
  ASSERT_EQ(RunPythonTool("write_sample_xlsx.py", {path, "date1904"}), 0);
  const WorkbookData book = ReadXlsxWorkbook(path);
  ASSERT_EQ(book.sheets.size(), 1u);
  const SheetData& sheet = *book.sheets[0];
  // Serials under a date format are moved into the 1900 system; the plain number in A3 and the
  // time in A4 keep theirs.
  EXPECT_EQ(Describe(sheet, "A1"), "n:43835|yyyy-mm-dd");  // 2020-01-05 in the 1900 system
  EXPECT_EQ(Describe(sheet, "A3"), "n:100|General");
  EXPECT_EQ(Describe(sheet, "A4"), "n:0.25|hh:mm");  // a time of day does not move
  ExpectSameAsOpenpyxl(path, book);
}

class XlsxReaderFromLibxlsxwriter : public ::testing::TestWithParam<bool> {};

TEST_P(XlsxReaderFromLibxlsxwriter, ReadsEveryKindOfCell) {
  TempDir dir;
  const std::string path = dir.File("lxw.xlsx");
  lxw_workbook_options options{};
  // The parameter picks libxlsxwriter's constant-memory mode, which writes texts inline rather
  // than through the shared table; both must read alike.
  options.constant_memory = GetParam() ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
  ASSERT_NE(workbook, nullptr);
  lxw_worksheet* data = workbook_add_worksheet(workbook, "Data");
  lxw_worksheet* second = workbook_add_worksheet(workbook, "Second");
  lxw_format* money = workbook_add_format(workbook);
  format_set_num_format(money, "#,##0.00");
  lxw_format* date = workbook_add_format(workbook);
  format_set_num_format(date, "yyyy-mm-dd");
  lxw_format* percent = workbook_add_format(workbook);
  // Built-in format 10, chosen by number; the expectation asks BuiltinOrGeneral for its code
  // rather than spelling it.
  format_set_num_format_index(percent, 10);
  constexpr int kRows = 200;
  for (int r = 0; r < kRows; ++r) {
    const std::string name = "name " + std::to_string(r % 7);  // repeats: shared strings when not streaming
    worksheet_write_string(data, r, 0, name.c_str(), nullptr);
    worksheet_write_number(data, r, 1, r * 1.25, money);
    worksheet_write_boolean(data, r, 2, r % 2, nullptr);
    // The day 1 + r % 28 stays within one month for every r.
    lxw_datetime when = {2020, 1, 1 + r % 28, 0, 0, 0};
    worksheet_write_datetime(data, r, 3, &when, date);
    // Each row caches its own result, r * 2.5, so the stored formula texts differ from row to row.
    worksheet_write_formula_num(data, r, 4, "=B1*2", nullptr, r * 2.5);
    worksheet_write_number(data, r, 6, r / 100.0, percent);  // a gap in column F
  }
  worksheet_write_formula_str(second, 0, 0, "=\"a\"&\"b\"", nullptr, "ab");
  worksheet_write_string(second, 2, 1, "x < y & \"z\"", nullptr);
  // The second sheet is made active, which the reader reports as activeSheet 1.
  worksheet_activate(second);
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

  const WorkbookData book = ReadXlsxWorkbook(path);
  ASSERT_EQ(book.sheets.size(), 2u);
  EXPECT_EQ(book.sheets[1]->Name(), "Second");
  EXPECT_EQ(book.activeSheet, 1u);
  const SheetData& sheet = *book.sheets[0];
  EXPECT_EQ(sheet.RowCount(), static_cast<uint32_t>(kRows));
  // Six cells a row: columns A to E and G, with F left empty.
  EXPECT_EQ(sheet.CellCount(), static_cast<std::size_t>(kRows) * 6);
  EXPECT_EQ(Describe(sheet, "A10"), "s:name 2|General");
  // Row 10 is r = 9: 9 * 1.25 = 11.25 in B10, 9 % 2 = 1 in C10, day 1 + 9 gives serial 43840 in
  // D10, 9 * 2.5 = 22.5 in E10 and 9 / 100 = 0.09 in G10.
  EXPECT_EQ(Describe(sheet, "B10"), "n:11.25|#,##0.00");
  EXPECT_EQ(Describe(sheet, "C10"), "b:1|General");
  EXPECT_EQ(Describe(sheet, "D10"), "n:43840|yyyy-mm-dd");
  EXPECT_EQ(Describe(sheet, "E10"), "f:B1*2=n22.5|General");  // the formula and its cached result
  EXPECT_EQ(Describe(sheet, "F10"), "-");
  EXPECT_EQ(Describe(sheet, "G10"), "n:0.09|" + BuiltinOrGeneral(10));
  // Each distinct text once, and each formula with its own stored value.
  EXPECT_EQ(sheet.SharedTexts()->Size(), 7u + kRows);
  EXPECT_EQ(Describe(*book.sheets[1], "A1"), "f:\"a\"&\"b\"=sab|General");
  EXPECT_EQ(Describe(*book.sheets[1], "B3"), "s:x < y & \"z\"|General");

  ExpectSameAsOpenpyxl(path, book);
}

INSTANTIATE_TEST_SUITE_P(Modes, XlsxReaderFromLibxlsxwriter, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ConstantMemory" : "Normal"; });

// ---------------------------------------------------------------------------------------------
// Cell values, as each kind is written.

struct CellCase {
  const char* name;
  BookParts book;
  std::vector<std::pair<std::string, std::string>> expected;  // reference, Describe()
};

// Each case gives a sheet, optional shared strings, styles and workbookPr, and the Describe text
// expected at each reference. In the shared-string case, runs are joined and phonetic runs
// dropped; _x000D_ gives a CR; _x005F_ escapes the underscore, so _x005F_x0041_ stays _x0041_; two
// surrogate escapes join into one character; a lone one becomes the three bytes shown; and _x12_,
// with too few digits, is kept as written. Among the numbers, ' -1.25E+3 ' with its blanks reads
// as -1250, 1e-400 underflows to 0, true is a truth value, and a cell with no value gives no cell.
std::vector<CellCase> CellCases() {
  // A shared formula moves its relative references by the cell's offset from the group's first
  // cell: A2 is one row down, so B1 becomes B2, while C3, two columns right and two rows down,
  // gets D3; $C$1 never moves. ISO dates keep a format from the cell's style where it has one, and
  // a date-only value gets yyyy-mm-dd. Cells and rows without a reference follow the previous one,
  // so after D1 comes E1 and after row 6 comes row 7. Under date1904, serials with a date format
  // gain 1462: 0, 1 and 2 become 1462, 1463 and 1464.
  return {
      {"SharedStringsJoinRunsSkipPhoneticsAndDecodeEscapes",
       {Worksheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>)"
                  R"(<c r="D1" t="s"><v>3</v></c><c r="E1" t="s"><v>4</v></c><c r="F1" t="s"><v>0</v></c></row>)"),
        SharedStrings(R"(<si><t>plain</t></si>)"
                      R"(<si><r><t>bo</t></r><r><rPr><b/><sz val="11"/></rPr><t xml:space="preserve">ld </t></r><r><t>run</t></r></si>)"
                      R"(<si><t>漢字</t><rPh sb="0" eb="2"><t>かんじ</t></rPh><phoneticPr fontId="1"/></si>)"
                      R"(<si><t>a_x000D_b _x005F_x0041_ _x0041_ _xD83D__xDE00_ _xD800_ _x12_</t></si>)"
                      R"(<si><t/></si>)")},
       {{"A1", "s:plain|General"},
        {"B1", "s:bold run|General"},
        {"C1", "s:漢字|General"},
        {"D1", "s:a\rb _x0041_ A 😀 \xEF\xBF\xBD _x12_|General"},
        {"E1", "s:|General"},
        {"F1", "s:plain|General"}}},
      {"InlineStringsFormulaTextsAndErrors",
       {Worksheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><r><t>in</t></r><r><t>line</t></r></is></c>)"
                  R"(<c r="B1" t="str"><f>A1&amp;"!"</f><v>inline!</v></c>)"
                  R"(<c r="C1" t="e"><f>NA()</f><v>#N/A</v></c>)"
                  R"(<c r="D1" t="str"><f>""</f><v></v></c>)"
                  R"(<c r="E1" t="inlineStr"><is><t>tab_x0009_</t></is></c></row>)")},
       {{"A1", "s:inline|General"}, {"B1", "f:A1&\"!\"=sinline!|General"}, {"C1", "f:NA()=e#N/A|General"},
        {"D1", "f:\"\"=s|General"}, {"E1", "s:tab\t|General"}}},
      {"NumbersTruthValuesAndCachedFormulaResults",
       {Worksheet(R"(<row r="1"><c r="A1" t="b"><v>1</v></c><c r="B1" t="b"><v>0</v></c><c r="C1"><f>1+2</f><v>3</v></c>)"
                  R"(<c r="D1" t="n"><v> -1.25E+3 </v></c><c r="E1" s="0"/><c r="F1"><f>X</f></c><c r="G1"><v>1e-400</v></c>)"
                  R"(<c r="H1" t="b"><v>true</v></c><c r="I1"><v>0.1</v></c></row>)")},
       {{"A1", "b:1|General"}, {"B1", "b:0|General"}, {"C1", "f:1+2=n3|General"}, {"D1", "n:-1250|General"}, {"E1", "-"},
        {"F1", "f:X=-|General"}, {"G1", "n:0|General"}, {"H1", "b:1|General"}, {"I1", "n:0.1|General"}}},
      // A shared formula's other cells take the first one's text moved to them; a group whose
      // first cell was not seen leaves the value alone.
      {"SharedFormulasMoveToEachCellOfTheirGroup",
       {Worksheet(R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A3" si="0">B1*2+$C$1</f><v>2</v></c></row>)"
                  R"(<row r="2"><c r="A2"><f t="shared" si="0"/><v>4</v></c></row>)"
                  R"(<row r="3"><c r="A3" t="b"><f t="shared" si="0"/><v>1</v></c><c r="B3"><f t="shared" si="7"/><v>5</v></c>)"
                  R"(<c r="C3"><f t="shared" si="0"/></c></row>)")},
       {{"A1", "f:B1*2+$C$1=n2|General"}, {"A2", "f:B2*2+$C$1=n4|General"}, {"A3", "f:B3*2+$C$1=b1|General"},
        {"B3", "n:5|General"}, {"C3", "f:D3*2+$C$1=-|General"}}},
      {"IsoDatesBecomeSerialsWithADateFormat",
       {Worksheet(R"(<row r="1"><c r="A1" t="d"><v>2020-01-05T12:00:00Z</v></c><c r="B1" t="d"><v>2020-01-05</v></c>)"
                  R"(<c r="C1" t="d"><v>1900-01-01</v></c><c r="D1" t="d"><v>1900-03-01</v></c>)"
                  R"(<c r="E1" t="d"><v>12:30:00</v></c><c r="F1" t="d"><v>1850-01-01</v></c>)"
                  R"(<c r="G1" t="d" s="1"><v>2021-06-30T06:00:00.000+02:00</v></c></row>)"),
        "", Styles({"d mmm yyyy"}, {0, 164})},
       {{"A1", "n:43835.5|yyyy-mm-dd hh:mm:ss"},
        {"B1", "n:43835|yyyy-mm-dd"},
        {"C1", "n:1|yyyy-mm-dd"},
        {"D1", "n:61|yyyy-mm-dd"},
        {"E1", "n:0.5208333333333334|hh:mm:ss"},
        {"F1", "s:1850-01-01|General"},  // before 1900: kept as written
        {"G1", "n:44377.25|d mmm yyyy"}}},
      {"CellsAndRowsWithoutReferencesContinueAfterThePreviousOne",
       {Worksheet(R"(<row><c><v>1</v></c><c r="D1"><v>2</v></c><c><v>3</v></c></row>)"
                  R"(<row r="5"><c><v>4</v></c></row><row><c r="B6"><v>5</v></c></row><row><c><v>6</v></c></row>)")},
       {{"A1", "n:1|General"},
        {"D1", "n:2|General"},
        {"E1", "n:3|General"},
        {"A2", "-"},
        {"A5", "n:4|General"},
        {"B6", "n:5|General"},
        {"A7", "n:6|General"}}},
      {"CellsOutOfOrderAreSortedAndARepeatedCellKeepsItsLastValue",
       {Worksheet(R"(<row r="2"><c r="C2"><v>3</v></c><c r="A2"><v>1</v></c><c r="C2"><v>4</v></c></row>)"
                  R"(<row r="1"><c r="B1"><v>9</v></c></row><row r="2"><c r="B2"><v>2</v></c></row>)")},
       {{"A2", "n:1|General"}, {"B2", "n:2|General"}, {"C2", "n:4|General"}, {"B1", "n:9|General"}}},
      {"StylesGiveEachCellItsNumberFormatTextsIncluded",
       {Worksheet(R"(<row r="1"><c r="A1" s="1"><v>1.5</v></c><c r="B1" s="2"><v>40000</v></c>)"
                  R"(<c r="C1" s="3" t="inlineStr"><is><t>007</t></is></c><c r="D1" s="4"><v>1</v></c>)"
                  R"(<c r="E1" s="99"><v>2</v></c><c r="F1" s="5"><v>3</v></c><c r="G1" s="3" t="b"><v>1</v></c></row>)"),
        "", Styles({"0.000", "@"}, {0, 164, 14, 165, 200, 2})},
       {{"A1", "n:1.5|0.000"},
        {"B1", "n:40000|" + BuiltinOrGeneral(14)},
        {"C1", "s:007|@"},
        {"D1", "n:1|General"},  // a number format the workbook never defines
        {"E1", "n:2|General"},  // a style the workbook does not have
        {"F1", "n:3|" + BuiltinOrGeneral(2)},
        {"G1", "b:1|@"}}},
      // The M of AM/PM and a minute before seconds are no month: times keep their serial.
      {"Date1904MovesSerialsOfDateFormatsOnly",
       {Worksheet(R"(<row r="1"><c r="A1" s="1"><v>0</v></c><c r="B1" s="2"><v>0.5</v></c><c r="C1"><v>5</v></c>)"
                  R"(<c r="D1" s="3"><v>1.5</v></c><c r="E1" t="d"><v>2020-01-05</v></c><c r="F1" s="4"><v>1</v></c>)"
                  R"(<c r="G1" s="5"><v>0.5</v></c><c r="H1" s="6"><v>0.25</v></c><c r="I1" s="7"><v>0.75</v></c>)"
                  R"(<c r="J1" s="8"><v>2</v></c></row>)"),
        "",
        Styles({"yyyy-mm-dd", "hh:mm", "[h]:mm", "mmm yy", "h:mm AM/PM", "mm:ss", "h:mm a/p", "m/d"},
               {0, 164, 165, 166, 167, 168, 169, 170, 171}),
        "<workbookPr date1904=\"true\"/>"},
       {{"A1", "n:1462|yyyy-mm-dd"},
        {"B1", "n:0.5|hh:mm"},
        {"C1", "n:5|General"},
        {"D1", "n:1.5|[h]:mm"},
        {"E1", "n:43835|yyyy-mm-dd"},
        {"F1", "n:1463|mmm yy"},
        {"G1", "n:0.5|h:mm AM/PM"},
        {"H1", "n:0.25|mm:ss"},
        {"I1", "n:0.75|h:mm a/p"},
        {"J1", "n:1464|m/d"}}},
      // Cells of the shape nearly every writer uses are read whole at once; each near neighbour
      // of that shape must read as the plain events give it.
      {"CommonCellShapeAndItsNearNeighbours",
       {Worksheet(R"(<row r="1"><c r="A1" s="1" t="s"><v>0</v></c><c r="B1" t="str"><v></v></c>)"
                  R"(<c r="C1" t="str"><v>a&amp;b</v></c><c r="D1" t="n" x14ac:dy="1"><v>7</v></c>)"
                  R"(<c r="E1"><v>1</v></c ><c r="F1" s="1"/><c r="G1" s="1"><v>2</v><extLst/></c>)"
                  R"(<c r="H1" t="e"><v>#N/A</v></c><c r="I1" t="str"><v>é</v></c><c r="J1"><v>3</v></c>)"
                  R"(<c r="K1" t="str"><v>a	b</v></c><c t="str" r="L1"><v>"q"'</v></c><c  r="M1"><v>4</v></c></row>)"),
        SharedStrings("<si><t>shared</t></si>"), Styles({"0.0"}, {0, 164})},
       {{"A1", "s:shared|0.0"},
        {"B1", "s:|General"},
        {"C1", "s:a&b|General"},
        {"D1", "n:7|General"},
        {"E1", "n:1|General"},
        {"F1", "-"},
        {"G1", "n:2|0.0"},
        {"H1", "s:#N/A|General"},
        {"I1", "s:é|General"},
        {"J1", "n:3|General"},
        {"K1", "s:a\tb|General"},
        {"L1", "s:\"q\"'|General"},
        {"M1", "n:4|General"}}},
      {"PrefixedSpreadsheetNamespace",
       {std::string("<x:worksheet xmlns:x=\"") + kMain +
        R"("><x:sheetData><x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>p</x:t></x:is></x:c>)"
        R"(<x:c r="B1"><x:v>2</x:v></x:c></x:row><x:row r="2"><c r="A2"><v>5</v></c><x:c r="B2"><x:v>6</x:v></x:c></x:row>)"
        R"(</x:sheetData><x:extLst><x:ext><c r="C1"><v>1</v></c></x:ext></x:extLst></x:worksheet>)"},
       {{"A1", "s:p|General"}, {"B1", "n:2|General"}, {"C1", "-"}, {"A2", "-"}, {"B2", "n:6|General"}}},
  };
}

// Names each case by its name in test output rather than printing its bytes.
void PrintTo(const CellCase& c, std::ostream* out) { *out << c.name; }

// Each case is read with the fast scanner and with expat alone, whole and byte by byte: all
// readings must agree.
class XlsxReaderCellValues : public ::testing::TestWithParam<std::tuple<CellCase, Reading>> {};

TEST_P(XlsxReaderCellValues, ReadAsWritten) {
  // Each case runs once per reading, so a difference between scanners, chunk sizes or read-ahead
  // shows as one named failing instance.
  const auto& [cellCase, reading] = GetParam();
  TempDir dir;
  const WorkbookData book = ReadPackage(dir, OneSheetPackage(cellCase.book), reading);
  ASSERT_EQ(book.sheets.size(), 1u);
  // OneSheetPackage names its only sheet Data.
  EXPECT_EQ(book.sheets[0]->Name(), "Data");
  for (const auto& [reference, expected] : cellCase.expected) EXPECT_EQ(Describe(*book.sheets[0], reference), expected) << reference;
}

INSTANTIATE_TEST_SUITE_P(Cases, XlsxReaderCellValues, ::testing::Combine(::testing::ValuesIn(CellCases()), kReadings),
                         [](const auto& info) {
                           // Test names join case and reading, as in
                           // PrefixedSpreadsheetNamespace_ExpatByteByByte.
                           return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param));
                         });

// A cell the reader refuses is reported alike by every reading, with the line it stands on.
class XlsxReaderRefusals : public ::testing::TestWithParam<Reading> {};

TEST_P(XlsxReaderRefusals, NameTheLineWhicheverWayTheyAreRead) {
  TempDir dir;
  try {
    // The newline between the rows puts the unknown type on the part's second line, which the
    // message must name under every reading.
    ReadPackage(dir, OneSheetPackage(BookParts(Worksheet(R"(<row r="1"><c r="A1"><v>1</v></c></row>)""\n"
                                                         R"(<row r="2"><c r="A2" t="q"><v>1</v></c></row>)"))),
                GetParam());
    ADD_FAILURE() << "no error";
  } catch (const SpreadsheetError& error) {
    EXPECT_NE(std::string(error.what()).find("(line 2) has a cell of unknown type \"q\""), std::string::npos) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Readings, XlsxReaderRefusals, kReadings, [](const auto& info) { return NameOf(info.param); });

// The same cell written in the many ways XML allows; the fast scanner hands the unusual ones to
// expat, and must decode the usual ones exactly as expat does.
struct XmlFormCase {
  const char* name;
  std::string sheet;
  // The Describe text that the same cell gives when written as plain XML.
  std::string expectedA1;
};

std::string Utf16LittleEndian(const std::string& ascii) {
  // Prepends the little-endian byte order mark and follows each byte with a zero byte, which gives
  // the right UTF-16 only for ASCII input.
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

std::vector<XmlFormCase> XmlFormCases() {
  // open and close wrap a cell in a one-row sheet, so each form differs from plain XML only where
  // its name says.
  const std::string open = std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData><row r=\"1\">";
  const std::string close = "</row></sheetData></worksheet>";
  const auto inlineA1 = [&](const std::string& t) { return open + "<c r=\"A1\" t=\"inlineStr\"><is>" + t + "</is></c>" + close; };
  // Character references reach beyond two UTF-16 units, as the one for 😀 does. Carriage returns
  // follow XML line-end rules, so CRLF and a lone CR both become LF while &#13; keeps a CR. The
  // byte 0xE9 of a document declared ISO-8859-1 is stored as the UTF-8 é.
  return {
      {"Declaration", "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n" + inlineA1("<t>x</t>"), "s:x|General"},
      {"ByteOrderMark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>" + inlineA1("<t>x</t>"), "s:x|General"},
      {"References", inlineA1("<t>&lt;&amp;&gt;&quot;&apos;&#65;&#x42;&#x1F600;&#233;</t>"), "s:<&>\"'AB😀é|General"},
      {"QuotesAndBlanksInTags", open + "<c\n r = 'A1'\tt=\"inlineStr\" ><is ><t >x'\"</t ></is></c >" + close, "s:x'\"|General"},
      {"ReferencesInAttributes", open + "<c r=\"&#65;1\" t=\"&#x73;tr\"><v>y</v></c>" + close, "s:y|General"},
      {"GreaterThanInAttributeAndText", open + "<c r=\"A1\" t=\"inlineStr\" x=\"a>b\"><is><t>]>]]x</t></is></c>" + close,
       "s:]>]]x|General"},
      {"Comment", inlineA1("<!-- a note --><t>x</t>"), "s:x|General"},
      {"Cdata", inlineA1("<t><![CDATA[a<b&c]]></t>"), "s:a<b&c|General"},
      {"ProcessingInstruction", "<?xml version=\"1.0\"?><?mso-application progid=\"Excel.Sheet\"?>" + inlineA1("<t>x</t>"),
       "s:x|General"},
      {"CarriageReturnsNormalised", inlineA1("<t>a\r\nb\rc&#13;</t>"), "s:a\nb\nc\r|General"},
      {"BlanksInAttributeNormalised", open + "<c r=\"A1\" t=\"inlineStr\" x=\"a\tb\"><is><t>x</t></is></c>" + close, "s:x|General"},
      {"Utf16Document", Utf16LittleEndian("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + inlineA1("<t>x</t>")), "s:x|General"},
      {"Latin1Document", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + inlineA1("<t>\xE9</t>"), "s:é|General"},
      {"NonAsciiNames", std::string("<worksheet xmlns=\"") + kMain + "\" xmlns:\xC3\xA9=\"u\"><sheetData><row r=\"1\">" +
                            "<c r=\"A1\" t=\"inlineStr\" \xC3\xA9:a=\"1\"><is><t>x</t></is></c>" + close,
       "s:x|General"},
      {"TrailingBlanksAndComment", inlineA1("<t>x</t>") + "\n<!-- end -->\n", "s:x|General"},
  };
}

void PrintTo(const XmlFormCase& c, std::ostream* out) { *out << c.name; }

class XlsxReaderXmlForms : public ::testing::TestWithParam<std::tuple<XmlFormCase, Reading>> {};

TEST_P(XlsxReaderXmlForms, ReadTheSameAsPlainXml) {
  const auto& [formCase, reading] = GetParam();
  TempDir dir;
  // Only A1 is checked: the form must not change what that cell holds.
  const WorkbookData book = ReadPackage(dir, OneSheetPackage(BookParts(formCase.sheet)), reading);
  EXPECT_EQ(Describe(*book.sheets[0], "A1"), formCase.expectedA1);
}

INSTANTIATE_TEST_SUITE_P(Cases, XlsxReaderXmlForms, ::testing::Combine(::testing::ValuesIn(XmlFormCases()), kReadings),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------------------------------------
// Package structure.

TEST(XlsxReaderPackage, FollowsRelationshipsToWorksheetsInWorkbookOrderAndSkipsOtherSheets) {
  TempDir dir;
  const auto sheetWith = [](const std::string& text) {
    return Worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>");
  };
  // The package has no core-properties part although .rels names one. The workbook target is
  // absolute, and the worksheet targets use a leading slash, ./ and ../ steps and %20 for a blank;
  // One.xml finds the part one.xml. The chart sheet is passed over, so activeTab 2, the third
  // entry, becomes index 1 among the two worksheets, and the hidden sheet is read all the same,
  // its &amp; decoded. Sheets follow the workbook's order, not the order of the rels.
  std::vector<Part> parts = {
      {"_rels/.rels", Rels({{"rId9", "metadata/core-properties", "docProps/core.xml"},
                            {"rId1", "officeDocument", "/book/main.xml"}})},
      {"book/main.xml", std::string("<workbook xmlns=\"") + kMain + "\" xmlns:rel=\"" + kRelTypes +
                            "\"><bookViews><workbookView activeTab=\"2\"/></bookViews><sheets>"
                            "<sheet name=\"First\" sheetId=\"3\" rel:id=\"rA\"/>"
                            "<sheet name=\"Chart\" sheetId=\"1\" rel:id=\"rB\"/>"
                            "<sheet name=\"Third &amp; last\" sheetId=\"2\" state=\"hidden\" rel:id=\"rC\"/>"
                            "</sheets></workbook>"},
      {"book/_rels/main.xml.rels",
       Rels({{"rC", "worksheet", "/book/sheets/sheet%202.xml"}, {"rA", "worksheet", "./sheets/../sheets/One.xml"},
             {"rB", "chartsheet", "charts/c.xml"}})},
      {"book/sheets/one.xml", sheetWith("one")},  // part names match regardless of case
      {"book/sheets/sheet 2.xml", sheetWith("two")},
  };
  const WorkbookData book = ReadPackage(dir, parts);
  ASSERT_EQ(book.sheets.size(), 2u);
  EXPECT_EQ(book.sheets[0]->Name(), "First");
  EXPECT_EQ(book.sheets[1]->Name(), "Third & last");
  EXPECT_EQ(Describe(*book.sheets[0], "A1"), "s:one|General");
  EXPECT_EQ(Describe(*book.sheets[1], "A1"), "s:two|General");
  EXPECT_EQ(book.activeSheet, 1u);
}

// Parts of several MiB are read ahead on a worker thread when there is a second core, straight
// when there is not; the same cells and errors either way, the worker's end, its failures and
// early stops included.
TEST(XlsxReaderPackage, LargePartsReadAheadGiveTheSameCellsAndErrors) {
  for (const unsigned cores : {1u, 2u}) {
    SCOPED_TRACE(std::to_string(cores) + " cores");
    const CoreBudget budget(cores);
    std::string rows;
    constexpr uint32_t kRows = 60000;
    // Each row holds a number in A and an inline text in B whose &amp; must be decoded.
    for (uint32_t r = 1; r <= kRows; ++r)
      rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" + std::to_string(r) +
              "</v></c><c r=\"B" + std::to_string(r) + "\" t=\"inlineStr\"><is><t>row text &amp; more</t></is></c></row>";
    // Guards that the part really reaches the several MiB that reading ahead is for.
    ASSERT_GT(rows.size(), 5u << 20);
    TempDir dir;
    for (const Reading reading : {Reading::Fast, Reading::Expat}) {
      SCOPED_TRACE(NameOf(reading));
      const WorkbookData book = ReadPackage(dir, OneSheetPackage(BookParts(Worksheet(rows))), reading);
      // Two cells per row, the number and the text.
      EXPECT_EQ(book.sheets[0]->CellCount(), 2u * kRows);
      EXPECT_EQ(Describe(*book.sheets[0], "A60000"), "n:60000|General");
      EXPECT_EQ(Describe(*book.sheets[0], "B59999"), "s:row text & more|General");
      EXPECT_EQ(Describe(*book.sheets[0], "A1"), "n:1|General");
    }
    // Writes the parts at the given level, reads with default options and expects the words in the
    // message.
    const auto expectError = [&](const std::vector<Part>& parts, int level, const std::string& words) {
      const std::string path = dir.File("broken.xlsx");
      WriteZip(path, parts, level);
      try {
        ReadXlsxWorkbook(path);
        ADD_FAILURE() << "no error";
      } catch (const SpreadsheetError& error) {
        EXPECT_NE(std::string(error.what()).find(words), std::string::npos) << error.what();
      }
    };
    // The broken row comes after all 60000 good ones, so the error arrives at the very end of a
    // long read.
    expectError(OneSheetPackage(BookParts(Worksheet(rows + "<row><c><v>1</c></row>"))), -1, "not well-formed XML");
    // Well-formed, but refused by the cells' builder while the reading ahead goes on.
    const std::size_t middle = rows.find("<row ", rows.size() / 2);
    // rows.find from the middle lands on the start of a row, so the bad row goes in between two
    // whole rows.
    expectError(OneSheetPackage(BookParts(Worksheet(rows.substr(0, middle) + "<row r=\"2000000\"/>" + rows.substr(middle)))),
                -1, "outside the 1048576 rows");
    // Stored, with a letter of the last text changed: only the CRC notices, at the very end.
    const std::string path = dir.File("stored.xlsx");
    WriteZip(path, OneSheetPackage(BookParts(Worksheet(rows))), 0);
    std::string bytes = testing::ReadFile(path);
    // In a stored package the XML bytes stand as written, so the last occurrence of the text is in
    // the last row; an R for the r keeps the XML well-formed.
    const std::size_t lastRow = bytes.rfind("row text");
    bytes[lastRow] = 'R';
    WriteFile(path, bytes);
    try {
      ReadXlsxWorkbook(path);
      ADD_FAILURE() << "no error";
    } catch (const SpreadsheetError& error) {
      EXPECT_NE(std::string(error.what()).find("CRC error"), std::string::npos) << error.what();
    }
  }
}

// Random ones and zeros pack within the ratio limit, yet far more cells into each byte than a
// real workbook: refused as the cells arrive, in either reader. A sheet of zeros as real writers
// pack it reads whole under the same budget. (The floor every file gets is set aside here, so
// that small files show what large ones do.)
TEST(XlsxReaderPackage, ACellBombIsRefusedWhileOurOwnCopyReadsWhole) {
  std::mt19937 random(7);
  std::string rows;
  for (int r = 0; r < 400; ++r) {
    rows += "<row>";
    // 400 rows of 500 random ones and zeros: 200000 cells.
    for (int c = 0; c < 500; ++c) rows += (random() & 1) != 0 ? "<c><v>1</v></c>" : "<c><v>0</v></c>";
    rows += "</row>";
  }
  TempDir dir;
  const std::string bomb = dir.File("bomb.xlsx");
  WriteZip(bomb, OneSheetPackage(BookParts(Worksheet(rows))), 9);
  // The budget allows kCellsPerPackageByte cells for each byte of the file; the assertion makes
  // sure this package holds more cells than that.
  const uint64_t budget = kCellsPerPackageByte * std::filesystem::file_size(bomb);
  ASSERT_LT(budget, uint64_t{400 * 500});
  for (const bool fast : {true, false}) {
    XlsxReadOptions options;
    options.fastScanner = fast;
    options.cellBudgetFloor = 0;
    try {
      ReadXlsxWorkbook(bomb, options);
      ADD_FAILURE() << "read whole";
    } catch (const SpreadsheetError& error) {
      // The message states the computed budget, so it must match kCellsPerPackageByte times the
      // file size exactly.
      EXPECT_NE(std::string(error.what()).find("holds more than " + std::to_string(budget) + " cells"), std::string::npos)
          << error.what();
    }
  }

  const std::string zeros = dir.File("zeros.xlsx");
  lxw_workbook* book = workbook_new(zeros.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  // The same 200000 cells, all zero, as libxlsxwriter writes them.
  for (lxw_row_t r = 0; r < 400; ++r)
    for (lxw_col_t c = 0; c < 500; ++c) worksheet_write_number(sheet, r, c, 0, nullptr);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  XlsxReadOptions options;
  options.cellBudgetFloor = 0;
  EXPECT_EQ(ReadXlsxWorkbook(zeros, options).sheets.front()->RowCount(), 400u);

  // What this program wrote into its own folder it reads back, however much it holds; a message
  // about it names the file the user gave.
  options.ownWorkbook = true;
  options.nameForMessages = "made from data.csv";
  EXPECT_EQ(ReadXlsxWorkbook(bomb, options).sheets.front()->RowCount(), 400u);
  const std::string damaged = dir.File("zavotrel-private.xlsx");
  // A few bytes that begin like a package and then stop short.
  testing::WriteFile(damaged, "PK\x03\x04 cut short");
  try {
    ReadXlsxWorkbook(damaged, options);
    ADD_FAILURE() << "read a damaged package";
  } catch (const SpreadsheetError& error) {
    EXPECT_EQ(std::string(error.what()).rfind("The workbook made from data.csv cannot be read: ", 0), 0u) << error.what();
    EXPECT_EQ(std::string(error.what()).find("zavotrel-private"), std::string::npos) << error.what();
  }
}

TEST(XlsxReaderPackage, EachSheetKeepsItsOwnTextsFromTheSharedTable) {
  TempDir dir;
  BookParts parts;
  // Entries 0 and 2 are equal texts; entry 1 is used by no cell.
  parts.sharedStrings = SharedStrings("<si><t>a</t></si><si><t>b</t></si><si><t>a</t></si>");
  parts.sheet = Worksheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>2</v></c>)"
                          R"(<c r="C1" t="s"><v>0</v></c></row>)");
  const WorkbookData book = ReadPackage(dir, OneSheetPackage(parts));
  const SheetData& sheet = *book.sheets[0];
  // Equal texts, even from different shared entries, are stored once.
  EXPECT_EQ(sheet.SharedTexts()->Size(), 1u);
  // Both cells point at one stored text, and b, which no cell uses, is not stored at all, which is
  // why the size is 1.
  EXPECT_EQ(sheet.Find(1, 1)->text, sheet.Find(1, 2)->text);
}

TEST(XlsxReaderPackage, AWorkbookOfChartSheetsAloneGivesOneEmptySheet) {
  TempDir dir;
  // OneSheetPackage({}) gives an empty sheet; its workbook rels are then replaced so the only
  // sheet points to a chart sheet.
  std::vector<Part> parts = OneSheetPackage({});
  for (Part& part : parts)
    if (part.name == "xl/_rels/workbook.xml.rels") part.data = Rels({{"rId1", "chartsheet", "chartsheets/sheet1.xml"}});
  const WorkbookData book = ReadPackage(dir, parts);
  ASSERT_EQ(book.sheets.size(), 1u);
  // With no worksheet left, the reader still returns one sheet, holding no cells.
  EXPECT_TRUE(book.sheets[0]->Empty());
}

// ---------------------------------------------------------------------------------------------
// Damaged and hostile packages: each gives an SpreadsheetError that names the file.

struct DamageCase {
  const char* name;
  // Writes the damaged file at the given path; the test then reads it and checks the message.
  std::function<void(const std::string& path)> write;
  // Searched for anywhere in the message.
  const char* expectedWords;
};

BookParts WithSheetData(const std::string& sheetData) {
  BookParts parts;
  parts.sheet = Worksheet(sheetData);
  return parts;
}

std::vector<Part> Without(std::vector<Part> parts, const std::string& name) {
  std::erase_if(parts, [&](const Part& part) { return part.name == name; });
  return parts;
}

std::string ValidPackageBytes() {
  TempDir dir;
  const std::string path = dir.File("valid.xlsx");
  // A valid one-cell package; TruncatedZip keeps the first half of its bytes.
  WriteZip(path, OneSheetPackage(WithSheetData(R"(<row r="1"><c r="A1"><v>1</v></c></row>)")));
  return testing::ReadFile(path);
}

// A package whose sheet part has one byte of its packed data changed.
std::string WithSheetByteChanged(int level, const std::string& sheetData) {
  TempDir dir;
  const std::string path = dir.File("changed.xlsx");
  WriteZip(path, OneSheetPackage(WithSheetData(sheetData)), level);
  std::string bytes = testing::ReadFile(path);
  const std::string name = "xl/worksheets/sheet1.xml";
  // A zip local header is 30 fixed bytes followed by the name, so the name's first position minus
  // 30 is where the header starts; the central directory, which holds the name as well, comes
  // later.
  const std::size_t header = bytes.find(name) - 30;  // the first occurrence is the local header
  // Bytes 28 and 29 of the local header hold the extra field's length, little-endian.
  const auto extra = static_cast<unsigned char>(bytes[header + 28]) | static_cast<unsigned char>(bytes[header + 29]) << 8;
  const std::size_t data = header + 30 + name.size() + extra;
  // Stored data is the XML itself, and 3 past <v> is the digit 1; deflated data is hit at its
  // sixth byte.
  const std::size_t target = level == 0 ? bytes.find("<v>1</v>", data) + 3 : data + 5;
  // 0x31 ^ 0x03 is 0x32, so the stored 1 becomes 2 and the XML stays well-formed: only the CRC can
  // notice. In deflated data the flipped bit damages the packed stream itself.
  bytes[target] = static_cast<char>(bytes[target] ^ (level == 0 ? 0x03 : 0x40));
  return bytes;
}

std::vector<DamageCase> DamageCases() {
  // package writes given parts at a level, sheet wraps sheet data in a one-sheet package, and
  // bytes writes raw bytes; each returns the writer a DamageCase keeps.
  const auto package = [](std::vector<Part> parts, int level = -1) {
    return [parts, level](const std::string& path) { WriteZip(path, parts, level); };
  };
  const auto sheet = [&](const std::string& sheetData) { return package(OneSheetPackage(WithSheetData(sheetData))); };
  const auto bytes = [](std::string data) { return [data](const std::string& path) { WriteFile(path, data); }; };
  std::string nested;
  // kMaxXmlDepth + 10 nested elements, opened and then closed, so the depth limit is passed by
  // ten.
  for (int i = 0; i < kMaxXmlDepth + 10; ++i) nested += "<a>";
  for (int i = 0; i < kMaxXmlDepth + 10; ++i) nested += "</a>";
  std::vector<Part> tooManyParts = OneSheetPackage({});
  // OneSheetPackage({}) has five parts; empty parts are added until there are kMaxPackageEntries +
  // 1, one past the limit.
  for (std::size_t i = tooManyParts.size(); i <= kMaxPackageEntries; ++i) tooManyParts.push_back({"x/" + std::to_string(i), ""});
  // Index 2 into a table of two entries, whose valid indexes are 0 and 1.
  BookParts badIndex = WithSheetData(R"(<row r="1"><c r="A1" t="s"><v>2</v></c></row>)");
  badIndex.sharedStrings = SharedStrings("<si><t>a</t></si><si><t>b</t></si>");
  const std::string valid = ValidPackageBytes();

  // Each case is a way to damage the file and words its message must hold. ValueLongerThanACell
  // puts 7 * kMaxCellChars + 1 characters into one value, TextLongerThanACell kMaxCellChars + 1
  // into an inline text, and ElementNameTooLong a name one byte past kMaxXmlNameBytes.
  // RowWiderThanTheGrid places a cell after XFD with no reference of its own, and both DOCTYPE
  // cases must be refused for their document type.
  return {
      {"NotAZip", bytes("name,value\n1,2\n"), "not an XLSX package"},
      {"EmptyFile", bytes(""), "not an XLSX package"},
      {"TruncatedZip", bytes(valid.substr(0, valid.size() / 2)), "not an XLSX package"},
      {"EncryptedOrOldBinaryWorkbook", bytes(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0')),
       "encrypted workbook or an old binary .xls"},
      {"ChangedStoredData", bytes(WithSheetByteChanged(0, R"(<row r="1"><c r="A1"><v>1</v></c></row>)")), "CRC error"},
      {"ChangedDeflatedData",
       bytes(WithSheetByteChanged(9, "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + std::string(2000, ' '))),
       "is damaged"},
      {"MissingWorkbookPart", package({{"[Content_Types].xml", "<Types/>"}}), "no workbook part"},
      {"MissingWorksheetPart", package(Without(OneSheetPackage({}), "xl/worksheets/sheet1.xml")),
       "xl/worksheets/sheet1.xml of the sheet \"Data\" is missing"},
      {"MissingSheetRelationship", package(Without(OneSheetPackage({}), "xl/_rels/workbook.xml.rels")), "has no part"},
      {"MalformedXml", sheet(R"(<row r="1"><c r="A1"><v>1</c></row>)"), "not well-formed XML"},
      {"RepeatedAttribute", sheet(R"(<row r="1"><c r="A1" r="B1"><v>1</v></c></row>)"), "not well-formed XML"},
      {"ValueLongerThanACell",
       sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>" + std::string(7 * kMaxCellChars + 1, 'x') + "</v></c></row>"),
       "cell value longer than"},
      {"CdataEndInText", sheet(R"(<row r="1"><c r="A1" t="str"><v>a]]]>b</v></c></row>)"), "not well-formed XML"},
      {"UndefinedEntity", sheet(R"(<row r="1"><c r="A1" t="str"><v>&nbsp;</v></c></row>)"), "not well-formed XML"},
      {"EmptyPart", package([] {
         auto parts = OneSheetPackage({});
         // parts[3] is the sheet part by OneSheetPackage's order; an empty part is not well-formed
         // XML.
         parts[3].data.clear();
         return parts;
       }()),
       "not well-formed XML"},
      {"DoctypeWithEntities",
       package([] {
         auto parts = OneSheetPackage({});
         // Entities that expand into one another; the part is refused for its document type.
         parts[3].data = R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;">]>)"
                         "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&b;</t></is></c></row></sheetData></worksheet>";
         return parts;
       }()),
       "document type"},
      {"ExternalEntity",
       package([] {
         auto parts = OneSheetPackage({});
         // parts[2] is the workbook part; a document type that names an outside file is refused
         // the same way.
         parts[2].data = R"(<!DOCTYPE w SYSTEM "file:///etc/passwd"><workbook>&x;</workbook>)";
         return parts;
       }()),
       "document type"},
      {"ZipBomb",
       [](const std::string& path) {
         // Blanks between elements are valid XML, and pack better than 1000:1.
         WriteZip(path, OneSheetPackage(WithSheetData(std::string(16u << 20, ' '))), 9);
       },
       "expands more than 1000 times"},
      {"RowBeyondTheGrid", sheet(R"(<row r="1048577"><c><v>1</v></c></row>)"), "row 1048577, outside"},
      {"HugeRowNumber", sheet(R"(<row r="99999999999999999999"><c><v>1</v></c></row>)"), "outside"},
      {"ColumnBeyondTheGrid", sheet(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"), "cell \"XFE1\", outside"},
      {"RowWiderThanTheGrid", sheet(R"(<row r="1"><c r="XFD1"><v>1</v></c><c><v>2</v></c></row>)"), "columns of a sheet"},
      {"BadCellReference", sheet(R"(<row r="1"><c r="1A"><v>1</v></c></row>)"), "bad cell reference \"1A\""},
      {"SharedStringIndexOutOfRange", package(OneSheetPackage(badIndex)), "shared string 2, but the table holds only 2"},
      {"SharedStringWithoutTable", sheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"), "holds only 0"},
      {"BadNumber", sheet(R"(<row r="1"><c r="B1"><v>1.2.3</v></c></row>)"), "cell B1 with a bad number \"1.2.3\""},
      {"NotANumberAtAll", sheet(R"(<row r="1"><c r="B1"><v>nan</v></c></row>)"), "bad number"},
      {"BadTruthValue", sheet(R"(<row r="1"><c r="B1" t="b"><v>yes</v></c></row>)"), "bad truth value"},
      {"UnknownCellType", sheet(R"(<row r="1"><c r="A1" t="q"><v>1</v></c></row>)"), "unknown type \"q\""},
      {"CellOutsideARow", sheet(R"(<c r="A1"><v>1</v></c>)"), "outside a row"},
      {"NestingTooDeep", sheet(nested), "nests elements more than 256 deep"},
      {"ElementNameTooLong", sheet("<" + std::string(kMaxXmlNameBytes + 1, 'a') + "/>"), "element name that is far too long"},
      {"TooManyParts", package(tooManyParts, 0), "more than 10000 parts"},
      {"TextLongerThanACell",
       sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + std::string(kMaxCellChars + 1, 'x') + "</t></is></c></row>"),
       "longer than a cell may hold"},
  };
}

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class XlsxReaderDamagedInput : public ::testing::TestWithParam<DamageCase> {};

TEST_P(XlsxReaderDamagedInput, GivesAClearErrorNamingTheFile) {
  TempDir dir;
  const std::string path = dir.File("damaged.xlsx");
  GetParam().write(path);
  try {
    ReadXlsxWorkbook(path);
    FAIL() << "no error";
  } catch (const SpreadsheetError& error) {
    const std::string message = error.what();
    // Every message must name the path that was read, besides the case's words.
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().expectedWords), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, XlsxReaderDamagedInput, ::testing::ValuesIn(DamageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XlsxReaderDamagedInput, MissingFileIsNamed) {
  TempDir dir;
  const std::string path = dir.File("absent.xlsx");
  try {
    ReadXlsxWorkbook(path);
    FAIL() << "no error";
  } catch (const SpreadsheetError& error) {
    EXPECT_NE(std::string(error.what()).find(path + " cannot be read: the file does not exist"), std::string::npos)
        << error.what();
  }
}

TEST(XlsxReaderDamagedInput, TheBombCaseReallyPacksBeyondTheRatio) {
  // Guards the ZipBomb case above: it only proves something if its part packs that well.
  TempDir dir;
  const std::string path = dir.File("bomb.xlsx");
  // The same 16 MiB of blanks as the ZipBomb case, packed at level 9.
  WriteZip(path, OneSheetPackage(WithSheetData(std::string(16u << 20, ' '))), 9);
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  ASSERT_NE(archive, nullptr);
  zip_stat_t stat;
  ASSERT_EQ(zip_stat(archive, "xl/worksheets/sheet1.xml", 0, &stat), 0);
  // size and comp_size are libzip's unpacked and packed sizes; the integer division rounds the
  // ratio down, so the check errs toward failing.
  EXPECT_GT(stat.size / stat.comp_size, kMaxCompressionRatio);
  // Closes the read-only archive without writing anything.
  zip_discard(archive);
}

}  // namespace
}  // namespace zavotrel::spreadsheet

namespace zavotrel::spreadsheet {
namespace {

// ---------------------------------------------------------------------------------------------
// Streaming rows: what the way back to CSV reads.

// Every row handed on, as "sheet:row:" and the described cells, so that a stream and a whole
// read compare as text.
class RowRecorder : public WorkbookRowListener {
 public:
  // One entry per OnSheets, OnRow and EndSheet call, in the order they came.
  std::vector<std::string> lines;
  // row,column of each formula reported without a stored value.
  std::vector<std::string> formulas;
  std::vector<std::size_t> skipped;
  // Index of the sheet BeginSheet declines; SIZE_MAX matches no sheet, so by default every sheet
  // is read.
  std::size_t skip = SIZE_MAX;

  void OnSheets(const std::vector<std::string>& names) override {
    // OnRow and EndSheet index these names, so OnSheets has to come before any sheet.
    names_ = names;
    std::string all;
    for (const auto& name : names) all += name + ";";
    lines.push_back("sheets:" + all);
  }
  bool BeginSheet(std::size_t index) override {
    sheet_ = index;
    // Returning false passes the sheet over: it gives no rows and no end line.
    return index != skip;
  }
  void OnRow(uint32_t row, std::span<const Cell> cells, const SheetData& texts) override {
    std::string line = names_[sheet_] + ":" + std::to_string(row) + ":";
    // Texts are looked up in the SheetData the stream passes with the row.
    for (const Cell& cell : cells) line += " " + Describe(texts, cell);
    lines.push_back(line);
  }
  void OnFormulaWithoutValue(uint32_t row, uint32_t column) override {
    formulas.push_back(std::to_string(row) + "," + std::to_string(column));
  }
  void EndSheet() override { lines.push_back("end " + names_[sheet_]); }

 private:
  std::vector<std::string> names_;
  std::size_t sheet_ = 0;
};

// Writes a whole read in RowRecorder's form: the sheet list, each row from 1 to RowCount that
// holds cells, and an end line per sheet.
std::vector<std::string> WholeReadLines(const WorkbookData& book) {
  std::vector<std::string> lines;
  std::string all;
  for (const auto& sheet : book.sheets) all += sheet->Name() + ";";
  lines.push_back("sheets:" + all);
  for (const auto& sheet : book.sheets) {
    for (uint32_t row = 1; row <= sheet->RowCount(); ++row) {
      // Rows without cells give no line.
      if (sheet->Row(row).empty()) continue;
      std::string line = sheet->Name() + ":" + std::to_string(row) + ":";
      for (const Cell& cell : sheet->Row(row)) line += " " + Describe(*sheet, cell);
      lines.push_back(line);
    }
    lines.push_back("end " + sheet->Name());
  }
  return lines;
}

// Both sheets use one string table, so index 1 must give the same text in either sheet.
std::vector<Part> TwoSheetPackage(const std::string& first, const std::string& second) {
  return {
      {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"_rels/.rels", Rels({{"rId1", "officeDocument", "xl/workbook.xml"}})},
      {"xl/workbook.xml", std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelTypes +
                              "\"><sheets><sheet name=\"One\" sheetId=\"1\" r:id=\"rId1\"/>"
                              "<sheet name=\"Two\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
      {"xl/worksheets/sheet1.xml", first},
      {"xl/worksheets/sheet2.xml", second},
      {"xl/sharedStrings.xml", SharedStrings("<si><t>shared</t></si><si><t>other</t></si>")},
      {"xl/_rels/workbook.xml.rels",
       Rels({{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId2", "worksheet", "worksheets/sheet2.xml"},
             {"rId3", "sharedStrings", "sharedStrings.xml"}})},
  };
}

class XlsxRowStream : public ::testing::TestWithParam<Reading> {};

// The third row's single quotes send the fast scanner back to expat after two rows were handed on:
// they must not come twice.
TEST_P(XlsxRowStream, HandsOnTheRowsAWholeReadGivesOnceEach) {
  TempDir dir;
  const std::string path = dir.File("book.xlsx");
  // The first sheet has rows 1, 2 and 5, and row 5 uses single quotes. The seven lines are the
  // sheet list, three rows and an end for One, then one row and an end for Two.
  WriteZip(path, TwoSheetPackage(
                     Worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\"><v>1.5</v></c></row>"
                               "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>inline</t></is></c></row>"
                               "<row r='5'><c r='A5' t='b'><v>1</v></c><c r='B5' t='s'><v>1</v></c></row>"),
                     Worksheet("<row r=\"3\"><c r=\"A3\" t=\"s\"><v>1</v></c></row>")));
  RowRecorder recorder;
  const auto cores = CoresFor(GetParam());
  StreamXlsxWorkbook(path, OptionsFor(GetParam()), recorder);
  // A whole read with default options is the reference for every streamed reading.
  EXPECT_EQ(recorder.lines, WholeReadLines(ReadXlsxWorkbook(path)));
  EXPECT_EQ(recorder.lines.size(), 7u);
}

TEST_P(XlsxRowStream, ASheetNotAskedForIsPassedOver) {
  TempDir dir;
  const std::string path = dir.File("book.xlsx");
  WriteZip(path, TwoSheetPackage(Worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"),
                                 Worksheet("<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>")));
  RowRecorder recorder;
  // Declining sheet 0 leaves One out of every line but the sheet list.
  recorder.skip = 0;
  const auto cores = CoresFor(GetParam());
  StreamXlsxWorkbook(path, OptionsFor(GetParam()), recorder);
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"sheets:One;Two;", "Two:1: n:2|General", "end Two"}));
}

// Only the stream asks for formulas: one without a stored value comes as its text and is told.
TEST_P(XlsxRowStream, AFormulaWithoutStoredValueComesAsItsText) {
  TempDir dir;
  const std::string path = dir.File("book.xlsx");
  // A1 has a formula and its value, B1 a formula alone at row 1 column 2, and C1 a text formula
  // with its value.
  WriteZip(path, OneSheetPackage(BookParts(Worksheet(
                     "<row r=\"1\"><c r=\"A1\"><f>1+2</f><v>3</v></c><c r=\"B1\"><f>SUM(A1:A9)&amp;\"x\"</f></c>"
                     "<c r=\"C1\" t=\"str\"><f>\"a\"</f><v>a</v></c></row>"))));
  RowRecorder recorder;
  const auto cores = CoresFor(GetParam());
  StreamXlsxWorkbook(path, OptionsFor(GetParam()), recorder);
  ASSERT_EQ(recorder.lines.size(), 3u);
  // Formulas with a stored value stay formulas, which show that value; the one without comes as
  // its text.
  EXPECT_EQ(recorder.lines[1], "Data:1: f:1+2=n3|General s:=SUM(A1:A9)&\"x\"|General f:\"a\"=sa|General");
  EXPECT_EQ(recorder.formulas, (std::vector<std::string>{"1,2"}));
}

INSTANTIATE_TEST_SUITE_P(Readings, XlsxRowStream, kReadings,
                         [](const auto& info) { return NameOf(info.param); });

// Rows that go back up, and cells that name another row, cannot be handed on in order.
TEST(XlsxRowStreamOrder, RowsOutOfOrderAreRefusedForAWholeRead) {
  // Each case breaks the order a stream needs: a lower row number than the last, a row given
  // twice, and a cell whose reference names a later row.
  const std::pair<const char*, std::string> cases[] = {
      {"RowGoesBackUp", "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"},
      {"RowTwice", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1\"><c r=\"B1\"><v>2</v></c></row>"},
      {"CellOfAnotherRow", "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"A7\"><v>7</v></c></row>"},
  };
  for (const auto& [name, sheetData] : cases) {
    TempDir dir;
    const std::string path = dir.File("book.xlsx");
    WriteZip(path, OneSheetPackage(BookParts(Worksheet(sheetData))));
    RowRecorder recorder;
    // A whole read sorts such cells, as the out-of-order cell case shows, so only the stream
    // refuses them.
    EXPECT_THROW(StreamXlsxWorkbook(path, recorder), RowsOutOfOrder) << name;
    EXPECT_NO_THROW(ReadXlsxWorkbook(path)) << name;
  }
}

}  // namespace
}  // namespace zavotrel::spreadsheet
