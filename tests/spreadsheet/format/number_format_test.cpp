/*
 * Checks number formatting against the text spreadsheet applications show. It covers General
 * rendering of bare doubles, rendering under format codes, the date-or-time test, the built-in
 * format table and the shared code registry. Each case table pairs an input with its exact
 * expected text, and a loop checks every row, naming the value (and code) on failure. A code is
 * first turned into an index by InternFormat, and FormatNumber, FormatNumberInto, FormatCode and
 * IsDateTimeFormat all take that index, so a code must be interned before any other use.
 */
#include "spreadsheet/format/number_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "spreadsheet/model/spreadsheet_error.hpp"

namespace zavotrel::spreadsheet {
namespace {

// One expected General rendering: the double and the exact text it must produce.
struct GeneralCase {
  double value;
  const char* text;
};

// General in 11 characters besides the sign, as spreadsheet applications show it: a General
// cell whose text is longer is rounded or switches to scientific form.
TEST(FormatGeneralNumber, ShowsElevenCharactersAndScientificBeyond) {
  // Worked limits from the cases: 12345678901 has eleven digits and is shown whole, while
  // 123456789012 has twelve and falls to scientific with six significant digits, giving
  // 1.23457E+11. 99999999999.7 rounds to twelve digits and so becomes 1E+11. 0.0001 stays plain
  // but 0.00001 becomes 1E-05, whose exponent has at least two digits. NaN and infinity both give
  // the error text #NUM!.
  const GeneralCase cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-5, "-5"},
      {12.5, "12.5"},
      {100000, "100000"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333"},
      {-2.0 / 3, "-0.666666667"},
      {3.14159265358979, "3.141592654"},
      {1234567890.5, "1234567891"},
      {12345678901, "12345678901"},
      {-12345678901, "-12345678901"},
      {99999999999.7, "1E+11"},
      {123456789012, "1.23457E+11"},
      {4012345678901, "4.01235E+12"},
      {999999999999999, "1E+15"},
      {1e100, "1E+100"},
      {-1.5e20, "-1.5E+20"},
      {0.000123, "0.000123"},
      {0.000123456789, "0.000123457"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {1.23456789012345e-9, "1.23457E-09"},
      {-1.23e-20, "-1.23E-20"},
      {1.7976931348623157e308, "1.79769E+308"},
      {4.9406564584124654e-324, "4.94066E-324"},
      {std::numeric_limits<double>::quiet_NaN(), "#NUM!"},
      {std::numeric_limits<double>::infinity(), "#NUM!"},
  };
  // The value is streamed after the check so that a failing row can be identified among the table.
  for (const auto& c : cases) EXPECT_EQ(FormatGeneralNumber(c.value), c.text) << "value " << c.value;
}

// One formatting case: the value, the format code it is interned from, and the exact expected
// text.
struct FormatCase {
  double value;
  const char* code;
  const char* text;
};

// 2020-01-05 13:45:30 and friends, as serial numbers.
constexpr double kJan5 = 43835;
// 13:45 is 49500 of 86400 seconds, about 0.5729, added to day 43835. The serial-date tests pin
// that day to 2020-01-05, a Sunday.
constexpr double kJan5At1345 = 43835 + (13 * 3600 + 45 * 60) / 86400.0;
// 49530 of 86400 seconds with no whole part, so it is day 0 and only its time is meaningful.
constexpr double kAt134530 = (13 * 3600 + 45 * 60 + 30) / 86400.0;

TEST(FormatNumber, ShowsNumbersAsSpreadsheetsDo) {
  // Notable edges in this table: 2.675 is stored just below 2.675 yet must show 2.68, so rounding
  // works on the decimal digits. A value that matches no conditional section ([>10]0;[<0]0 with 5)
  // shows eight # signs. Serial 2958466, one past 9999-12-31, and negative serials under date or
  // time codes show the same. Serial 60 is the 1900-02-29 spreadsheets keep. 0.999999 rounds to
  // the next whole second, carrying into the day.
  const FormatCase cases[] = {
      // Rounding: half away from zero on the decimal value, not on the binary one.
      {2.675, "0.00", "2.68"},
      {1.005, "0.00", "1.01"},
      {-2.5, "0", "-3"},
      {0.5, "0", "1"},
      {-0.001, "0.00", "0.00"},      // no minus when every digit shown is zero…
      {-0.001, "0.00;-0.00", "-0.00"},  // …unless the format writes it
      {-0.4, "\"x\"", "-x"},
      {1e20, "0", "100000000000000000000"},
      {123456789012345678.0, "0", "123456789012346000"},
      // Digit places, separators and scaling.
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {-1234.5, "#,##0", "-1,235"},
      {0, "#,##0", "0"},
      {0, "#,###", ""},
      {5, "000", "005"},
      {5, "0,000", "0,005"},
      {0.5, "#.##", ".5"},
      {5, "0.#", "5."},
      {1.5, "0.0#", "1.5"},
      {1.25, "0.0#", "1.25"},
      {1.5, "0.0?", "1.5 "},
      {12, "???", " 12"},
      {1234567, "#,##0,", "1,235"},
      {-10.29, "#.##0", "-10.290"},
      {0.1, "#.##0", ".10"},
      {-10.29, "#.#0#0#0", "-10.2900"},
      {1, "#.?00", "1. 00"},
      {0, "0?0?", "0 0 "},
      {1234, ".0", "1234.0"},
      {0, ".0", ".0"},
      {1234, "x.0", "x1234.0"},
      {1234, "0/0", "1234/1"},
      {1234567, "0.0,,", "1.2"},
      {1234567, "#,##0,\"K\"", "1,235K"},
      {123456789, "(000) 000-000", "(123) 456-789"},
      {42, "00000", "00042"},
      {12345678, "000-00-0000", "012-34-5678"},
      {5551234, "[<=9999999]###-####;(###) ###-####", "555-1234"},
      {2015551234, "[<=9999999]###-####;(###) ###-####", "(201) 555-1234"},
      // Percent.
      {0.5, "0%", "50%"},
      {0.125, "0.0%", "12.5%"},
      {0.145, "0%", "15%"},
      {-0.05, "0%", "-5%"},
      // Scientific and engineering.
      {12345, "0.00E+00", "1.23E+04"},
      {0.00012345, "0.00E+00", "1.23E-04"},
      {0, "0.00E+00", "0.00E+00"},
      {9.999, "0.00E+00", "1.00E+01"},
      {-12345, "0.00E+00", "-1.23E+04"},
      {5, "0.00E-00", "5.00E00"},
      {12345, "00.00E+00", "12.35E+03"},
      {12345, "##0.0E+0", "12.3E+3"},
      {0.0012345, "##0.0E+0", "1.2E-3"},
      {123456, "##0.0E+0", "123.5E+3"},
      {999.96, "##0.0E+0", "1.0E+3"},
      {1234, "##0.0E+0", "1.2E+3"},
      {12345, "00,000.00,", "00,012.35"},
      {101, "###\\###\\##0.00", "#1#01.00"},
      // Sections, literals, padding, fills, colours and currency tags.
      {1234.5, "$#,##0.00", "$1,234.50"},
      {-5, "$#,##0.00", "-$5.00"},
      {-1234.5, "#,##0.00;(#,##0.00)", "(1,234.50)"},
      {0, "0.00;(0.00);\"zero\"", "zero"},
      {-0.0, "0.00;(0.00);\"zero\"", "zero"},
      {0, "0;-0;;@", ""},
      {-3, "0;-0;;@", "-3"},
      {0, "0;(0)", "0"},
      {5, "\"Total: \"0", "Total: 5"},
      {-5, "\"Total: \"0", "-Total: 5"},
      {5, "0\\ \"kg\"", "5 kg"},
      {5, "0 \"a;b\"", "5 a;b"},
      {5, "#,##0.00_);[Red](#,##0.00)", "5.00 "},
      {-5, "#,##0.00_);[Red](#,##0.00)", "(5.00)"},
      {5, "[Blue]0", "5"},
      {1234.5, "[$€-407] #,##0.00", "€ 1,234.50"},
      {5, "[$-409]0", "5"},
      {5, "**0", "5"},
      {5, "_(0_)", " 5 "},
      {5, "\\€0", "€5"},
      {5, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)", " $5.00 "},
      {-5, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)", " $(5.00)"},
      {0, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)", " $-   "},
      // Conditions.
      {50, "[<100]0;0.00", "50"},
      {150, "[<100]0;0.00", "150.00"},
      {-50, "[<100]0;0.00", "-50"},
      {1500, "[>=1000]#,##0,\"K\";0", "2K"},
      {500, "[>=1000]#,##0,\"K\";0", "500"},
      {-5, "[<0]\"minus \"0;0", "minus 5"},
      {5, "[>10]0", "5"},
      {5, "[>10]0;[<0]0", "########"},
      {-5, "[=-5]\\A0;\\B0", "A5"},
      {-5, "[<=0]\\B0", "-B5"},
      {123.456, "[Blue]", "123.456"},
      {123.456, "[$-409]", ""},
      {123.456, "[$$-409]", "$"},
      // General and text sections.
      {-5, "General;(General)", "(5)"},
      {5, "\"x\"General", "x5"},
      {1234.5, "General", "1234.5"},
      {5.5, "@", "5.5"},
      {-5.5, "@", "-5.5"},
      {5, "0.00;@", "5.00"},
      // Fractions.
      {0.5, "# ?/?", " 1/2"},
      {1.25, "# ?/?", "1 1/4"},
      {-1.25, "# ?/?", "-1 1/4"},
      {1.25, "?/?", "5/4"},
      {0.333, "# ?\?/??", "  1/3 "},
      {3, "# ?/?", "3    "},
      {1.5, "# ?/8", "1 4/8"},
      {12.3456789, "?\?/??", "1000/81"},
      {0.00001, "?\?/??", " 0/1 "},
      {12.3456789, "# ?\?/??", "12 28/81"},
      // Dates.
      {kJan5, "yyyy-mm-dd", "2020-01-05"},
      {kJan5, "m/d/yyyy", "1/5/2020"},
      {kJan5, "mm/dd/yy", "01/05/20"},
      {kJan5, "d-mmm-yy", "5-Jan-20"},
      {kJan5, "mmmm d, yyyy", "January 5, 2020"},
      {kJan5, "mmmmm", "J"},
      {kJan5, "dddd, mmmm dd, yyyy", "Sunday, January 05, 2020"},
      {kJan5, "ddd", "Sun"},
      {kJan5, "m", "1"},
      {kJan5, "YYYY-MM-DD", "2020-01-05"},
      {kJan5, "yyyy\"年\"m\"月\"d\"日\"", "2020年1月5日"},
      {kJan5, "[$-F800]dddd, mmmm dd, yyyy", "Sunday, January 05, 2020"},
      {kJan5 + 0.99, "yyyy-mm-dd", "2020-01-05"},
      {0, "yyyy-mm-dd", "1900-01-00"},
      {1, "yyyy-mm-dd dddd", "1900-01-01 Sunday"},
      {59, "yyyy-mm-dd", "1900-02-28"},
      {60, "yyyy-mm-dd", "1900-02-29"},
      {61, "yyyy-mm-dd ddd", "1900-03-01 Thu"},
      {2958465, "yyyy-mm-dd", "9999-12-31"},
      {2958466, "yyyy-mm-dd", "########"},
      {-1, "yyyy-mm-dd", "########"},
      {-1, "h:mm", "########"},
      // Times.
      {kJan5At1345, "yyyy-mm-dd h:mm", "2020-01-05 13:45"},
      {kJan5At1345, "m/d/yy h:mm", "1/5/20 13:45"},
      {kAt134530, "h:mm", "13:45"},
      {kAt134530, "h:mm:ss", "13:45:30"},
      {kAt134530, "hh:mm:ss AM/PM", "01:45:30 PM"},
      {kAt134530, "h:mm am/pm", "1:45 pm"},
      {kAt134530, "h A/P", "1 P"},
      {0, "h:mm AM/PM", "12:00 AM"},
      {0.5, "h:mm AM/PM", "12:00 PM"},
      {0.25, "h:m", "6:0"},
      {kAt134530, "mm:ss", "45:30"},
      {kAt134530, "mmss.0", "4530.0"},
      {0.70707, "hh:mm:ss.000", "16:58:10.848"},
      {0.70707, "hh .00 .000", "16 .84 .848"},
      {1.6 / 86400, "ss", "02"},
      {1.25 / 86400, "ss.00", "01.25"},
      {0.999999, "h:mm:ss", "0:00:00"},
      {0.999999, "yyyy-mm-dd hh:mm:ss", "1900-01-01 00:00:00"},
      {13.75 / 24, "h:mm", "13:45"},
      {1.0625, "[h]:mm", "25:30"},
      {1.0625, "[h]:mm:ss", "25:30:00"},
      {1.5, "[mm]:ss", "2160:00"},
      {900 / 86400.0, "[ss]", "900"},
      {0.5, "[hhh]", "012"},
  };
  // Each code is interned inside the loop; a repeated code maps to the index it already has.
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, InternFormat(c.code)), c.text) << c.value << " under " << c.code;
  }
}

