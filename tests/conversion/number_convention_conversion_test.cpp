// Files written in a European locale, converted through the joined text and read back by openpyxl.
#include <gtest/gtest.h>

#include <map>

#include "conversion/convert_one_file.hpp"
#include "conversion/text_joining.hpp"
#include "conversion/temporary_file.hpp"
#include "support/scripted_host.hpp"
#include "support/test_support.hpp"

namespace zavotrel::conversion {
namespace {

using spreadsheet::ConventionChoice;
using spreadsheet::DateChoice;
using spreadsheet::DecimalChoice;
using spreadsheet::NumberConvention;
using testing::ReadCell;
using testing::TempDir;
using testing::WriteFile;

// A host with the user's choice and a record of what it was told.
class ConventionHost : public testing::ScriptedHost {
 public:
  // NumberConventionChoice returns this unchanged each time it is asked, so setting it between two
  // Convert calls changes only the later conversion.
  ConventionChoice choice;
  // Keyed by the path Input returned, and a later note for the same source replaces the earlier
  // one. Reading told[path] for a source never noted inserts an empty string, so a missing note
  // fails as a mismatch.
  std::map<std::string, std::string> told;  // source -> convention in words

  ConventionChoice NumberConventionChoice() override { return choice; }
  // Stored as DescribeConvention words, so tests compare phrases such as "decimal comma, day-first
  // dates".
  void NoteNumberConvention(const std::string& source, NumberConvention convention) override {
    told[source] = spreadsheet::DescribeConvention(convention);
  }
};

// Each test gets a fresh temporary directory and host, and Input, Convert and Join all work inside
// that directory.
class NumberConventionConversion : public ::testing::Test {
 protected:
  // The returned path is the same string the host later receives as the source of its note.
  std::string Input(const std::string& name, const std::string& text) {
    const std::string path = dir_.File(name);
    WriteFile(path, text);
    return path;
  }
  // Converts one file as one-to-one does; the cells as "A2 n 1234.56 #,##0.00".
  std::map<std::string, std::string> Convert(const std::string& input) {
    host::Trap trap(host_, host::ErrorLocation("Test", "Convert"));
    const std::string output = dir_.File("out.xlsx");
    // Both output paths name out.xlsx, so each call in a test overwrites the previous workbook,
    // and CellsOf reads it straight away.
    EXPECT_TRUE(ConvertOneFile(host_, trap, input, {output, output, nullptr}, 100));
    return CellsOf(output);
  }
  // Joins the files as many-to-one does and converts the joined text.
  std::map<std::string, std::string> Join(const std::vector<std::string>& inputs) {
    host::Trap trap(host_, host::ErrorLocation("Test", "Join"));
    auto csv = std::make_unique<TemporaryFile>(kTemporaryCsvSuffix);
    // Files are appended in order with a one-based index, so a file listed twice, as in the
    // joining test, is joined under indices 1 and 4.
    for (std::size_t i = 0; i < inputs.size(); ++i)
      EXPECT_TRUE(JoinFilesFSO(host_, inputs[i], csv->Path(), static_cast<int32_t>(i + 1)));
    const std::string output = dir_.File("Joined.xlsx");
    EXPECT_TRUE(ConvertTemporaryCsv(host_, trap, csv, true, "the joined text", {output, output, nullptr}, 100, false));
    return CellsOf(output);
  }
  // Flattens the openpyxl reading into coordinate to "type value format". A date reads as d with
  // its quoted timestamp, so each comparison checks the value and the number format at once.
  static std::map<std::string, std::string> CellsOf(const std::string& xlsx) {
    std::map<std::string, std::string> cells;
    for (const ReadCell& cell : testing::ReadWithOpenpyxl(xlsx))
      cells[cell.coordinate] = cell.type + " " + cell.value + " " + cell.format;
    return cells;
  }

