// Many small workbooks cut from one big sheet, saved one after another: each shares the big
// sheet's texts, and each must hold exactly its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "spreadsheet/object_model/spreadsheet_app.hpp"
#include "spreadsheet/xlsx/read/xlsx_reader.hpp"
#include "support/test_support.hpp"

namespace zavotrel::spreadsheet {
namespace {

TEST(XlsxWriterPieces, PiecesSharingOneLargeStoreHoldOnlyTheirOwnTexts) {
  testing::TempDir dir;
  auto source = SpreadsheetApp::Create();
  auto sheet = source->Workbooks().Add()->ActiveSheet();
  for (int r = 1; r <= 500; ++r)
    for (int c = 1; c <= 3; ++c) sheet->Cells(r, c).SetValue("text " + std::to_string(r) + "." + std::to_string(c));

  auto target = SpreadsheetApp::Create();
  // Rows in an order that makes later pieces use texts earlier pieces used, and others.
  const int rows[] = {500, 1, 250, 1, 499, 2};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    sheet->Rows(std::to_string(rows[i])).Copy();
    auto piece = target->Workbooks().Add();
    piece->ActiveSheet()->Paste();
    piece->SaveAs(dir.File("piece" + std::to_string(i) + ".xlsx"));
    piece->Close();
  }
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const std::string path = dir.File("piece" + std::to_string(i) + ".xlsx");
    std::vector<std::string> expected, ours, theirs;
    for (int c = 1; c <= 3; ++c) expected.push_back("\"text " + std::to_string(rows[i]) + "." + std::to_string(c) + "\"");
    const WorkbookData book = ReadXlsxWorkbook(path);
    ASSERT_EQ(book.sheets.size(), 1u);
    for (const Cell& cell : book.sheets[0]->Row(1)) ours.push_back("\"" + std::string(book.sheets[0]->TextOf(cell)) + "\"");
    for (const auto& cell : testing::ReadWithOpenpyxl(path)) theirs.push_back(cell.value);
    EXPECT_EQ(ours, expected) << path;
    EXPECT_EQ(theirs, expected) << path;
  }
}

}  // namespace
}  // namespace zavotrel::spreadsheet