// An index with no code behind it formats as General rather than throwing, unlike FormatCode.
TEST(FormatNumber, UnregisteredIndexShowsGeneralAndIntoReplacesTheBuffer) {
  EXPECT_EQ(FormatNumber(1.5, 65535), "1.5");
  // The old text is long so that it lives on the heap; the check shows FormatNumberInto replaces
  // the buffer's contents rather than appending to them.
  std::string buffer = "old text that is long enough to be on the heap";
  FormatNumberInto(buffer, 0.5, InternFormat("0%"));
  EXPECT_EQ(buffer, "50%");
}

// Date letters count only outside quotes, backslash escapes and bracketed tags such as [Red].
// mmss.0 counts even though it has no y, d or h.
TEST(IsDateTimeFormat, TellsDateCodesFromLettersThatAreText) {
  const std::pair<const char*, bool> cases[] = {
      {"yyyy-mm-dd", true}, {"h:mm", true},        {"[h]:mm:ss", true}, {"mmss.0", true},
      {"General", false},   {"0.00", false},       {"\"y\"0", false},   {"[Red]0", false},
      {"0\\d", false},      {"0 \"days\"", false}, {"@", false},        {"#,##0;[Red]-#,##0", false},
  };
  // Each code is interned before the test, as IsDateTimeFormat works on indexes.
  for (const auto& [code, isDate] : cases) EXPECT_EQ(IsDateTimeFormat(InternFormat(code)), isDate) << code;
}

