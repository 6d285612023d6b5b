#include "spreadsheet/csv/cell_typing.hpp"
#include "spreadsheet/format/number_format.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zavotrel::spreadsheet {
namespace {

enum class Kind { Text, Number, Truth };

struct TypingCase {
  const char* field;
  Kind kind;
  double value = 0;
  const char* format = "General";
};

constexpr double kJan5 = 43835;  // 2020-01-05
constexpr double kAt1345 = 13.75 / 24;

const TypingCase kCases[] = {
    // Whole numbers and decimals: General where it shows the field, else the field's decimals.
    {"42", Kind::Number, 42},
    {" 42 ", Kind::Number, 42},
    {"\t-5", Kind::Number, -5},
    {"0", Kind::Number, 0},
    {"0.5", Kind::Number, 0.5},
    {"-0.25", Kind::Number, -0.25},
    {"3.14159265358979", Kind::Number, 3.14159265358979},
    {"123456789012345", Kind::Number, 123456789012345},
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
    // Scientific input: the one accepted change of form.
    {"1e5", Kind::Number, 100000},
    {"1E+05", Kind::Number, 100000},
    {"-2.5E-3", Kind::Number, -0.0025},
    {"1.5e20", Kind::Number, 1.5e20},
    // Truth values.
    {"TRUE", Kind::Truth, 1},
    {"true", Kind::Truth, 1},
    {"False", Kind::Truth, 0},
    // Dates and times.
    {"2020-01-05", Kind::Number, kJan5, "yyyy-mm-dd"},
    {"1900-01-01", Kind::Number, 1, "yyyy-mm-dd"},
    {"1900-03-01", Kind::Number, 61, "yyyy-mm-dd"},
    {"9999-12-31", Kind::Number, 2958465, "yyyy-mm-dd"},
    {"1/5/2020", Kind::Number, kJan5, "m/d/yyyy"},
    {"01/05/2020", Kind::Number, kJan5, "mm/dd/yyyy"},
    {"12/25/2020", Kind::Number, 44190, "m/d/yyyy"},
    {"2/29/2020", Kind::Number, 43890, "m/d/yyyy"},
    {"2020-01-05 13:45", Kind::Number, kJan5 + kAt1345, "yyyy-mm-dd h:mm"},
    {"2020-01-05 13:45:10", Kind::Number, kJan5 + (13 * 3600 + 45 * 60 + 10) / 86400.0, "yyyy-mm-dd h:mm:ss"},
    {"2020-01-05 09:05", Kind::Number, kJan5 + (9 * 60 + 5) / 1440.0, "yyyy-mm-dd hh:mm"},
    {"2020-01-05T13:45:10.250", Kind::Number, kJan5 + (13 * 3600 + 45 * 60 + 10.25) / 86400.0,
     "yyyy-mm-dd\"T\"h:mm:ss.000"},
    {"1/5/2020 1:45 PM", Kind::Number, kJan5 + kAt1345, "m/d/yyyy h:mm AM/PM"},
    {"13:45", Kind::Number, kAt1345, "h:mm"},
    {"09:05", Kind::Number, (9 * 60 + 5) / 1440.0, "hh:mm"},
    {"13:45:30", Kind::Number, (13 * 3600 + 45 * 60 + 30) / 86400.0, "h:mm:ss"},
    {"1:45 PM", Kind::Number, kAt1345, "h:mm AM/PM"},
    {"1:45 pm", Kind::Number, kAt1345, "h:mm am/pm"},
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
    {"+5", Kind::Text},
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
    {"5 %", Kind::Text},
    {"$-5", Kind::Text},
    {"$ 5", Kind::Text},
    {"(-5)", Kind::Text},
    {"5-", Kind::Text},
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
    {"1234,50 $", Kind::Number, 1234.5, "0.00 $"},
    {"\xE2\x82\xAC" "12,50", Kind::Number, 12.5, "\"\xE2\x82\xAC\"#,##0.00"},
    {"1,5e3", Kind::Number, 1500},
    {"TRUE", Kind::Truth, 1},
    {"05.01.2020", Kind::Number, kJan5, "dd\\.mm\\.yyyy"},
    {"5.1.2020", Kind::Number, kJan5, "d\\.m\\.yyyy"},
    {"05/01/2020", Kind::Number, kJan5, "dd/mm/yyyy"},
    {"05-01-2020", Kind::Number, kJan5, "dd-mm-yyyy"},
    {"25.12.2020", Kind::Number, 44190, "d\\.m\\.yyyy"},
    {"05.01.2020 13:45", Kind::Number, kJan5 + kAt1345, "dd\\.mm\\.yyyy h:mm"},
    {"5/1/2020 09:05:10", Kind::Number, kJan5 + (9 * 3600 + 5 * 60 + 10) / 86400.0, "d/m/yyyy hh:mm:ss"},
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
    {"12,50 EUR", Kind::Text},
    {"12,50\xE2\x82\xAC", Kind::Text},
    {"(12,50 \xE2\x82\xAC)", Kind::Text},
    {"12,50  \xE2\x82\xAC", Kind::Text},
    {"12,5  %", Kind::Text},
    {"25/12/20", Kind::Text},
    {"12/25/2020", Kind::Text},
    {"31.02.2020", Kind::Text},
};

// Day-first dates beside the decimal point; dates with dots are day-first under either order.
constexpr NumberConvention kDayFirst{DecimalMark::Point, DateOrder::DayFirst};
constexpr NumberConvention kMonthFirst{};
const TypingCase kDayFirstCases[] = {
    {"25/12/2020", Kind::Number, 44190, "d/m/yyyy"},
    {"5/1/2020 1:45 PM", Kind::Number, kJan5 + kAt1345, "d/m/yyyy h:mm AM/PM"},
    {"1,234.50", Kind::Number, 1234.5, "#,##0.00"},
    {"12/25/2020", Kind::Text},
    {"1.234,50", Kind::Text},
};
const TypingCase kDottedUnderMonthFirstCases[] = {
    {"05.01.2020", Kind::Number, kJan5, "dd\\.mm\\.yyyy"},
    {"05-01-2020", Kind::Text},
    {"1.5", Kind::Number, 1.5},
};

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

template <std::size_t N>
void ExpectTypedAsTable(const TypingCase (&cases)[N], NumberConvention convention) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("field \"") + c.field + "\"");
    const auto typed = TypeField(c.field, convention);
    if (c.kind == Kind::Text) {
      EXPECT_FALSE(typed.has_value()) << "typed as " << typed->number << " " << FormatCode(typed->format);
      continue;
    }
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->type, c.kind == Kind::Truth ? CellType::Boolean : CellType::Number);
    EXPECT_DOUBLE_EQ(typed->number, c.value);
    EXPECT_EQ(FormatCode(typed->format), c.format);
    const std::string_view field = Trimmed(c.field);
    // The safety net itself: what the cell shows is the field, except for scientific input.
    // (Numbers under the decimal comma show with the marks of that locale's spreadsheet.)
    const bool shownAsHere = convention.decimal == DecimalMark::Point || FormatCode(typed->format).find('y') != std::string::npos;
    if (c.kind == Kind::Number && shownAsHere && field.find_first_of("eE") == std::string_view::npos) {
      EXPECT_EQ(FormatNumber(typed->number, typed->format), field);
    }
  }
}

TEST(TypeField, FollowsTheTableOfFields) { ExpectTypedAsTable(kCases, kMonthFirst); }

TEST(TypeField, FollowsTheTableUnderTheDecimalComma) { ExpectTypedAsTable(kDecimalCommaCases, kDecimalComma); }

TEST(TypeField, FollowsTheTableUnderDayFirstDates) {
  ExpectTypedAsTable(kDayFirstCases, kDayFirst);
  ExpectTypedAsTable(kDottedUnderMonthFirstCases, kMonthFirst);
}

TEST(TypeField, GivesTheSameFormatIndexForTheSameWriting) {
  const auto a = TypeField("1,234.50"), b = TypeField("-9,876.00");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->format, b->format);
  EXPECT_EQ(a->format, InternFormat("#,##0.00"));
}

}  // namespace
}  // namespace zavotrel::spreadsheet
