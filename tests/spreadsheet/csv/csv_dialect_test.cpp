#include "spreadsheet/csv/csv_dialect.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>

namespace zavotrel::spreadsheet {
namespace {

struct SniffCase {
  const char* name;
  std::string text;
  char separator;
};
void PrintTo(const SniffCase& c, std::ostream* os) { *os << c.name; }


class SniffSeparatorTest : public ::testing::TestWithParam<SniffCase> {};

TEST_P(SniffSeparatorTest, PicksTheMostConsistentSeparator) {
  EXPECT_EQ(SniffSeparator(GetParam().text), GetParam().separator);
}

INSTANTIATE_TEST_SUITE_P(
    Dialects, SniffSeparatorTest,
    ::testing::Values(
        SniffCase{"Comma", "a,b,c\nd,e,f\n", ','},
        SniffCase{"Semicolon", "a;b;c\r\nd;e;f\r\n", ';'},
        SniffCase{"Tab", "a\tb\nc\td\n", '\t'},
        SniffCase{"Pipe", "a|b|c\nd|e|f", '|'},
        // Commas inside the values of a semicolon file vary; the semicolons do not.
        SniffCase{"SemicolonWithDecimalCommas", "name;price\nx;1,5\ny;2,25\nz;3\n", ';'},
        SniffCase{"TabWithCommasInText", "name\tcity\nSmith, J\tBonn\nLee\tRome\n", '\t'},
        // Counted without quotes, the semicolons would look steadier than the ragged commas.
        SniffCase{"QuotesHideSeparators", "\"x;1\",a,b\n\"y;2\",c\n\"z;3\",d,e\n", ','},
        SniffCase{"QuotedLineBreaks", "\"a\nb\nc\";x\n\"d\";y\n", ';'},
        SniffCase{"RaggedRowsStillWin", "a;b;c\nd;e\nf;g;h\ni\n", ';'},
        SniffCase{"OneLine", "id;name;city", ';'},
        // Equally steady: the candidate that cuts no quoted field open wins, then more fields.
        SniffCase{"QuotedCommasInASemicolonFile", "1;\"Smith, John\";Berlin\n2;\"Doe, Jane\";K\xC3\xB6ln\n", ';'},
        SniffCase{"QuotedCommasWithHeader", "id;name\n1;\"Smith, John\"\n2;\"Doe, Jane\"\n", ';'},
        SniffCase{"QuotedSemicolonsInACommaFile", "\"a;b\",c\n\"d;e\",f\n", ','},
        SniffCase{"MoreFieldsWin", "one|two,two|three", '|'},
        SniffCase{"TabWithSteadyCommasInText", "a\tb, c, d\te\nf\tg, h, i\tj\n", '\t'},
        SniffCase{"TabWithMoreCommasThanTabs", "x\ta, b, c\ny\td, e, f\n", '\t'},
        // A tab beside a comma is padding, not a field the comma failed to cut.
        SniffCase{"TabPaddingInACommaFile", "a,\tb ,c\n", ','},
        SniffCase{"TabPaddingOnEveryLine", "id,\tname\t,city\n1,\tAnn\t,Rome\n2,\tBo\t,Oslo\n", ','},
        // Comment lines do not vote while other lines are left; alone, they do.
        SniffCase{"CommentLinesDoNotVote", "x;y\n# a, b, c\n1;2\n# d, e, f\n3;4\n# g, h, i\n# j, k, l\n", ';'},
        SniffCase{"OnlyCommentLines", "# a;b\n# c;d\n", ';'},
        // Both cut every record into four; the semicolon's columns hold numbers, the comma's
        // only leftovers.
        SniffCase{"ColumnsOfNumbersBeatLeftovers",
                  "April 15, 2023;4028722987;25,00;Smith, John\nMay 2, 2023;4028722988;13,50;Doe, Jane\n"
                  "June 9, 2023;4028722989;7,25;Roe, Max\n",
                  ';'},
        SniffCase{"ColumnOfDatesBeatsLeftovers", "1.1.2023|x;y\n2.1.2023|z;w\n", '|'},
        // In doubt: comma.
        SniffCase{"OneColumn", "alpha\nbeta\ngamma\n", ','},
        SniffCase{"OneColumnWithAStraySemicolon", "alpha\nbe;ta\ngamma\n", ','},
        SniffCase{"TieGoesToComma", "a,b;c\nd,e;f\n", ','},
        SniffCase{"Empty", "", ','},
        SniffCase{"BlankLines", "\n\n\r\n", ','}),
    [](const auto& info) { return std::string(info.param.name); });

// A report title and a bank's account lines above a semicolon table, as many as there are: the
// table's separator wins, though the lines above outnumber its records and some hold commas.
TEST(SniffSeparator, TableBelowAPreambleOfAnyLength) {
  const std::string preambleLines[] = {"Transactions report, all accounts", "Account: 12345",
                                       "Period: 01.01.2023 - 31.01.2023", "Balance: 1.234,56 EUR", ""};
  const std::string table =
      "Date;Text;Amount\r\n01.01.2023;Coffee, large;-3,50\r\n02.01.2023;Rent;-800,00\r\n"
      "03.01.2023;Salary, January;2.500,00\r\n";
  for (std::size_t lines = 0; lines <= 20; ++lines) {
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) text += preambleLines[i % std::size(preambleLines)] + "\r\n";
    EXPECT_EQ(SniffSeparator(text + table), ';') << lines << " lines before the table";
  }
}

// The body is where the most records agree, not the last few: a steady comma file whose last
// lines hold semicolons stays a comma file, and so does one whose second line is a stray.
TEST(SniffSeparator, AFewLinesAtTheEndAreNoTable) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "a,b,c,d\n";
  EXPECT_EQ(SniffSeparator(text + "e,f,g;h,i\nj,k,l;m,n\nq,r,s;t,u\n"), ',');
  EXPECT_EQ(SniffSeparator("a,b\nsep=;\n"), ',');
}

TEST(SniffSeparator, LooksAtTheStartOnly) {
  std::string text;
  while (text.size() < kSeparatorSampleBytes) text += "a;b;c\n";
  for (int i = 0; i < 20000; ++i) text += "x,y,z,w\n";
  EXPECT_EQ(SniffSeparator(text), ';');
}

}  // namespace
}  // namespace zavotrel::spreadsheet

namespace zavotrel::spreadsheet {
namespace {

struct DialectCase {
  const char* text;
  char separatorOverride;
  char separator;
  const char* data;
};

TEST(DecideDialect, SeparatorLineAndOverride) {
  const DialectCase cases[] = {
      {"a;b\n", 0, ';', "a;b\n"},
      {"sep=;\r\na,b\n", 0, ';', "a,b\n"},
      // A separator given wins over the sniffer and over a "sep=" line; that line is dropped
      // only when it names the same separator.
      {"a;b;c\nd;e;f\n", ',', ',', "a;b;c\nd;e;f\n"},
      {"sep=;\na,b\n", ';', ';', "a,b\n"},
      {"sep=;\na,b\n", ',', ',', "sep=;\na,b\n"},
      {"sep=|", '|', '|', ""},
      {"x\ty", '\t', '\t', "x\ty"},
  };
  for (const auto& c : cases) {
    const CsvDialect dialect = DecideDialect(c.text, c.separatorOverride);
    EXPECT_EQ(dialect.separator, c.separator) << ::testing::PrintToString(c.text);
    EXPECT_EQ(dialect.data, c.data) << ::testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace zavotrel::spreadsheet