// Fixed built-in ids must map to a code and back to the same id.
TEST(BuiltinFormats, FixedIdsRoundTripAndLanguageDependentOnesAreReadOnly) {
  // Only these ids are expected to round-trip; the gaps between them are checked below.
  const int fixedIds[] = {0, 1, 2, 3, 4, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 37, 38, 39, 40, 45, 46, 47, 48, 49};
  for (int id : fixedIds) {
    ASSERT_FALSE(BuiltinFormatCode(id).empty()) << id;
    EXPECT_EQ(BuiltinFormatId(BuiltinFormatCode(id)), id);
  }
  // Shown as the United States short date, as spreadsheets show it there, not as its listed code.
  EXPECT_EQ(BuiltinFormatCode(14), "m/d/yyyy");
  // Id 22 joins the short date of id 14 with a 24-hour h:mm time.
  EXPECT_EQ(BuiltinFormatCode(22), "m/d/yyyy h:mm");
  // The space before the semicolon is part of the expected code and is kept exactly.
  EXPECT_EQ(BuiltinFormatCode(37), "#,##0 ;(#,##0)");
  EXPECT_EQ(BuiltinFormatCode(47), "mmss.0");
  // Currency and accounting follow the reader's language: readable, never written by number.
  for (int id : {5, 6, 7, 8, 41, 42, 43, 44}) {
    // Language-dependent ids still give a readable code.
    ASSERT_FALSE(BuiltinFormatCode(id).empty()) << id;
    // Looking that code up gives -1, so these formats are never written out by id.
    EXPECT_EQ(BuiltinFormatId(BuiltinFormatCode(id)), -1) << id;
  }
  // Negative ids, gaps in the table and ids from 50 up, 164 included, give an empty code.
  for (int id : {-1, 23, 30, 36, 50, 164}) EXPECT_EQ(BuiltinFormatCode(id), "") << id;
  // Codes outside the fixed table, even currency-like ones, have no built-in id.
  EXPECT_EQ(BuiltinFormatId("0.000"), -1);
  EXPECT_EQ(BuiltinFormatId("$#,##0.00"), -1);
}

