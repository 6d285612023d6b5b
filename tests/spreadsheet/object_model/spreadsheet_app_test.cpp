/*
 * Drives the object model of workbooks, sheets and ranges from end to end. An instance opens a CSV
 * grid and copies a range, and a second instance pastes it into a new workbook that is saved and
 * read back, by the model itself or by openpyxl. Copy and Paste work across instances, so the
 * fixture clears that clipboard and writes the grid file afresh before each test. Further tests
 * cover used ranges that start away from A1, address and position checks, paste limits, closed
 * workbooks and quit instances, typed cell values, and the availability probe.
 */
#include "spreadsheet/object_model/spreadsheet_app.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/object_model/availability_probe.hpp"
#include "support/test_support.hpp"

namespace zavotrel::spreadsheet {
namespace {

using zavotrel::testing::ReadWithOpenpyxl;
using zavotrel::testing::TempDir;
using zavotrel::testing::WriteFile;

// A 4 x 3 grid "r1c1" … "r4c3" with an empty hole at row 2, column 2.
constexpr const char* kGrid = "r1c1,r1c2,r1c3\nr2c1,,r2c3\nr3c1,r3c2,r3c3\nr4c1,r4c2,r4c3\n";

class SpreadsheetAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clipboard outlives the instances that filled it; without clearing it, a copy left by an
    // earlier test would let a paste succeed that must fail.
    ClearEngineClipboard();
    csv_ = dir_.File("grid.csv");
    WriteFile(csv_, kGrid);
  }

  // Copies `address` of the grid through one instance and pastes it at A1 of a new workbook in another;
  // returns what openpyxl reads from the saved piece, as "A1=r1c1" entries.
  std::vector<std::string> CopyToNewWorkbook(const std::function<CellRange(Worksheet&)>& pick) {
    auto source = SpreadsheetApp::Create();
    source->SetDisplayAlerts(false);
    source->Workbooks().Open(csv_);
    auto book = source->Workbooks().Item(source->Workbooks().Count());
    auto sheet = book->Worksheets(1);
    sheet->Activate();
    pick(*sheet).Copy();

    auto target = SpreadsheetApp::Create();
    auto piece = target->Workbooks().Add();
    piece->Activate();
    piece->ActiveSheet()->Activate();
    piece->ActiveSheet()->Cells(1, 1).Select();
    piece->ActiveSheet()->Paste();
    const std::string out = dir_.File("piece.xlsx");
    piece->SaveAs(out);
    piece->Close();
    source->Quit();
    target->Quit();

    std::vector<std::string> cells;
    // openpyxl gives text values in JSON form, which is why every expectation carries quotes
    // around its text.
    for (const auto& cell : ReadWithOpenpyxl(out)) cells.push_back(cell.coordinate + "=" + cell.value);
    return cells;
  }

  TempDir dir_;
  std::string csv_;
};

TEST_F(SpreadsheetAppTest, ConversionRoundTripKeepsEveryCell) {
  auto source = SpreadsheetApp::Create();
  source->SetDisplayAlerts(false);
  source->Workbooks().Open(csv_);
  source->ActiveWorkbook()->ActiveSheet()->UsedRange().Copy();

  auto target = SpreadsheetApp::Create();
  target->SetDisplayAlerts(false);
  target->Workbooks().Add();
  target->ActiveWorkbook()->ActiveSheet()->Paste();
  target->ActiveWorkbook()->ActiveSheet()->Range("A1").Select();
  const std::string out = dir_.File("grid.xlsx");
  target->ActiveWorkbook()->SaveAs(out, kXlOpenXmlWorkbook);
  source->Quit();
  target->Quit();

  auto reopened = SpreadsheetApp::Create();
  auto book = reopened->Workbooks().Open(out);
  auto sheet = book->ActiveSheet();
  EXPECT_EQ(sheet->Cells(1, 1).Text(), "r1c1");
  EXPECT_EQ(sheet->Cells(2, 2).Text(), "");
  EXPECT_EQ(sheet->Cells(4, 3).Text(), "r4c3");
  // Eleven cells: the twelve places of the 4 x 3 grid less the empty B2, which is not written.
  EXPECT_EQ(ReadWithOpenpyxl(out).size(), 11u);
}

