#include "conversion/workbook_to_csv.hpp"

#include <gtest/gtest.h>

#include "conversion/conversion_run.hpp"
#include "support/scripted_host.hpp"
#include "support/test_support.hpp"
#include "support/zip_parts.hpp"

namespace zavotrel::conversion {
namespace {

using testing::ListFolder;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
using testing::WriteZip;
using testing::ZipPart;

class CsvHost : public testing::ScriptedHost {
 public:
  host::CsvOutputOptions csvOutput;
  host::CsvOutputOptions CsvOutput() override { return csvOutput; }
};

TEST(SheetNameForFile, NeverLeavesTheFolderNorEndsTheName) {
  const struct {
    std::string sheet;
    std::string file;
  } cases[] = {
      {"Data", "Data"},
      {"../../etc", ".._.._etc"},
      {"a/b", "a_b"},
      {".", "_"},
      {"..", "_"},
      {"", "_"},
      {std::string("nul\0in", 6), "nul_in"},
      {"tab\there", "tab_here"},
      {"Übersicht 2020", "Übersicht 2020"},
      {std::string(199, 'x') + "é", std::string(199, 'x')},  // cut before a character split in two
  };
  for (const auto& c : cases) EXPECT_EQ(SheetNameForFile(c.sheet), c.file) << c.sheet;
}

// A workbook of `rows` rows, made by the one-to-one conversion.
std::string MakeWorkbook(const TempDir& dir, const std::string& name, int rows) {
  std::string csv;
  for (int i = 1; i <= rows; ++i) csv += std::to_string(i) + ",row " + std::to_string(i) + "\n";
  WriteFile(dir.File(name + ".csv"), csv);
  testing::ScriptedHost host;
  host.list = {dir.File(name + ".csv")};
  host.outputFolder = dir.Path().string();
  ConversionRun run(host);
  run.PushButton2_Click();
  EXPECT_EQ(host.ErrorReports(), 0);
  std::filesystem::remove(dir.File(name + ".csv"));
  return dir.File(name + ".xlsx");
}

// Stop in the middle of a sheet: the older file of that name stays as it was, nothing half
// written is left behind.
TEST(WorkbookToCsvStop, LeavesTheOlderFileWholeAndNoPartOfTheNewOne) {
  TempDir dir;
  const std::string book = MakeWorkbook(dir, "long", 20000);
  std::filesystem::create_directory(dir.File("out"));
  WriteFile(dir.File("out/long.csv"), "older\r\n");
  CsvHost host;
  host.mode = host::ConversionMode::ToCsv;
  host.list = {book};
  host.outputFolder = dir.File("out");
  int yields = 0;
  host.onYield = [&] {
    if (++yields == 3) throw host::RunStopped{};  // the first yield among the rows
  };
  ConversionRun run(host);
  EXPECT_THROW(run.PushButton2_Click(), host::RunStopped);
  EXPECT_EQ(yields, 3);
  EXPECT_EQ(ListFolder(dir.File("out")), std::vector<std::string>{"long.csv"});
  EXPECT_EQ(ReadFile(dir.File("out/long.csv")), "older\r\n");
}

// A workbook of the given sheets, each a name and its sheetData, in that order.
std::vector<ZipPart> Book(const std::vector<std::pair<std::string, std::string>>& sheets) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rels = "http://schemas.openxmlformats.org/package/2006/relationships";
  const std::string types = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string sheetList;
  std::string sheetRels;
  std::vector<ZipPart> parts;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string id = "r" + std::to_string(i + 1);
    const std::string target = "worksheets/s" + std::to_string(i + 1) + ".xml";
    sheetList += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"" + id + "\"/>";
    sheetRels += "<Relationship Id=\"" + id + "\" Type=\"" + types + "/worksheet\" Target=\"" + target + "\"/>";
    parts.push_back({"xl/" + target, "<worksheet xmlns=\"" + main + "\"><sheetData>" + sheets[i].second +
                                         "</sheetData></worksheet>"});
  }
  parts.push_back({"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"});
  parts.push_back({"_rels/.rels", "<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"r1\" Type=\"" + types +
                                      "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
  parts.push_back({"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + types + "\"><sheets>" + sheetList +
                                          "</sheets></workbook>"});
  parts.push_back({"xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"" + rels + "\">" + sheetRels + "</Relationships>"});
  return parts;
}

std::vector<ZipPart> OneSheetBook(const std::string& sheetData) { return Book({{"S", sheetData}}); }

// A formula some writer left without its value goes out as its text, and the summary says where.
TEST(WorkbookToCsvFormulas, WithoutStoredValueWrittenAsTextAndNamed) {
  TempDir dir;
  const std::string book = dir.File("calc.xlsx");
  WriteZip(book, OneSheetBook("<row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><f>A1*2</f></c>"
                              "<c r=\"C1\"><f>A1+1</f><v>3</v></c></row><row r=\"2\"><c r=\"A2\"><f>B1,C1</f></c></row>"));
  std::filesystem::create_directory(dir.File("out"));
  CsvHost host;
  host.outputFolder = dir.File("out");
  RunRecord record;
  WorkbookToCsv(host, book, record);
  EXPECT_EQ(ReadFile(dir.File("out/calc.csv")), "2,=A1*2,3\r\n\"=B1,C1\"\r\n");
  EXPECT_EQ(record.Notes(), std::vector<std::string>{
                                book + ": 2 formulas have no stored value and went out as formula text, the first at S!B1."});
}

// Rows a writer put out of order cannot stream; the workbook is read whole and comes out in row
// order all the same.
TEST(WorkbookToCsvOrder, RowsOutOfOrderComeOutInRowOrder) {
  TempDir dir;
  const std::string book = dir.File("odd.xlsx");
  WriteZip(book, OneSheetBook("<row r=\"3\"><c r=\"B3\"><v>3</v></c></row><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
  std::filesystem::create_directory(dir.File("out"));
  CsvHost host;
  host.outputFolder = dir.File("out");
  RunRecord record;
  WorkbookToCsv(host, book, record);
  EXPECT_EQ(ReadFile(dir.File("out/odd.csv")), "1\r\n\r\n,3\r\n");
  EXPECT_EQ(record.WrittenCount(), 1u);
}

// The first sheet streams and is complete before the second turns out to be out of order: the
// whole reading writes only the second, and every file is told once.
TEST(WorkbookToCsvOrder, ASheetAlreadyWrittenIsNotWrittenTwice) {
  TempDir dir;
  const auto parts = Book({{"S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"},
                           {"T", "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}});
  const std::string book = dir.File("two.xlsx");
  WriteZip(book, parts);
  std::filesystem::create_directory(dir.File("out"));
  CsvHost host;
  host.outputFolder = dir.File("out");
  std::vector<std::string> told;
  RunRecord record([&](const std::string& path) { told.push_back(path); });
  WorkbookToCsv(host, book, record);
  EXPECT_EQ(told, (std::vector<std::string>{dir.File("out/two-S.csv"), dir.File("out/two-T.csv")}));
  EXPECT_EQ(ReadFile(dir.File("out/two-S.csv")), "1\r\n");
  EXPECT_EQ(ReadFile(dir.File("out/two-T.csv")), "1\r\n2\r\n");
}

}  // namespace
}  // namespace zavotrel::conversion
