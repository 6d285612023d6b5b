#include "spreadsheet/csv/csv_dialect.hpp"

#include <gtest/gtest.h>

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
        // In doubt: comma.
        SniffCase{"OneColumn", "alpha\nbeta\ngamma\n", ','},
        SniffCase{"OneColumnWithAStraySemicolon", "alpha\nbe;ta\ngamma\n", ','},
        SniffCase{"TieGoesToComma", "a,b;c\nd,e;f\n", ','},
        SniffCase{"Empty", "", ','},
        SniffCase{"BlankLines", "\n\n\r\n", ','}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SniffSeparator, LooksAtTheStartOnly) {
  std::string text;
  while (text.size() < kSeparatorSampleBytes) text += "a;b;c\n";
  for (int i = 0; i < 20000; ++i) text += "x,y,z,w\n";
  EXPECT_EQ(SniffSeparator(text), ';');
}

}  // namespace
}  // namespace zavotrel::spreadsheet
