/*
 * Checks TypeField, which turns one CSV field into a number, a truth value or nothing at all
 * (text), each with a number format. Tables pair a field with its expected kind, value and format
 * code, each table under one NumberConvention of decimal mark and date order. ExpectTypedAsTable
 * runs a table and, where the field uses marks FormatNumber would print, formats the value back
 * and expects the field unchanged. Two further tests check that the same writing gives one
 * interned format index, and that typing interns its formats again after ReclaimFormatsIfCrowded
 * has cleared the registry.
 */
#include "spreadsheet/csv/cell_typing.hpp"
#include "spreadsheet/format/number_format.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zavotrel::spreadsheet {
namespace {

// Truth stands for a Boolean cell; Text means TypeField must return no value at all.
enum class Kind { Text, Number, Truth };

// value and format are ignored for Text cases; format defaults to General, so plain numbers list
// only field, kind and value.
struct TypingCase {
  const char* field;
  Kind kind;
  double value = 0;
  const char* format = "General";
};

// A day serial number; a time written after a date adds a fraction of a day to it.
constexpr double kJan5 = 43835;  // 2020-01-05
// A fraction of a day: 13.75 hours over 24 gives about 0.5729, the value of 13:45 or 1:45 PM.
constexpr double kAt1345 = 13.75 / 24;

// Read under kMonthFirst: decimal point, comma grouping and month-first slash dates.
const TypingCase kCases[] = {
    // Whole numbers and decimals: General where it shows the field, else the field's decimals.
    {"42", Kind::Number, 42},
    {"0", Kind::Number, 0},
    {"0.5", Kind::Number, 0.5},
    {"-0.25", Kind::Number, -0.25},
    {"3.14159265358979", Kind::Number, 3.14159265358979, "0.00000000000000"},
    {"0.333333333", Kind::Number, 0.333333333},
    {"12345678901", Kind::Number, 12345678901},
    // 12 to 15 digits: General would show 4.01235E+12, so the whole number shows in full.
    {"4012345678901", Kind::Number, 4012345678901, "0"},
    {"123456789012345", Kind::Number, 123456789012345, "0"},
    {"-123456789012", Kind::Number, -123456789012, "0"},
    {"1234567890.5", Kind::Number, 1234567890.5, "0.0"},
    {"0.00001", Kind::Number, 0.00001, "0.00000"},
    {"12.50", Kind::Number, 12.5, "0.00"},
    {"1.0", Kind::Number, 1, "0.0"},
    {"0.0000000001", Kind::Number, 1e-10, "0.0000000000"},
    {"1,234", Kind::Number, 1234, "#,##0"},
    {"1,234.5", Kind::Number, 1234.5, "#,##0.0"},
    {"-1,234.50", Kind::Number, -1234.5, "#,##0.00"},
    {"1,000,000,000,000,000", Kind::Number, 1e15, "#,##0"},
    {"(5)", Kind::Number, -5, "#,##0;(#,##0)"},
    {"(1,234.50)", Kind::Number, -1234.5, "#,##0.00;(#,##0.00)"},
    {"(1234)", Kind::Number, -1234, "0;(0)"},
    // Percentages and currency.
    {"50%", Kind::Number, 0.5, "0%"},
    {"12.5%", Kind::Number, 0.125, "0.0%"},
    {"-5%", Kind::Number, -0.05, "0%"},
    {"1,250%", Kind::Number, 12.5, "#,##0%"},
    {"$5.00", Kind::Number, 5, "$#,##0.00"},
    {"-$5.00", Kind::Number, -5, "$#,##0.00"},
    {"$1,234", Kind::Number, 1234, "$#,##0"},
    {"$1234.50", Kind::Number, 1234.5, "$0.00"},
    {"($5.00)", Kind::Number, -5, "$#,##0.00;($#,##0.00)"},
    {"\xC2\xA3" "5.00", Kind::Number, 5, "\"\xC2\xA3\"#,##0.00"},
    {"\xE2\x82\xAC" "1,234", Kind::Number, 1234, "\"\xE2\x82\xAC\"#,##0"},
    // Signs written other ways: a leading plus, the trailing minus of bookkeeping.
    {"+5", Kind::Number, 5, "\"+\"0;-0"},
    {"+12.50", Kind::Number, 12.5, "\"+\"0.00;-0.00"},
    {"+1,234", Kind::Number, 1234, "\"+\"#,##0;-#,##0"},
    {"5-", Kind::Number, -5, "0;0-"},
    {"1,234.56-", Kind::Number, -1234.56, "#,##0.00;#,##0.00-"},
    // Scientific input only in a form that shows it as written: one digit before the point.
    {"1E5", Kind::Number, 100000, "0E-0"},
    {"1E+05", Kind::Number, 100000, "0E+00"},
    {"-2.5E-3", Kind::Number, -0.0025, "0.0E+0"},
    {"1.5E-3", Kind::Number, 0.0015, "0.0E+0"},
    {"1.50E+20", Kind::Number, 1.5e20, "0.00E+00"},
    // Truth values as the spreadsheet shows them.
    {"TRUE", Kind::Truth, 1},
    {"FALSE", Kind::Truth, 0},
    // Dates and times.
    {"2020-01-05", Kind::Number, kJan5, "yyyy-mm-dd"},
    {"1900-01-01", Kind::Number, 1, "yyyy-mm-dd"},
    {"1900-03-01", Kind::Number, 61, "yyyy-mm-dd"},
    {"9999-12-31", Kind::Number, 2958465, "yyyy-mm-dd"},
    {"1/5/2020", Kind::Number, kJan5, "m\\/d\\/yyyy"},
    {"01/05/2020", Kind::Number, kJan5, "mm\\/dd\\/yyyy"},
    {"12/25/2020", Kind::Number, 44190, "m\\/d\\/yyyy"},
    {"2/29/2020", Kind::Number, 43890, "m\\/d\\/yyyy"},
    {"2020-01-05 13:45", Kind::Number, kJan5 + kAt1345, "yyyy-mm-dd h:mm"},
    {"2020-01-05 13:45:10", Kind::Number, kJan5 + (13 * 3600 + 45 * 60 + 10) / 86400.0, "yyyy-mm-dd h:mm:ss"},
    {"2020-01-05 09:05", Kind::Number, kJan5 + (9 * 60 + 5) / 1440.0, "yyyy-mm-dd hh:mm"},
    {"2020-01-05T13:45:10.250", Kind::Number, kJan5 + (13 * 3600 + 45 * 60 + 10.25) / 86400.0,
     "yyyy-mm-dd\"T\"h:mm:ss.000"},
    {"1/5/2020 1:45 PM", Kind::Number, kJan5 + kAt1345, "m\\/d\\/yyyy h:mm AM/PM"},
    {"13:45", Kind::Number, kAt1345, "h:mm"},
    {"09:05", Kind::Number, (9 * 60 + 5) / 1440.0, "hh:mm"},
    {"13:45:30", Kind::Number, (13 * 3600 + 45 * 60 + 30) / 86400.0, "h:mm:ss"},
    {"1:45 PM", Kind::Number, kAt1345, "h:mm AM/PM"},
    {"1:45 pm", Kind::Text},  // some spreadsheets show "am/pm" in capitals
    {"1:45PM", Kind::Number, kAt1345, "h:mmAM/PM"},
    {"12:00 AM", Kind::Number, 0, "h:mm AM/PM"},
    {"25:30", Kind::Number, 1.0625, "[h]:mm"},
    // Text: what no format would show as written.
    {"", Kind::Text},
    {"   ", Kind::Text},
    {"007", Kind::Text},
    {"4111111111111111", Kind::Text},
    {"1000000000000000", Kind::Text},
    {"12345678901234567890123456789012345678901234567890", Kind::Text},
    {"0.1234567890123456", Kind::Text},
    {"SEPT1", Kind::Text},
    {"1-2", Kind::Text},
    {"=1+2", Kind::Text},
    {"-0", Kind::Text},
    {"-0.00", Kind::Text},
    {".5", Kind::Text},
    {"+-5", Kind::Text},
    {"-5-", Kind::Text},
    {"0-", Kind::Text},
    {" 42", Kind::Text},
    {"42 ", Kind::Text},
    {"\t-5", Kind::Text},
    {" 2020-01-05", Kind::Text},
    {"true", Kind::Text},
    {"False", Kind::Text},
    {"12E3", Kind::Text},
    {"0E1", Kind::Text},
    {"2310009E13", Kind::Text},
    {"15E-3", Kind::Text},
    {"+1E5", Kind::Text},
    {"1.", Kind::Text},
    {"0x1F", Kind::Text},
    {"inf", Kind::Text},
    {"nan", Kind::Text},
    {"1 234", Kind::Text},
    {"1,23", Kind::Text},
    {"1,2345", Kind::Text},
    {"0,123", Kind::Text},
    {"12,345,67", Kind::Text},
    {"1234,567", Kind::Text},
    {"$-5", Kind::Text},
    {"(-5)", Kind::Text},
    {"(5)-", Kind::Text},
    {"5%-", Kind::Text},
    {"1e400", Kind::Text},
    {"1e-400", Kind::Text},
    {"1.5e", Kind::Text},
    {"01e5", Kind::Text},
    {"1,000e3", Kind::Text},
    {"$1e5", Kind::Text},
    {"1e5%", Kind::Text},
    {"1.23456789012345678e5", Kind::Text},
    {"TRUEX", Kind::Text},
    {"yes", Kind::Text},
    {"2020-02-30", Kind::Text},
    {"2020-13-01", Kind::Text},
    {"1900-02-29", Kind::Text},
    {"1899-12-31", Kind::Text},
    {"2020-1-5", Kind::Text},
    {"2/29/2021", Kind::Text},
    {"1/5/20", Kind::Text},
    {"2020-01-05Z", Kind::Text},
    {"2020-01-05 25:00", Kind::Text},
    {"2020-01-05T1:45 PM", Kind::Text},
    {"13:5", Kind::Text},
    {"13:60", Kind::Text},
    {"13:45 PM", Kind::Text},
    {"0:30 AM", Kind::Text},
    {"1:45 Pm", Kind::Text},
    {"013:45", Kind::Text},
    {"25:30 PM", Kind::Text},
};

// The decimal comma (with day-first dates, as it mostly comes): the same format codes as under
// the point, checked against the text a decimal-comma spreadsheet shows.
constexpr NumberConvention kDecimalComma{DecimalMark::Comma, DateOrder::DayFirst};
// Under the comma, 1,234 is the decimal 1.234 and a dot groups thousands, so 1.234 is 1234 while
// dot decimals such as 12.50 or 1.23 turn to text; blanks, narrow blanks and apostrophes also
// group, and currency may follow the amount after one blank.
const TypingCase kDecimalCommaCases[] = {
    {"12,50", Kind::Number, 12.5, "0.00"},
    {"0,25", Kind::Number, 0.25},
    {"-12,50", Kind::Number, -12.5, "0.00"},
    {"1234,5", Kind::Number, 1234.5},
    {"42", Kind::Number, 42},
    {"1,234", Kind::Number, 1.234},
    {"1.234", Kind::Number, 1234, "#,##0"},
    {"1.234,56", Kind::Number, 1234.56, "#,##0.00"},
    {"-1.234.567,80", Kind::Number, -1234567.8, "#,##0.00"},
    {"1 234,56", Kind::Number, 1234.56, "#,##0.00"},
    {"1\xC2\xA0" "234,56", Kind::Number, 1234.56, "#,##0.00"},
    {"1\xE2\x80\xAF" "234\xE2\x80\xAF" "567", Kind::Number, 1234567, "#,##0"},
    {"1'234,56", Kind::Number, 1234.56, "#,##0.00"},
    {"(1.234,50)", Kind::Number, -1234.5, "#,##0.00;(#,##0.00)"},
    {"12,5%", Kind::Number, 0.125, "0.0%"},
    {"12,5 %", Kind::Number, 0.125, "0.0 %"},
    {"-5%", Kind::Number, -0.05, "0%"},
    {"12,50 \xE2\x82\xAC", Kind::Number, 12.5, "#,##0.00 \"\xE2\x82\xAC\""},
    {"-1.234,50 \xE2\x82\xAC", Kind::Number, -1234.5, "#,##0.00 \"\xE2\x82\xAC\""},
    {"1234,50 $", Kind::Number, 1234.5, "0.00 \"$\""},
    {"\xE2\x82\xAC" "12,50", Kind::Number, 12.5, "\"\xE2\x82\xAC\"#,##0.00"},
    {"1,5E3", Kind::Number, 1500, "0.0E-0"},
    {"TRUE", Kind::Truth, 1},
    {"05.01.2020", Kind::Number, kJan5, "dd\\.mm\\.yyyy"},
    {"5.1.2020", Kind::Number, kJan5, "d\\.m\\.yyyy"},
    {"05/01/2020", Kind::Number, kJan5, "dd\\/mm\\/yyyy"},
    {"05-01-2020", Kind::Number, kJan5, "dd-mm-yyyy"},
    {"25.12.2020", Kind::Number, 44190, "d\\.m\\.yyyy"},
    {"05.01.2020 13:45", Kind::Number, kJan5 + kAt1345, "dd\\.mm\\.yyyy h:mm"},
    {"5/1/2020 09:05:10", Kind::Number, kJan5 + (9 * 3600 + 5 * 60 + 10) / 86400.0, "d\\/m\\/yyyy hh:mm:ss"},
    {"2020-01-05", Kind::Number, kJan5, "yyyy-mm-dd"},
    {"13:45", Kind::Number, kAt1345, "h:mm"},
    // Text: what no format shows as written in that spreadsheet.
    {"12.50", Kind::Text},
    {"1,234.56", Kind::Text},
    {"1.234 567", Kind::Text},
    {"1.23", Kind::Text},
    {"1 23", Kind::Text},
    {"1.234,", Kind::Text},
    {"007", Kind::Text},
    {"12,50 EURO", Kind::Text},
    {"(12,50 \xE2\x82\xAC)", Kind::Text},
    {"12,50  \xE2\x82\xAC", Kind::Text},
    {"12,5  %", Kind::Text},
    {"25/12/20", Kind::Text},
    {"12/25/2020", Kind::Text},
    {"31.02.2020", Kind::Text},
};

// What European exports write every day, each with a format that shows it as written there.
const TypingCase kEuropeanCommaCases[] = {
    // Two-digit years with dots, the bank-export shape; 00-29 are 20xx, 30-99 19xx.
    {"02.01.20", Kind::Number, 43832, "dd\\.mm\\.yy"},
    {"31.12.99", Kind::Number, 36525, "d\\.m\\.yy"},
    {"1.2.30", Kind::Number, 10990, "d\\.m\\.yy"},
    {"30.06.29", Kind::Number, 47299, "d\\.mm\\.yy"},
    {"02.01.20 13:45", Kind::Number, 43832 + kAt1345, "dd\\.mm\\.yy h:mm"},
    // Blanks before the currency or the percent sign, as French typography writes them.
    {"1\xC2\xA0" "234,56\xC2\xA0\xE2\x82\xAC", Kind::Number, 1234.56, "#,##0.00\"\xC2\xA0\xE2\x82\xAC\""},
    {"1\xE2\x80\xAF" "234,56\xE2\x80\xAF\xE2\x82\xAC", Kind::Number, 1234.56, "#,##0.00\"\xE2\x80\xAF\xE2\x82\xAC\""},
    {"5,5\xE2\x80\xAF%", Kind::Number, 0.055, "0.0\"\xE2\x80\xAF\"%"},
    {"5,5\xC2\xA0%", Kind::Number, 0.055, "0.0\"\xC2\xA0\"%"},
    {"12,50\xE2\x82\xAC", Kind::Number, 12.5, "#,##0.00\"\xE2\x82\xAC\""},
    {"100 K\xC4\x8D", Kind::Number, 100, "#,##0 \"K\xC4\x8D\""},
    {"12,50 z\xC5\x82", Kind::Number, 12.5, "#,##0.00 \"z\xC5\x82\""},
    {"12,50 EUR", Kind::Number, 12.5, "#,##0.00 \"EUR\""},
    // The currency before the amount.
    {"\xE2\x82\xAC 12,50", Kind::Number, 12.5, "\"\xE2\x82\xAC \"#,##0.00"},
    {"\xE2\x82\xAC" "1.000,00", Kind::Number, 1000, "\"\xE2\x82\xAC\"#,##0.00"},
    {"-\xE2\x82\xAC 5,00", Kind::Number, -5, "\"\xE2\x82\xAC \"#,##0.00"},
    // A leading plus, the trailing minus of bookkeeping.
    {"+12,50", Kind::Number, 12.5, "\"+\"0.00;-0.00"},
    {"+5", Kind::Number, 5, "\"+\"0;-0"},
    {"1.234,56-", Kind::Number, -1234.56, "#,##0.00;#,##0.00-"},
    {"12,5-", Kind::Number, -12.5, "0.0;0.0-"},
    {"1'234,56", Kind::Number, 1234.56, "#,##0.00"},
    // Still text: no format shows these as written.
    {"\xE2\x82\xAC -12,50", Kind::Text},
    {"\xE2\x82\xAC\xE2\x82\xAC" "5", Kind::Text},
    {"12,50 \xE2\x82\xAC-", Kind::Text},
    {"-1.234,56-", Kind::Text},
    {"+12,50 %-", Kind::Text},
    {"02.01.2", Kind::Text},
    {"02.01.200", Kind::Text},
    {"02/01/20", Kind::Text},
    {"02-01-20", Kind::Text},
    {"31.02.20", Kind::Text},
    {"1'234.5'6", Kind::Text},
};
// The same families beside the decimal point: the Swiss apostrophe, currency words first.
const TypingCase kEuropeanPointCases[] = {
    {"1'234.56", Kind::Number, 1234.56, "#,##0.00"},
    {"1'234'567", Kind::Number, 1234567, "#,##0"},
    {"CHF 1'234.50", Kind::Number, 1234.5, "\"CHF \"#,##0.00"},
    {"CHF 12.50", Kind::Number, 12.5, "\"CHF \"#,##0.00"},
    {"Fr. 12.50", Kind::Number, 12.5, "\"Fr. \"#,##0.00"},
    {"$ 5", Kind::Number, 5, "\"$ \"#,##0"},
    {"50 %", Kind::Number, 0.5, "0 %"},
    {"+1,234.50", Kind::Number, 1234.5, "\"+\"#,##0.00;-#,##0.00"},
    {"1,234'567.5", Kind::Text},
    {"CHF1'234,50", Kind::Text},
    {"CHF1'234.50", Kind::Text},
    {"kr2", Kind::Text},
    {"12EUR", Kind::Text},
    {"R$5", Kind::Text},
    {"Fr 12.50", Kind::Text},
};

// Day-first dates beside the decimal point; dates with dots are day-first under either order.
constexpr NumberConvention kDayFirst{DecimalMark::Point, DateOrder::DayFirst};
// Value-initialized, so every field takes its default; the tables run with it expect the decimal
// point and month-first slash dates.
constexpr NumberConvention kMonthFirst{};
// The slash dates swap: 25/12/2020 is a date day-first, and 12/25/2020, a date month-first, turns
// to text; the decimal mark is still the point, so 1,234.50 is a number and 1.234,50 is text.
const TypingCase kDayFirstCases[] = {
    {"25/12/2020", Kind::Number, 44190, "d\\/m\\/yyyy"},
    {"5/1/2020 1:45 PM", Kind::Number, kJan5 + kAt1345, "d\\/m\\/yyyy h:mm AM/PM"},
    {"1,234.50", Kind::Number, 1234.5, "#,##0.00"},
    {"12/25/2020", Kind::Text},
    {"1.234,50", Kind::Text},
};
// Under month-first order a dotted date still reads day-first, while a dashed day-month-year stays
// text; 1.5 shows that the dotted date rule leaves plain decimals alone.
const TypingCase kDottedUnderMonthFirstCases[] = {
    {"05.01.2020", Kind::Number, kJan5, "dd\\.mm\\.yyyy"},
    {"05-01-2020", Kind::Text},
    {"1.5", Kind::Number, 1.5},
};

// Runs a table under one convention: text cases must give no value; the rest must give the kind's
// cell type, the value within EXPECT_DOUBLE_EQ's tolerance of four units in the last place, and
// the expected format code.
template <std::size_t N>
void ExpectTypedAsTable(const TypingCase (&cases)[N], NumberConvention convention) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("field \"") + c.field + "\"");
    const auto typed = TypeField(c.field, convention);
    if (c.kind == Kind::Text) {
      // typed is dereferenced only in the failure message, which gtest evaluates only when the
      // expectation fails, that is when typed holds a value.
      EXPECT_FALSE(typed.has_value()) << "typed as " << typed->number << " " << FormatCode(typed->format);
      continue;
    }
    // ASSERT returns from this function on a missing value, so no later line dereferences an empty
    // optional; it also skips the rest of the table.
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->type, c.kind == Kind::Truth ? CellType::Boolean : CellType::Number);
    EXPECT_DOUBLE_EQ(typed->number, c.value);
    EXPECT_EQ(FormatCode(typed->format), c.format);
    // The safety net itself: what the cell shows is the field. (Numbers under the decimal comma,
    // or grouped with apostrophes, show with the marks of that locale's spreadsheet.)
    const std::string_view field = c.field;
    // The round trip is checked only where FormatNumber can show the field as written: under the
    // point without apostrophe grouping, or for any format containing y, which are the date
    // formats. Example: 1,234.56- under the point goes back through #,##0.00;#,##0.00- and must
    // give itself, while 1.234,56 under the comma is skipped.
    const bool shownAsHere = (convention.decimal == DecimalMark::Point && field.find('\'') == std::string_view::npos) ||
                             FormatCode(typed->format).find('y') != std::string::npos;
    // Truth cases are never formatted back; only numbers are.
    if (c.kind == Kind::Number && shownAsHere) EXPECT_EQ(FormatNumber(typed->number, typed->format), field);
  }
}