TEST_F(SpreadsheetAppTest, CopyAndPasteOfRowsColumnsAndBlocksLandsAtA1) {
  using Cells = std::vector<std::string>;
  // Rows 2 and 3 land as rows 1 and 2; the grid's hole at B2 leaves B1 out.
  EXPECT_EQ(CopyToNewWorkbook([](Worksheet& s) { return s.Rows("2:3"); }),
            (Cells{"A1=\"r2c1\"", "C1=\"r2c3\"", "A2=\"r3c1\"", "B2=\"r3c2\"", "C2=\"r3c3\""}));
  // Columns B and C land as columns A and B, so the hole moves to A2, which is missing.
  EXPECT_EQ(CopyToNewWorkbook([](Worksheet& s) { return s.Columns("B:C"); }),
            (Cells{"A1=\"r1c2\"", "B1=\"r1c3\"", "B2=\"r2c3\"", "A3=\"r3c2\"", "B3=\"r3c3\"", "A4=\"r4c2\"",
                   "B4=\"r4c3\""}));
  EXPECT_EQ(CopyToNewWorkbook([](Worksheet& s) { return s.Range("B3:C4"); }),
            (Cells{"A1=\"r3c2\"", "B1=\"r3c3\"", "A2=\"r4c2\"", "B2=\"r4c3\""}));
  EXPECT_EQ(CopyToNewWorkbook([](Worksheet& s) { return s.Rows("7:9"); }), Cells{});
}

TEST_F(SpreadsheetAppTest, UsedRangeGivesTheTrueLastRowAndColumnWhenItStartsOffA1) {
  WriteFile(csv_, "\n\n,,,x\n,,y\n");
  auto app = SpreadsheetApp::Create();
  app->Workbooks().Open(csv_);
  auto used = app->ActiveSheet()->UsedRange();
  EXPECT_EQ(used.Row(), 3);
  EXPECT_EQ(used.Column(), 3);
  // Rows(RowsCount()) is the range's last row; its Row() gives the sheet row, 4, not the count, 2.
  EXPECT_EQ(used.Rows(used.RowsCount()).Row(), 4);
  EXPECT_EQ(used.Columns(used.ColumnsCount()).Column(), 4);

  WriteFile(csv_, "");
  app->Workbooks().Open(csv_);
  EXPECT_EQ(app->Workbooks().Count(), 2);
  auto empty = app->Workbooks().Item(2)->ActiveSheet()->UsedRange();
  // An empty sheet's used range is A1 alone, so its last row and its last column are both 1.
  EXPECT_EQ(empty.Rows(empty.RowsCount()).Row(), 1);
  EXPECT_EQ(empty.Columns(empty.ColumnsCount()).Column(), 1);
  EXPECT_EQ(app->Workbooks().Item(2)->ActiveSheet()->Cells(1, 1).Text(), "");
}

TEST_F(SpreadsheetAppTest, InvalidAddressesAndPositionsRaise) {
  auto app = SpreadsheetApp::Create();
  auto sheet = app->Workbooks().Add()->ActiveSheet();
  // Each text is refused: empty, row 0, a row past 1048576, letters, a missing or non-numeric
  // half, or a minus sign.
  for (const char* rows : {"", "0:1", "1:1048577", "a:b", "1:", "3:x", "-1:2"})
    EXPECT_THROW(sheet->Rows(rows), SpreadsheetError) << rows;
  // Columns takes letters only, up to XFD; digits, a missing half, four letters or a cell address
  // are refused.
  for (const char* columns : {"", "A:XFE", "1:2", "A:", "AAAA:B", "A1:B"})
    EXPECT_THROW(sheet->Columns(columns), SpreadsheetError) << columns;
  // Range refuses row 0, a row past 1048576, a column past XFD, four letters, a dangling colon and
  // more than two corners.
  for (const char* range : {"", "A0", "B2:", "abc", "ZZZZ1", "A1048577", "XFE1", "A1:B2:C3"})
    EXPECT_THROW(sheet->Range(range), SpreadsheetError) << range;
  EXPECT_THROW(sheet->Cells(0, 1), SpreadsheetError);
  EXPECT_THROW(sheet->Cells(1, 16385), SpreadsheetError);
  EXPECT_THROW(sheet->Cells(1048577, 1), SpreadsheetError);
  EXPECT_THROW(sheet->Rows("1048576:1048576").Rows(2), SpreadsheetError);

  EXPECT_NO_THROW(sheet->Rows("1048576"));
  EXPECT_NO_THROW(sheet->Columns("XFD"));
  // Corners given in reverse order or with dollar signs are put in order: $C$3:A1 starts at column
  // 1, and lower-case c3:a1 ends at row 3.
  EXPECT_EQ(sheet->Range("$C$3:A1").Area().firstColumn, 1u);
  EXPECT_EQ(sheet->Range("c3:a1").Area().lastRow, 3u);
}

TEST_F(SpreadsheetAppTest, PasteRefusesAnEmptyClipboardAndCellsThatWouldFallOffTheSheet) {
  auto app = SpreadsheetApp::Create();
  auto sheet = app->Workbooks().Add()->ActiveSheet();
  EXPECT_THROW(sheet->Paste(), SpreadsheetError);
  sheet->Cells(1, 1).SetValue("x");
  sheet->Rows("1:2").Copy();
  sheet->Cells(1, 2).Select();  // whole rows pasted one column right would spill past XFD
  EXPECT_THROW(sheet->Paste(), SpreadsheetError);
  sheet->Cells(3, 1).Select();
  sheet->Paste();  // onto its own sheet
  EXPECT_EQ(sheet->Cells(3, 1).Text(), "x");
  EXPECT_EQ(sheet->Cells(1, 1).Text(), "x");
}

