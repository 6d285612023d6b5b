/*
 * Checks how a CSV text's number convention, its decimal mark and date order, is decided from the
 * text, the separator and a user choice. A table of sample files each names the convention
 * expected, and one test walks the whole table. A second test checks that only the start of a
 * large text is weighed. Results are compared through DescribeConvention so that a mismatch prints
 * readable names.
 */
#include "spreadsheet/csv/number_convention_sniffing.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zavotrel::spreadsheet {
namespace {

// The default convention is what a file without evidence gets. Rows where a date shows month-first
// also expect it, so its date order acts as month-first.
constexpr NumberConvention kPoint{};
constexpr NumberConvention kPointDayFirst{DecimalMark::Point, DateOrder::DayFirst};
// A decimal comma with no telling date is expected to pair with day-first; month-first needs a
// date such as 5/25/2020, as in the kCommaMonthFirst row.
constexpr NumberConvention kComma{DecimalMark::Comma, DateOrder::DayFirst};
constexpr NumberConvention kCommaMonthFirst{DecimalMark::Comma, DateOrder::MonthFirst};

struct SniffCase {
  const char* name;
  char separator;
  const char* text;
  NumberConvention expected;
  // Auto for both parts by default, so the convention comes from the text alone.
  ConventionChoice choice = {};
};

const SniffCase kFiles[] = {
    {"today's file", ',', "id,amount,date\n1,12.50,1/25/2020\n2,\"1,234.56\",2/3/2020\n", kPoint},
    {"German bank export", ';', "Buchungstag;Betrag;Saldo\n05.01.2020;-12,50;1.234,56\n06.01.2020;1.000,00;2.234,56\n", kComma},
    {"French export, spaces between thousands", ';', "date;montant\n05/01/2020;1 234,56 \xE2\x82\xAC\n06/01/2020;-7,5 %\n", kComma},
    {"Swiss export, apostrophes", ';', "Datum;Betrag\n05.01.2020;1'234,50\n", kComma},
    {"no-break spaces", ';', "a;b\n1\xC2\xA0" "234,5;x\n", kComma},
    {"decimal comma only once among plain numbers", ';', "a;b\n1;2\n3;0,5\n", kComma},
    {"only ambiguous numbers: 1,234 alone", ';', "a;b\n\"1,234\";7\n\"2,500\";8\n", kPoint},
    {"only ambiguous numbers: 1.234 alone", ';', "a;b\n1.234;7\n2.500;8\n", kPoint},
    {"numbers in both conventions keep the point", ';', "a;b\n12,50;x\n12.50;y\n", kPoint},
    {"1,234,567 says the point", ';', "a;b\n\"12,5\";x\n\"1,234,567\";y\n", kPoint},
    {"1.234.567 says the comma", ';', "a;b\n1.234.567;x\n", kComma},
    {"a leading plus and a trailing minus still say the comma", ';', "a;b\n+12,50;x\n1.234,56-;y\n", kComma},
    {"0,125 cannot be grouping", ';', "a\n0,125\n", kComma},
    {"day over 12 says day-first", ',', "a,b\n1/5/2020,12.5\n25/5/2020,3\n", kPointDayFirst},
    {"month-first evidence wins over day-first", ',', "a\n25/5/2020\n5/25/2020\n", kPoint},
    {"decimal comma and a date saying month-first", ';', "a;b\n5/25/2020;12,50\n", kCommaMonthFirst},
    {"dates alone, ambiguous", ',', "a\n01/02/2020\n03/04/2020\n", kPoint},
    {"dotted dates never say month-first", ';', "a;b\n05.13.2020;1,5\n", kComma},
    {"dates with times", ',', "a\n13-01-2020 10:00\n", kPointDayFirst},
    {"text with numbers inside says nothing", ';', "a;b\nKonto 12,50;ab 1.5\nv1.2.3;192.168.1.1\n", kPoint},
    {"times and ISO dates say nothing", ';', "a;b\n13:45:10.250;2020-01-05\n", kPoint},
    {"empty file", ',', "", kPoint},
    {"the choice fixes the decimal point", ';', "a\n12,50\n", kPoint, {DecimalChoice::Point, DateChoice::Auto}},
    {"the choice fixes the decimal comma", ',', "a\n\"1,234\"\n", kComma, {DecimalChoice::Comma, DateChoice::Auto}},
    {"the choice fixes month-first", ';', "a\n12,50\n", kCommaMonthFirst, {DecimalChoice::Auto, DateChoice::MonthFirst}},
    {"the choice fixes day-first", ',', "a\n1/25/2020\n", kPointDayFirst, {DecimalChoice::Auto, DateChoice::DayFirst}},
};

TEST(DecideNumberConvention, DecidesEachFileOfTheTable) {
  for (const auto& file : kFiles) {
    SCOPED_TRACE(file.name);
    // SCOPED_TRACE names the failing row, since one test covers the whole table.
    const NumberConvention decided = DecideNumberConvention(file.text, file.separator, file.choice);
    EXPECT_EQ(DescribeConvention(decided), DescribeConvention(file.expected));
  }
}

TEST(DecideNumberConvention, WeighsTheFirstMebibyte) {
  std::string text = "a;b\n";
  // Plain integers give no evidence. 20000 rows of "1;2\n" after the 4-byte header put the first
  // telling number at byte 4 + 20000 × 4 = 80004.
  for (int i = 0; i < 20000; ++i) text += "1;2\n";
  text += "3;4,5\n";  // the only evidence, past the separator's 64 KiB
  EXPECT_EQ(DecideNumberConvention(text, ';', {}), kComma);
  // One number with a decimal point turns the decision back to the point, as in the table's row
  // with numbers in both conventions.
  text += "5;6.5\n";
  EXPECT_EQ(DecideNumberConvention(text, ';', {}), kPoint);
  // Far into a large file, evidence no longer turns the decision.
  text.append(1024 * 1024, '\n');
  text += "7;8,5\n13/1/2020;x\n";
  EXPECT_EQ(DecideNumberConvention(text, ';', {}), kPoint);
}

}  // namespace
}  // namespace zavotrel::spreadsheet
