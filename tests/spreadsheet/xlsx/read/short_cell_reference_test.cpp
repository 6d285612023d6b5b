/*
 * Checks ParseShortCellReference, the quick reader for references made of one to three capital
 * letters followed by one to seven digits and nothing else. The table fixes which texts it takes
 * and that a refused text leaves row and column untouched. A seeded random run checks that
 * ParseCellReference reads each text it takes the same way.
 */
#include "spreadsheet/xlsx/read/short_cell_reference.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "spreadsheet/xlsx/read/xlsx_cell_values.hpp"

namespace zavotrel::spreadsheet {
namespace {

TEST(ShortCellReference, ReadsTheUsualFormAndLeavesTheRest) {
  struct Case {
    const char* text;
    bool read;
    uint32_t row, column;
  };
  // Columns count in base 26 with A as 1: XFD is 24*676 + 6*26 + 4 = 16384, and ZZZ is 17576 + 676
  // + 26 = 18278.
  const Case cases[] = {
      {"A1", true, 1, 1},
      {"Z9", true, 9, 26},
      {"AA10", true, 10, 27},
      {"XFD1048576", true, 1048576, 16384},
      {"ZZZ9999999", true, 9999999, 18278},
      {"A0", true, 0, 1},  // parses; the caller refuses row 0
      {"AAAA1", false, 0, 0},
      {"A12345678", false, 0, 0},
      {"a1", false, 0, 0},
      {"A", false, 0, 0},
      {"1", false, 0, 0},
      {"", false, 0, 0},
      {"A1 ", false, 0, 0},
      {"A1B", false, 0, 0},
      {"$A$1", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint32_t row = 77, column = 88;
    ASSERT_EQ(ParseShortCellReference(c.text, row, column), c.read);
    EXPECT_EQ(row, c.read ? c.row : 77u);
    EXPECT_EQ(column, c.read ? c.column : 88u);
  }
}

// Whatever the short reading accepts, ParseCellReference reads alike.
TEST(ShortCellReference, AgreesWithTheFullReaderOnRandomReferences) {
  std::mt19937 random(20261213);
  const std::string alphabet = "ABCXYZaz0123456789$ ";
  int accepted = 0;
  for (int round = 0; round < 200000; ++round) {
    std::string text;
    const int letters = static_cast<int>(random() % 5);
    for (int i = 0; i < letters; ++i) text += static_cast<char>('A' + random() % 26);
    const int digits = static_cast<int>(random() % 9);
    for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + random() % 10);
    // One text in eight gets a stray character inserted anywhere: lower case, a dollar, a blank, a
    // digit or a capital.
    if (random() % 8 == 0) text.insert(random() % (text.size() + 1), 1, alphabet[random() % alphabet.size()]);
    uint32_t shortRow = 0, shortColumn = 0;
    if (!ParseShortCellReference(text.c_str(), shortRow, shortColumn)) continue;
    ++accepted;
    uint32_t row = 0, column = 0;
    ASSERT_TRUE(ParseCellReference(text, row, column)) << text;
    ASSERT_EQ(shortRow, row) << text;
    ASSERT_EQ(shortColumn, column) << text;
  }
  EXPECT_GT(accepted, 50000);  // the test must exercise the short reading
}

}  // namespace
}  // namespace zavotrel::spreadsheet
