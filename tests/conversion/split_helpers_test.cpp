/*
 * Checks three helpers of the split procedures. The first turns column numbers into letters,
 * tested against a two-letter rule over that rule's span and against fixed cases up to the last
 * column. The second builds piece file names from a source path and a number. The third opens a
 * workbook, templates included, in an instance of its own.
 */
#include "conversion/split_helpers.hpp"

#include <gtest/gtest.h>

#include "split_fixture.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"
#include "support/test_support.hpp"

namespace zavotrel::conversion {
namespace {

// The two-letter rule the column pieces were first named by, good for columns 1 to 702.
std::string TwoLetterColumn(int n) {
  // Columns 1 to 26 are one letter, because 64 + n is the ASCII code of A to Z.
  if (n <= 26) return std::string(1, static_cast<char>(64 + n));
  int hi = n / 26, lo = n % 26;
  // A remainder of 0 means the last letter is Z, so one is borrowed from the first letter: 52
  // gives hi 2, lo 0, which becomes hi 1, lo 26, that is AZ.
  if (lo == 0) {
    hi -= 1;
    lo = 26;
  }
  return std::string(1, static_cast<char>(64 + hi)) + static_cast<char>(64 + lo);
}

TEST(ColumnLetters, SameAsTheTwoLetterRuleUpToZZAndRightUpToXFD) {
  // The rule holds only up to 702 (ZZ), so the comparison stops there, and the fixed cases carry
  // on into three letters.
  for (int n = 1; n <= 702; ++n) ASSERT_EQ(ColumnLetters(n), TwoLetterColumn(n)) << n;
  const std::pair<int32_t, const char*> cases[] = {{1, "A"},       {26, "Z"},      {27, "AA"},    {52, "AZ"},
                                                   {53, "BA"},     {702, "ZZ"},    {703, "AAA"},  {728, "AAZ"},
                                                   {729, "ABA"},   {8192, "LCB"},  {16384, "XFD"}};
  for (const auto& [n, letters] : cases) EXPECT_EQ(ColumnLetters(n), letters) << n;
  for (int32_t bad : {0, -1, 16385, 2147483647}) EXPECT_THROW(ColumnLetters(bad), std::out_of_range) << bad;
}

TEST(PieceFileName, BaseNameNumberOfAtLeastFourDigitsAndTheSourceExtension) {
  // Numbers are padded to four digits but never cut. Only the last extension is split off, so
  // report.final keeps its inner dot, and a path without an extension gets none.
  const std::pair<std::pair<const char*, int32_t>, const char*> cases[] = {
      {{"/out/sales.xlsx", 1}, "/out/sales-0001.xlsx"},
      {{"/out/sales.xlsx", 12}, "/out/sales-0012.xlsx"},
      {{"/out/sales.xlsx", 9999}, "/out/sales-9999.xlsx"},
      {{"/out/sales.xlsx", 10000}, "/out/sales-10000.xlsx"},
      {{"/out/sales.xlsx", 123456}, "/out/sales-123456.xlsx"},
      {{"/out/sales.xlsx", 2147483647}, "/out/sales-2147483647.xlsx"},
      {{"/out/report.final.xlsm", 3}, "/out/report.final-0003.xlsm"},
      {{"sales.xlsx", 2}, "sales-0002.xlsx"},
      {{"/out/.xlsx", 1}, "/out/.xlsx-0001.xlsx"},
      {{"/out.d/report", 1}, "/out.d/report-0001"},  // no extension: none is made up
  };
  for (const auto& [args, expected] : cases) EXPECT_EQ(PieceFileName(args.first, args.second), expected) << args.first;
}

TEST(OpenWorkbookInstance, OpensTheWorkbookInANewInstanceTemplatesIncluded) {
  testing::TempDir dir;
  for (const char* name : {"book.xlsx", "book.xlt", "book.XLT"}) {
    testing::MakeWorkbook(dir.File(name), {{{"x"}}});
    auto app = OpenWorkbookInstance(dir.File(name));
    ASSERT_EQ(app->Workbooks().Count(), 1) << name;
    EXPECT_EQ(app->Workbooks().Item(1)->FullName(), dir.File(name));
    EXPECT_EQ(app->ActiveSheet()->Cells(1, 1).Text(), "x");
  }
  EXPECT_THROW(OpenWorkbookInstance(dir.File("missing.xlsx")), std::exception);
}

}  // namespace
}  // namespace zavotrel::conversion