TEST_F(SpreadsheetAppTest, ClosedWorkbooksAndQuitInstancesRefuseWork) {
  auto app = SpreadsheetApp::Create();
  auto first = app->Workbooks().Add();
  auto second = app->Workbooks().Add();
  EXPECT_EQ(app->ActiveWorkbook(), second);
  auto sheet = second->ActiveSheet();
  second->Close();
  EXPECT_EQ(app->Workbooks().Count(), 1);
  EXPECT_EQ(app->ActiveWorkbook(), first);
  // A sheet taken before its workbook was closed refuses further work.
  EXPECT_THROW(sheet->Cells(1, 1).Text(), SpreadsheetError);
  EXPECT_THROW(second->SaveAs(dir_.File("x.xlsx")), SpreadsheetError);
  // SaveAs with format 56 raises, and no file is left behind at that path.
  EXPECT_THROW(first->SaveAs(dir_.File("x.xls"), 56), SpreadsheetError);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("x.xls")));
  app->Quit();
  EXPECT_THROW(app->Workbooks(), SpreadsheetError);
  EXPECT_THROW(first->ActiveSheet(), SpreadsheetError);
}

TEST_F(SpreadsheetAppTest, OpeningAMissingFileRaisesAndNamesIt) {
  auto app = SpreadsheetApp::Create();
  try {
    app->Workbooks().Open(dir_.File("missing.csv"));
    FAIL() << "no error";
  } catch (const SpreadsheetError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.csv"), std::string::npos) << e.what();
  }
  EXPECT_EQ(app->Workbooks().Count(), 0);
}

TEST_F(SpreadsheetAppTest, SetValueTypesTheTextLikeAField) {
  auto app = SpreadsheetApp::Create();
  auto sheet = app->Workbooks().Add()->ActiveSheet();
  sheet->Cells(1, 1).SetValue("=1+2");
  sheet->Cells(1, 2).SetValue("007");
  sheet->Cells(1, 3).SetValue("12.50");
  EXPECT_EQ(sheet->Cells(1, 1).Text(), "=1+2");
  EXPECT_EQ(sheet->Cells(1, 2).Text(), "007");
  EXPECT_EQ(sheet->Cells(1, 3).Text(), "12.50");
  const std::string out = dir_.File("values.xlsx");
  app->ActiveWorkbook()->SaveAs(out);
  auto cells = ReadWithOpenpyxl(out);
  ASSERT_EQ(cells.size(), 3u);
  // The leading = does not make a formula: the saved cell is a text.
  EXPECT_EQ(cells[0].type, "s");
  EXPECT_EQ(cells[1].value, "\"007\"");
  EXPECT_EQ(cells[2].type, "n");
  // 12.50 is stored as a number with the format 0.00, which is what keeps the two decimals that
  // Text showed.
  EXPECT_EQ(cells[2].format, "0.00");
  sheet->Cells(1, 3).SetValue("");
  EXPECT_EQ(sheet->Cells(1, 3).Text(), "");
}

TEST(AvailabilityProbe, PassesWhenTheTemporaryFolderIsUsableAndNamesTheFixSteps) {
  TempDir temporary;
  std::string shown;
  EXPECT_TRUE(ExcelAvailabilityProbe(temporary.Path().string(), [&](const std::string& text) { shown = text; }));
  EXPECT_EQ(shown, "");

  EXPECT_FALSE(ExcelAvailabilityProbe("/nonexistent-zavotrel-folder", [&](const std::string& text) { shown = text; }));
  // A folder that does not exist makes the probe fail with a message that starts with a fixed
  // error line and then numbered steps, separated by blank CRLF lines.
  EXPECT_EQ(shown.rfind("Error 842001. A normal instance of Excel could not be created.\r\n\r\n1. ", 0), 0u);
  EXPECT_NE(shown.find("\r\n\r\n4. All versions of Excel"), std::string::npos);
}

TEST(AvailabilityProbe, RunningInstanceIsOnlyOneThatAnswersWithTheApplicationName) {
  EXPECT_FALSE(IsExcelRunning());
  // Only a callback that returns the expected application name counts as running; another name, or
  // a callback that throws, does not.
  EXPECT_TRUE(IsExcelRunning([] { return std::optional<std::string>("Microsoft Excel"); }));
  EXPECT_FALSE(IsExcelRunning([] { return std::optional<std::string>("Calc"); }));
  EXPECT_FALSE(IsExcelRunning([]() -> std::optional<std::string> { throw std::runtime_error("gone"); }));
}

}  // namespace
}  // namespace zavotrel::spreadsheet
