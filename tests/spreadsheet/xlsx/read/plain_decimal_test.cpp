/*
 * Checks ParsePlainDecimal, the quick reader for numbers written as an optional minus, digits, and
 * an optional point followed by digits. A table of cases fixes which texts it takes, with their
 * exact doubles down to the sign of zero, and which it leaves to the full reader. A seeded random
 * run then checks that every text it takes gives the same bits as ParseXlsxNumber and
 * std::from_chars.
 */
#include "spreadsheet/xlsx/read/plain_decimal.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "spreadsheet/xlsx/read/xlsx_cell_values.hpp"

namespace zavotrel::spreadsheet {
namespace {

// The same bits: tells -0.0 from 0.0.
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PlainDecimal, ReadsPlainFormsAndLeavesTheRest) {
  struct Case {
    const char* text;
    bool plain;
    double value;
  };
  // The digit limit counts every digit written, leading zeros included: fifteen, as in
  // 999999999999999 or 0.00000000000001, pass; sixteen do not.
  const Case cases[] = {
      {"0", true, 0.0},
      {"-0", true, -0.0},
      {"-0.0", true, -0.0},
      {"42", true, 42},
      {"-12.5", true, -12.5},
      {"0.1", true, 0.1},
      {"007.250", true, 7.25},
      {"999999999999999", true, 999999999999999.0},
      {"0.00000000000001", true, 1e-14},
      {"1000000000000000", false, 0},  // 16 digits
      {"0.000000000000001", false, 0},  // 16 digits
      {"", false, 0},
      {"-", false, 0},
      {".5", false, 0},
      {"5.", false, 0},
      {"1.2.3", false, 0},
      {"+1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1e5", false, 0},
      {"--1", false, 0},
      {"inf", false, 0},
      {"1,5", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from 123 shows that an accepted text really wrote its value.
    double value = 123;
    ASSERT_EQ(ParsePlainDecimal(c.text, value), c.plain);
    if (c.plain) {
      EXPECT_TRUE(SameDouble(value, c.value)) << value;
    }
  }
}

// Whatever the fast reading accepts, the full reader accepts too, with the very same double.
TEST(PlainDecimal, AgreesWithTheFullReaderOnRandomDecimals) {
  std::mt19937_64 random(20261213);
  const char digitsOf[] = "0123456789";
  int accepted = 0;
  for (int round = 0; round < 200000; ++round) {
    std::string text;
    // A third of the texts get a minus and a quarter have no point; whole and decimal parts each
    // take 1 to 16 digits, so many of them cross the digit limit.
    if (random() % 3 == 0) text += '-';
    const int whole = 1 + static_cast<int>(random() % 16);
    for (int i = 0; i < whole; ++i) text += digitsOf[random() % 10];
    if (random() % 4 != 0) {
      text += '.';
      const int decimals = 1 + static_cast<int>(random() % 16);
      for (int i = 0; i < decimals; ++i) text += digitsOf[random() % 10];
    }
    double fast = 0;
    if (!ParsePlainDecimal(text, fast)) continue;
    ++accepted;
    double full = 0;
    ASSERT_TRUE(ParseXlsxNumber(text, full)) << text;
    double exact = 0;
    std::from_chars(text.data(), text.data() + text.size(), exact);
    ASSERT_TRUE(SameDouble(fast, full) && SameDouble(fast, exact)) << text;
  }
  EXPECT_GT(accepted, 50000);  // the test must exercise the fast reading
}

}  // namespace
}  // namespace zavotrel::spreadsheet
