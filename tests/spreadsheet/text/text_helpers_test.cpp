// The one copy of the text and calendar helpers every stage uses.
#include <gtest/gtest.h>

#include <string>

#include "spreadsheet/text/ascii_case.hpp"
#include "spreadsheet/text/calendar.hpp"
#include "spreadsheet/text/case_fold.hpp"
#include "spreadsheet/text/utf8.hpp"

namespace zavotrel::spreadsheet {
namespace {

TEST(CaseFold, CapitalsAndSmallLettersOfEachScriptFoldAlike) {
  const struct {
    std::string upper, lower;
  } same[] = {
      {"ABCZ", "abcz"},
      {"ÄÖÜÀÉÑÇØÞ", "äöüàéñçøþ"},          // Latin-1
      {"ĀĂĄĆČĎĐĘĚĞĪ", "āăąćčďđęěğī"},       // Latin Extended-A, capitals on even code points…
      {"ĹĽŁŃŇŹŻŽ", "ĺľłńňźżž"},            // …and on odd ones
      {"ŸŒŠ", "ÿœš"},
      {"ǍǗȘȚ", "ǎǘșț"},                     // Latin Extended-B
      {"ẞ", "ß"},
      {"ẠỆỸ", "ạệỹ"},                       // Vietnamese
      {"ΑΒΓΔΣΩΆΈΉΊΌΎΏΪΫ", "αβγδσωάέήίόύώϊϋ"},  // Greek
      {"ς", "σ"},                           // final sigma
      {"ЁЂЄІЇЎЏАБВЯ", "ёђєіїўџабвя"},       // Cyrillic
      {"ѢҐҚӀӁӐӨ", "ѣґқӏӂӑө"},
      {"ԱՖ", "աֆ"},                         // Armenian
      {"ＡＺ", "ａｚ"},                     // full width
  };
  for (const auto& c : same) {
    EXPECT_EQ(FoldedCase(c.upper), FoldedCase(c.lower)) << c.upper;
    EXPECT_EQ(FoldedCase(c.lower), c.lower) << c.lower;
  }
  // Letters that only look alike, signs, and bytes that are not UTF-8 stay apart and as they are.
  EXPECT_NE(FoldedCase("ı"), FoldedCase("I"));
  EXPECT_NE(FoldedCase("A"), FoldedCase("А"));  // Latin and Cyrillic
  EXPECT_EQ(FoldedCase("×÷-1_[x]"), "×÷-1_[x]");
  EXPECT_EQ(FoldedCase("A\xFF" "B\xC3"), "a\xFF" "b\xC3");
}

TEST(Utf8, SequenceLengthTakesWellFormedSequencesOnly) {
  const struct {
    std::string bytes;
    std::size_t length;
  } cases[] = {
      {"a", 1},
      {"\xC3\xA9", 2},                 // é
      {"\xE2\x82\xAC", 3},             // €
      {"\xF0\x9F\x98\x80", 4},         // 😀
      {"\xF4\x8F\xBF\xBF", 4},         // U+10FFFF
      {"\xC0\x80", 0},                 // overlong NUL
      {"\xE0\x80\x80", 0},             // overlong
      {"\xF0\x80\x80\x80", 0},         // overlong
      {"\xED\xA0\x80", 0},             // surrogate
      {"\xF4\x90\x80\x80", 0},         // above U+10FFFF
      {"\xE2\x82", 0},                 // cut off by the end
      {"\x80", 0},                     // continuation without a lead
      {"\xC3" "a", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8SequenceLength(c.bytes, 0), c.length) << c.bytes;

  const std::string text = std::string(20, 'x') + "\xC3\xA9" + "\xFF" + "tail";
  EXPECT_EQ(ValidUtf8Prefix(text), 22u);  // past the ASCII run and é, up to the bad byte
  EXPECT_FALSE(IsValidUtf8(text));
  EXPECT_TRUE(IsValidUtf8(std::string(40, 'x') + "\xF0\x9F\x98\x80"));
}

TEST(Utf8, EncodingAndDecodingRoundTripAtEveryLengthBoundary) {
  for (char32_t c : {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFD', U'\x10000', U'\x10FFFF'}) {
    std::string text;
    AppendUtf8(c, text);
    std::size_t pos = 0;
    EXPECT_EQ(NextCodePoint(text, pos), c);
    EXPECT_EQ(pos, text.size());
  }
  std::string bad = "\xED\xA0\x80";
  std::size_t pos = 0;
  EXPECT_EQ(NextCodePoint(bad, pos), std::nullopt);
  EXPECT_EQ(pos, 1u);  // one byte at a time past what is not UTF-8
}

TEST(Utf8, Utf16LengthCountsSurrogatePairsAsTwo) {
  EXPECT_EQ(Utf16Length(""), 0u);
  EXPECT_EQ(Utf16Length("a\xC3\xA9\xE2\x82\xAC"), 3u);
  EXPECT_EQ(Utf16Length("\xF0\x9F\x98\x80"), 2u);
}

TEST(AsciiCase, OnlyAsciiLettersFoldAndNothingElse) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase("UTF-8", "utf-8"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("General", "GENERAL"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("UTF\r8", "UTF-8"));  // ORing with 0x20 would take \r for -
  EXPECT_FALSE(EqualsIgnoringAsciiCase("@", "`"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC3\x89", "\xC3\xA9"));  // É and é: not ASCII
  EXPECT_FALSE(EqualsIgnoringAsciiCase("true", "true "));
  EXPECT_TRUE(StartsWithIgnoringAsciiCase("h:mm AM/PM", 5, "am/pm"));
  EXPECT_FALSE(StartsWithIgnoringAsciiCase("h:mm AM/P", 5, "am/pm"));
  EXPECT_FALSE(StartsWithIgnoringAsciiCase("x", 2, "a"));
}

TEST(Calendar, DaysCountFromTheEpochBothWays) {
  EXPECT_EQ(DaysSinceEpoch(1970, 1, 1), 0);
  EXPECT_EQ(DaysSinceEpoch(1899, 12, 30), -25569);
  EXPECT_EQ(DaysSinceEpoch(2000, 3, 1) - DaysSinceEpoch(2000, 2, 28), 2);  // 2000 is a leap year
  EXPECT_EQ(DaysSinceEpoch(1900, 3, 1) - DaysSinceEpoch(1900, 2, 28), 1);  // 1900 is not
  EXPECT_EQ(DaysSinceEpoch(9999, 12, 31), 2932896);
  for (int64_t days : {-25569, -1, 0, 11016, 2932896}) {
    const CalendarDate date = DateAfterEpoch(days);
    EXPECT_EQ(DaysSinceEpoch(date.year, date.month, date.day), days);
  }
  const CalendarDate leap = DateAfterEpoch(11016);
  EXPECT_EQ(leap.year * 10000 + leap.month * 100 + leap.day, 20000229);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DaysInMonth(2023, 12), 31);
}

}  // namespace
}  // namespace zavotrel::spreadsheet