  TempDir dir_;
  ConventionHost host_;
};

TEST_F(NumberConventionConversion, BankExportsOfThreeLocalesComeOutAsValuesWithTheirFormats) {
  struct Export {
    const char* name;
    const char* text;
    std::map<std::string, std::string> expected;
  };
  // The kept decimals set the format: "2.500,5" becomes 2500.5 with #,##0.0, while "0,75", which
  // has no thousands mark, stays General. "5,5 %" becomes the fraction 0.055.
  const Export exports[] = {
      {"german.csv",
       "Buchungstag;Verwendungszweck;Betrag;Saldo\r\n"
       "05.01.2020;Miete Januar;-1.250,00;3.480,55\r\n"
       "13.01.2020 09:30;Gehalt;2.500,5;5.981,05\r\n",
       {{"A2", "d \"2020-01-05T00:00:00\" dd\\.mm\\.yyyy"},
        {"B2", "s \"Miete Januar\" General"},
        {"C2", "n -1250 #,##0.00"},
        {"D2", "n 3480.55 #,##0.00"},
        {"A3", "d \"2020-01-13T09:30:00\" d\\.mm\\.yyyy hh:mm"},
        {"C3", "n 2500.5 #,##0.0"}}},
      {"french.csv",
       "date;libell\xC3\xA9;montant;taux\r\n"
       "05/01/2020;Loyer;-1 250,00 \xE2\x82\xAC;5,5 %\r\n"
       "25/01/2020;Salaire;12\xE2\x80\xAF" "500,50 \xE2\x82\xAC;12 %\r\n",
       {{"A2", "d \"2020-01-05T00:00:00\" dd\\/mm\\/yyyy"},
        {"C2", "n -1250 #,##0.00 \"\xE2\x82\xAC\""},
        {"D2", "n 0.055 0.0 %"},
        {"A3", "d \"2020-01-25T00:00:00\" d\\/mm\\/yyyy"},
        {"C3", "n 12500.5 #,##0.00 \"\xE2\x82\xAC\""},
        {"D3", "n 0.12 0 %"}}},
      {"swiss.csv",
       "Datum;Text;Betrag\r\n"
       "05.01.2020;Miete;-1'250,00\r\n"
       "06.01.2020;Zins;0,75\r\n",
       {{"A2", "d \"2020-01-05T00:00:00\" dd\\.mm\\.yyyy"},
        {"C2", "n -1250 #,##0.00"},
        {"C3", "n 0.75 General"}}},
  };
  for (const auto& e : exports) {
    SCOPED_TRACE(e.name);
    const std::string input = Input(e.name, e.text);
    const auto cells = Convert(input);
    // cells.at throws for an absent coordinate, so a cell the conversion left out fails the test
    // instead of comparing as empty.
    for (const auto& [coordinate, expected] : e.expected) EXPECT_EQ(cells.at(coordinate), expected) << coordinate;
    // All three files, each judged on its own content, are noted with the same convention.
    EXPECT_EQ(host_.told[input], "decimal comma, day-first dates");
  }
  EXPECT_EQ(host_.ErrorReports(), 0);
}

// The joined rows keep the input order: de.csv fills rows 1-2, us.csv 3-4, plain.csv 5-6 and
// de.csv again 7-8. The 22 cells are 6 + 6 + 4 + 6.
TEST_F(NumberConventionConversion, EachJoinedFileIsTypedByItsOwnConvention) {
  const std::string german = Input("de.csv", "Datum;Betrag;Satz\r\n05.01.2020;1.234,50;12,5\r\n");
  const std::string american = Input("us.csv", "Date,Amount,Rate\r\n1/5/2020,\"1,234.50\",12.5\r\n");
  // Nothing here decides the convention: "1,234" fits both decimal marks, and 3/4/2020 fits both
  // date orders.
  const std::string ambiguous = Input("plain.csv", "Amount,Date\r\n\"1,234\",3/4/2020\r\n");
  const auto cells = Join({german, american, ambiguous, german});
  EXPECT_EQ(cells.at("A2"), "d \"2020-01-05T00:00:00\" dd\\.mm\\.yyyy");
  EXPECT_EQ(cells.at("B2"), "n 1234.5 #,##0.00");
  EXPECT_EQ(cells.at("C2"), "n 12.5 General");
  // us.csv is read month-first, so 1/5/2020 is the fifth of January, the same day as the German
  // row.
  EXPECT_EQ(cells.at("A4"), "d \"2020-01-05T00:00:00\" m\\/d\\/yyyy");
  EXPECT_EQ(cells.at("B4"), "n 1234.5 #,##0.00");
  EXPECT_EQ(cells.at("C4"), "n 12.5 General");
  EXPECT_EQ(cells.at("A6"), "n 1234 #,##0");  // ambiguous: today's convention
  EXPECT_EQ(cells.at("B6"), "d \"2020-03-04T00:00:00\" m\\/d\\/yyyy");
  EXPECT_EQ(cells.at("A7"), "s \"Datum\" General");  // no row for a typing marker
  // The second German file is typed by its own convention again, after the two files between.
  EXPECT_EQ(cells.at("B8"), "n 1234.5 #,##0.00");
  EXPECT_EQ(cells.size(), 22u);
  EXPECT_EQ(host_.told[ambiguous], "decimal point, month-first dates");
}

// The file alone is ambiguous; each run pins one half of the choice and leaves the other on Auto.
TEST_F(NumberConventionConversion, TheUsersChoiceOverridesTheFile) {
  const std::string input = Input("a.csv", "\"1,234\";02/03/2020\r\n");
  host_.choice = {DecimalChoice::Comma, DateChoice::Auto};
  auto cells = Convert(input);
  // With a decimal comma, "1,234" is 1.234, and with dates on Auto it comes out day-first as 2
  // March.
  EXPECT_EQ(cells.at("A1"), "n 1.234 General");
  EXPECT_EQ(cells.at("B1"), "d \"2020-03-02T00:00:00\" dd\\/mm\\/yyyy");
  host_.choice = {DecimalChoice::Auto, DateChoice::MonthFirst};
  cells = Convert(input);
  // Back on Auto decimals, the same text is a grouped 1234, and month-first makes 02/03 the third
  // of February.
  EXPECT_EQ(cells.at("A1"), "n 1234 #,##0");
  EXPECT_EQ(cells.at("B1"), "d \"2020-02-03T00:00:00\" mm\\/dd\\/yyyy");
}

// The first row holds only the marker text and the next row holds it quoted in a cell; neither
// switches the typing.
TEST_F(NumberConventionConversion, DataThatLooksLikeATypingMarkerStaysData) {
  const std::string marker = "\x1Etyping comma day-first";
  const std::string input = Input("m.csv", marker + "\r\n\"" + marker + "\",1.5\r\n1.5,x\r\n");
  const auto cells = Convert(input);
  // The writer keeps the control character as the escape the format has for it.
  EXPECT_EQ(cells.at("A1"), "s \"_x001E_typing comma day-first\" General");
  EXPECT_EQ(cells.at("A2"), "s \"_x001E_typing comma day-first\" General");
  EXPECT_EQ(cells.at("B2"), "n 1.5 General");
  // 1.5 still reads with a decimal point after the marker-like rows, so their words did not turn
  // the file to comma typing.
  EXPECT_EQ(cells.at("A3"), "n 1.5 General");
}

}  // namespace
}  // namespace zavotrel::conversion