// The largest table, covering digits, signs, currency, percentages, exponents, truth values,
// dates, times and text.
TEST(TypeField, FollowsTheTableOfFields) { ExpectTypedAsTable(kCases, kMonthFirst); }

TEST(TypeField, FollowsTheTableUnderTheDecimalComma) { ExpectTypedAsTable(kDecimalCommaCases, kDecimalComma); }

// Two conventions in one test, because the dotted date rule needs checking under the month-first
// order too.
TEST(TypeField, FollowsTheTableUnderDayFirstDates) {
  ExpectTypedAsTable(kDayFirstCases, kDayFirst);
  ExpectTypedAsTable(kDottedUnderMonthFirstCases, kMonthFirst);
}

// The comma families run under kDecimalComma, the point families under kMonthFirst.
TEST(TypeField, ReadsTheEuropeanFamiliesAsWritten) {
  ExpectTypedAsTable(kEuropeanCommaCases, kDecimalComma);
  ExpectTypedAsTable(kEuropeanPointCases, kMonthFirst);
}

// Two fields of different value and sign but the same writing, grouped with two decimals, share
// one index, the same one InternFormat returns for #,##0.00, so interning reuses a known code's
// index.
TEST(TypeField, GivesTheSameFormatIndexForTheSameWriting) {
  const auto a = TypeField("1,234.50"), b = TypeField("-9,876.00");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->format, b->format);
  EXPECT_EQ(a->format, InternFormat("#,##0.00"));
}

// A long-lived program forgets the formats of earlier runs; typing then interns its formats anew
// instead of handing out indices the registry no longer knows.
TEST(TypeField, FormatsForgottenBetweenRunsAreMadeAgain) {
  // Forty distinct codes crowd the registry beyond the threshold of 10 passed below.
  for (int i = 0; i < 40; ++i) InternFormat("0.0\"" + std::to_string(i) + "\"");
  // Typing before the reclaim gives 0.00 an index that the reclaim then drops.
  ASSERT_TRUE(TypeField("12.50").has_value());
  ASSERT_TRUE(ReclaimFormatsIfCrowded(10));
  EXPECT_FALSE(ReclaimFormatsIfCrowded(10));  // nothing but General is left
  // Typing after the reclaim must intern 0.00 again rather than hand out its dropped index, so
  // FormatCode of the new index reads back 0.00.
  const auto typed = TypeField("12.50");
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(FormatCode(typed->format), "0.00");
  // General keeps its fixed index through the reclaim.
  EXPECT_EQ(InternFormat("General"), kGeneralFormat);
}

}  // namespace
}  // namespace zavotrel::spreadsheet