// One index per distinct code, the same whichever thread asks first.
TEST(InternFormat, GivesOneIndexPerCodeAcrossThreads) {
  // General in any letter case, and the empty code, all intern to kGeneralFormat.
  EXPECT_EQ(InternFormat("General"), kGeneralFormat);
  EXPECT_EQ(InternFormat("GENERAL"), kGeneralFormat);
  EXPECT_EQ(InternFormat(""), kGeneralFormat);
  EXPECT_EQ(FormatCode(kGeneralFormat), "General");
  // A new code gets an index other than General; the std::string overload reaches the same entry.
  const FormatId twoPlaces = InternFormat("0.00");
  EXPECT_NE(twoPlaces, kGeneralFormat);
  EXPECT_EQ(InternFormat(std::string("0.00")), twoPlaces);
  EXPECT_EQ(FormatCode(twoPlaces), "0.00");
  // FormatCode throws std::out_of_range for an unregistered index, where FormatNumber falls back
  // to General.
  EXPECT_THROW(FormatCode(65535), std::out_of_range);

  // Four threads each intern the same 300 distinct codes at once.
  constexpr int kThreads = 4, kCodes = 300;
  std::vector<std::vector<FormatId>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &seen] {
      for (int i = 0; i < kCodes; ++i) {
        // Because 7 and 300 share no factor, i*7 mod 300 visits all 300 values, so each thread
        // interns every code. The t*13 shift makes each thread start elsewhere: thread 1 goes 13,
        // 20, 27 and so on.
        const int n = (i * 7 + t * 13) % kCodes;  // each thread in its own order
        // Each thread writes only its own seen vector, so no lock is needed here.
        seen[t].push_back(InternFormat("0.0\" thread test " + std::to_string(n) + "\""));
      }
    });
  }
  // Joined before seen is read, so every push is visible to the checks below.
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < kCodes; ++i) {
    // Re-interning after the race must find the existing entry, which must keep its code and
    // format correctly.
    const FormatId id = InternFormat("0.0\" thread test " + std::to_string(i) + "\"");
    EXPECT_EQ(FormatCode(id), "0.0\" thread test " + std::to_string(i) + "\"");
    // The quoted part is a literal, so 2 under 0.0 plus the literal gives 2.0 followed by the
    // text.
    EXPECT_EQ(FormatNumber(2, id), "2.0 thread test " + std::to_string(i));
  }
  // Every index a thread received equals the one the registry now returns, so no code got two
  // entries during the race.
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kCodes; ++i)
      EXPECT_EQ(seen[t][i], InternFormat("0.0\" thread test " + std::to_string((i * 7 + t * 13) % kCodes) + "\""));
}

}  // namespace
}  // namespace zavotrel::spreadsheet
