// The workbook options of zavotrel-cli, read back with openpyxl: sheet per file, header row,
// fitted widths, text columns, workbooks as input, and their usage errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "cli/cli_process.hpp"
#include "support/test_support.hpp"

#ifdef ZAVOTREL_CLI
namespace zavotrel {
namespace {

using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class WorkbookOptionsTest : public testing::CliProcessTest {
 protected:
  // Runs the command line without a terminal; the exit status, standard error in `err_`.
  int Run(const std::vector<std::string>& args) {
    const testing::CliEnded ended = CliProcessTest::Run(args);
    err_ = ended.err;
    return ended.status;
  }

  // What openpyxl makes of the workbook's look and cells (tests/tools/dump_look.py).
  // From sheet `firstSheet` on: the ones before it are not read. With `storedValues`, formula
  // cells show the value stored with them.
  static std::string Look(const std::string& xlsx, int firstSheet = 1, bool storedValues = false) {
    const std::string command = std::string(ZAVOTREL_PYTHON3) + " " +
                                Quote(std::string(ZAVOTREL_TOOLS_DIR) + "/dump_look.py") + " " +
                                Quote(xlsx) + " " + std::to_string(firstSheet) + (storedValues ? " values" : "") + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), n);
    pclose(pipe);
    return output;
  }

  std::string err_;
};

TEST_F(WorkbookOptionsTest, HeaderRowIsBoldFrozenAndFilteredAndWidthsFitTheTexts) {
  const std::string csv = Input("people.csv", "name,born,code\nAnna Maria,2020-01-05,007\n日本,1999-12-31,12\n");
  ASSERT_EQ(Run({"--header", "--fit-widths", "--text-columns", "code", "-o", Out(), csv}), 0) << err_;
  EXPECT_EQ(Look(Out("people.xlsx")),
            "sheet Sheet1 freeze=A2 filter=A1:C3\n"
            "width A 10.7109375\n"   // "Anna Maria": 10
            "width B 10.7109375\n"   // "2020-01-05": 10
            "width C 4.7109375\n"    // "code": 4
            "A1 s \"name\" General bold\n"
            "B1 s \"born\" General bold\n"
            "C1 s \"code\" @ bold\n"
            "A2 s \"Anna Maria\" General\n"
            "B2 d \"2020-01-05 00:00:00\" yyyy-mm-dd\n"
            "C2 s \"007\" @\n"
            "A3 s \"日本\" General\n"
            "B3 d \"1999-12-31 00:00:00\" yyyy-mm-dd\n"
            "C3 s \"12\" @\n");
}

TEST_F(WorkbookOptionsTest, TextColumnsByLetterAndNumberKeepFieldsAsWritten) {
  const std::string csv = Input("t.csv", "1,2,3,4\n0012,1e5,=1+2,50%\n");
  ASSERT_EQ(Run({"--text-columns", "A, 3-4", "-o", Out(), csv}), 0) << err_;
  EXPECT_EQ(Look(Out("t.xlsx")),
            "sheet Sheet1 freeze=None filter=None\n"
            "A1 s \"1\" @\nB1 n 2 General\nC1 s \"3\" @\nD1 s \"4\" @\n"
            "A2 s \"0012\" @\nB2 n 100000 0e-0\nC2 s \"=1+2\" @\nD2 s \"50%\" @\n");
}

// What becomes a value, read back by an independent reader: each with the format that shows it
// as written; what no format shows so stays text.
TEST_F(WorkbookOptionsTest, FieldsBecomeValuesOnlyWithAFormatThatShowsThemAsWritten) {
  const std::string csv = Input("eu.csv",
                                "Datum;Betrag;Anteil;Preis;Code;Wahr\n"
                                "02.01.20;1.234,56-;5,5\xE2\x80\xAF%;\xE2\x82\xAC 12,50;4012345678901;TRUE\n"
                                "31.12.99;+12,50;12E3;1\xC2\xA0" "234,56\xC2\xA0\xE2\x82\xAC; 42;true\n");
  ASSERT_EQ(Run({"-o", Out(), csv}), 0) << err_;
  EXPECT_EQ(Look(Out("eu.xlsx")),
            "sheet Sheet1 freeze=None filter=None\n"
            "A1 s \"Datum\" General\nB1 s \"Betrag\" General\nC1 s \"Anteil\" General\nD1 s \"Preis\" General\n"
            "E1 s \"Code\" General\nF1 s \"Wahr\" General\n"
            "A2 d \"2020-01-02 00:00:00\" dd\\.mm\\.yy\nB2 n -1234.56 #,##0.00;#,##0.00-\n"
            "C2 n 0.055 0.0\"\xE2\x80\xAF\"%\nD2 n 12.5 \"\xE2\x82\xAC \"#,##0.00\nE2 n 4012345678901 0\nF2 b true General\n"
            "A3 d \"1999-12-31 00:00:00\" d\\.m\\.yy\nB3 n 12.5 \"+\"0.00;-0.00\nC3 s \"12E3\" General\n"
            "D3 n 1234.56 #,##0.00\"\xC2\xA0\xE2\x82\xAC\"\nE3 s \" 42\" General\nF3 s \"true\" General\n");
}

TEST_F(WorkbookOptionsTest, EveryFieldAsTextKeepsWhatWouldBeTyped) {
  const std::string csv = Input("t.csv", "1,TRUE,2020-01-05\n");
  ASSERT_EQ(Run({"--text-columns", "all", "-o", Out(), csv}), 0) << err_;
  EXPECT_EQ(Look(Out("t.xlsx")),
            "sheet Sheet1 freeze=None filter=None\n"
            "A1 s \"1\" @\nB1 s \"TRUE\" @\nC1 s \"2020-01-05\" @\n");
}

// A file in a code page other than UTF-8 is read in it; a guess is named with the file at the
// end, and the user's --encoding and --separator are taken over what the file suggests.
TEST_F(WorkbookOptionsTest, EncodingAndSeparatorAreFoundOrTakenFromTheUser) {
  const std::string polish = testing::EncodeUtf8As(
      "Miasto;Kwota\n\xC5\x81\xC3\xB3" "d\xC5\xBA;12,50\nKrak\xC3\xB3w;3,5\nGda\xC5\x84sk;7\n"
      "Zielona G\xC3\xB3ra;1\n\xC5\x9Awi\xC4\x99tokrzyskie;2\n\xC5\xBB\xC3\xB3\xC5\x82te;3\n",
      "WINDOWS-1250");
  const std::string guessed = Input("pl.csv", polish);
  ASSERT_EQ(Run({"-v", "-o", Out(), guessed}), 0) << err_;
  EXPECT_NE(err_.find("pl.csv: read as Windows-1250 (a guess)"), std::string::npos) << err_;
  EXPECT_NE(err_.find("Done.\n" + guessed + ": read as Windows-1250, a guess"), std::string::npos) << err_;
  EXPECT_NE(Look(Out("pl.xlsx")).find("A2 s \"\xC5\x81\xC3\xB3" "d\xC5\xBA\" General\nB2 n 12.5 0.00\n"),
            std::string::npos);

  // KOI8-R named by the user, and a semicolon where the sniffer would see commas: no guess.
  const std::string named = Input("ru.csv", testing::EncodeUtf8As("\xD0\x90,\xD0\x91;2,5\n", "KOI8-R"));
  ASSERT_EQ(Run({"--encoding", "koi8-r", "--separator", "semicolon", "-o", Out(), named}), 0) << err_;
  EXPECT_EQ(err_.find("a guess"), std::string::npos) << err_;
  EXPECT_EQ(Look(Out("ru.xlsx")), "sheet Sheet1 freeze=None filter=None\nA1 s \"\xD0\x90,\xD0\x91\" General\nB1 n 2.5 General\n");
}

TEST_F(WorkbookOptionsTest, UsageErrorsExitWithTwoBeforeAnythingIsWritten) {
  const std::string csv = Input("u.csv", "id,name\n1,a\n");
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const std::vector<Case> cases{
      {{"--header", "--text-columns", "missing", "-o", Out(), csv}, "no column is headed \"missing\""},
      {{"--text-columns", "name", "-o", Out(), csv}, "need --header"},
      {{"--text-columns", "C:A", "-o", Out(), csv}, "runs backwards"},
      {{"--text-columns", "XFE", "-o", Out(), csv}, "names no column"},
      {{"--text-columns", "A,,B", "-o", Out(), csv}, "empty item"},
      {{"--sheet-per-file", "-o", Out(), csv}, "needs --mode many-to-one"},
      {{"--encoding", "no-such-code-page", "-o", Out(), csv}, "\"no-such-code-page\" is no encoding"},
      {{"--separator", "ab", "-o", Out(), csv}, "\"ab\" is no separator"},
      {{"--separator", "\"", "-o", Out(), csv}, "is no separator"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.said;
    EXPECT_NE(err_.find(c.said), std::string::npos) << err_;
  }
  EXPECT_TRUE(testing::ListFolder(Out()).empty());
}

TEST_F(WorkbookOptionsTest, SheetPerFileNamesSheetsAfterTheFilesInListOrder) {
  fs::create_directory(dir_.Path() / "in/b");
  const std::string first = Input("a[1]:x.csv", "one\n");
  const std::string second = Input("b/A[1]_x.txt", "two;2\n");     // the same name, letter case aside
  const std::string third = Input("broken.csv", std::string("x\0y\n", 4));  // not text: reported
  const std::string fourth = Input("a very long name that goes on and on.csv", "x\n");
  const std::string fifth = Input("semi.csv", "sep=;\nh1;h2\n3;4\n");
  const int status = Run({"-m", "many-to-one", "--sheet-per-file", "--header", "-o", Out(), first, second, third, fourth, fifth});
  EXPECT_EQ(status, 1) << err_;  // the broken file was reported
  // Told as the file's problem, and named again in the summary.
  const std::string notText = third + ": not a text file (it contains NUL bytes)";
  EXPECT_NE(err_.find(notText + "\n\nOnly text files"), std::string::npos) << err_;
  EXPECT_EQ(err_.find("Application Error"), std::string::npos) << err_;
  EXPECT_NE(err_.find("Done.\n1 file could not be converted:\n" + notText + "\n"), std::string::npos) << err_;
  // Sheets of their own are no rows that went on past a sheet: nothing to say about them.
  EXPECT_EQ(err_.find("more rows than one sheet"), std::string::npos) << err_;
  EXPECT_EQ(Look(Out("Joined.xlsx")),
            "sheet a_1__x freeze=A2 filter=A1:A1\nA1 s \"one\" General bold\n"
            "sheet A_1__x (2) freeze=A2 filter=A1:B1\nA1 s \"two\" General bold\nB1 n 2 General bold\n"
            "sheet a very long name that goes on a freeze=A2 filter=A1:A1\nA1 s \"x\" General bold\n"
            "sheet semi freeze=A2 filter=A1:B2\nA1 s \"h1\" General bold\nB1 s \"h2\" General bold\n"
            "A2 n 3 General\nB2 n 4 General\n");
}

TEST_F(WorkbookOptionsTest, JoinedFilesKeepTheFirstHeaderOnceAndNameTheFilesThatDiffer) {
  const std::vector<std::string> inputs = {
      Input("a.csv", "id,name\n1,a\n"),
      Input("b.csv", "sep=;\nid;name\n2;b\n"),        // the same header in another dialect: left out
      Input("c.csv", "ID,name\n3,c\n"),                // another header: kept, and named
      Input("d.csv", "id;name\n1.234,56;d\n"),         // read with a typing marker before the header
      Input("e.csv", "id,name\n"),                      // only the header: adds nothing
      Input("f.csv", "id,name,extra\n4,f,x\n"),
  };
  const std::string joined =
      "sheet Sheet1 freeze=A2 filter=A1:C8\n"
      "A1 s \"id\" General bold\nB1 s \"name\" General bold\n"
      "A2 n 1 General\nB2 s \"a\" General\n"
      "A3 n 2 General\nB3 s \"b\" General\n"
      "A4 s \"ID\" General\nB4 s \"name\" General\n"
      "A5 n 3 General\nB5 s \"c\" General\n"
      "A6 n 1234.56 #,##0.00\nB6 s \"d\" General\n"
      "A7 s \"id\" General\nB7 s \"name\" General\nC7 s \"extra\" General\n"
      "A8 n 4 General\nB8 s \"f\" General\nC8 s \"x\" General\n";
  std::string firstErr;
  for (const char* jobs : {"1", "2"}) {
    std::vector<std::string> args = {"-m", "many-to-one", "--header", "-j", jobs, "-o", Out()};
    args.insert(args.end(), inputs.begin(), inputs.end());
    ASSERT_EQ(Run(args), 0) << err_;
    EXPECT_EQ(Look(Out("Joined.xlsx")), joined) << "-j " << jobs;
    for (const std::string& kept : {inputs[2], inputs[5]})
      EXPECT_NE(err_.find(kept + ": its first row differs from the header of " + inputs[0] + " and was kept as data."),
                std::string::npos)
          << err_;
    EXPECT_EQ(err_.find("b.csv:"), std::string::npos) << err_;
    if (firstErr.empty()) firstErr = err_;
    EXPECT_EQ(err_, firstErr) << "-j " << jobs;
  }

  // Without the header option every first row stays, as before.
  std::vector<std::string> args = {"-m", "many-to-one", "-o", Out(), inputs[0], inputs[1]};
  ASSERT_EQ(Run(args), 0) << err_;
  EXPECT_EQ(Look(Out("Joined.xlsx")),
            "sheet Sheet1 freeze=None filter=None\n"
            "A1 s \"id\" General\nB1 s \"name\" General\nA2 n 1 General\nB2 s \"a\" General\n"
            "A3 s \"id\" General\nB3 s \"name\" General\nA4 n 2 General\nB4 s \"b\" General\n");
}

TEST_F(WorkbookOptionsTest, SplitByRowsAndBlocksRepeatsTheHeaderInEveryPiece) {
  const std::string csv = Input("s.csv", "h1,h2,h3\n1,2,3\n4,5,6\n7,8,9\n");
  ASSERT_EQ(Run({"--header", "--split", "rows=2", "-o", Out(), csv}), 0) << err_;
  EXPECT_EQ(testing::ListFolder(Out()), (std::vector<std::string>{"s-0001.xlsx", "s-0002.xlsx"}));
  EXPECT_EQ(Look(Out("s-0002.xlsx")),
            "sheet Sheet1 freeze=A2 filter=A1:C2\n"
            "A1 s \"h1\" General bold\nB1 s \"h2\" General bold\nC1 s \"h3\" General bold\n"
            "A2 n 7 General\nB2 n 8 General\nC2 n 9 General\n");
  for (const auto& name : testing::ListFolder(Out())) fs::remove(Out(name));

  ASSERT_EQ(Run({"--header", "--split", "blocks=2x2", "-o", Out(), csv}), 0) << err_;
  EXPECT_EQ(testing::ListFolder(Out()).size(), 4u);
  EXPECT_EQ(Look(Out("s-0001.xlsx")),
            "sheet Sheet1 freeze=A2 filter=A1:B3\n"
            "A1 s \"h1\" General bold\nB1 s \"h2\" General bold\n"
            "A2 n 1 General\nB2 n 2 General\nA3 n 4 General\nB3 n 5 General\n");
  EXPECT_EQ(Look(Out("s-0004.xlsx")),
            "sheet Sheet1 freeze=A2 filter=A1:A2\nA1 s \"h3\" General bold\nA2 n 9 General\n");
}

TEST_F(WorkbookOptionsTest, RowsPastOneSheetContinueUnderTheHeaderAgain) {
  // The header and 1,048,575 data rows fill Sheet1; "2" and "3" go on.
  std::string lines = "h\n";
  lines.reserve(2 * 1048580);
  for (int i = 0; i < 1048575; ++i) lines += "1\n";
  lines += "2\n3\n";
  const std::string csv = Input("big.csv", lines);
  const std::string continued =
      "sheet Sheet2 freeze=A2 filter=A1:A3\nA1 s \"h\" General bold\nA2 n 2 General\nA3 n 3 General\n";
  ASSERT_EQ(Run({"--header", "-o", Out(), csv}), 0) << err_;
  EXPECT_EQ(Look(Out("big.xlsx"), 2), continued);

  // Split, the continuation sheet gives pieces of its own, each under the header.
  fs::remove(Out("big.xlsx"));
  ASSERT_EQ(Run({"--header", "--split", "rows=1048575", "-o", Out(), csv}), 0) << err_;
  EXPECT_EQ(testing::ListFolder(Out()), (std::vector<std::string>{"big-0001.xlsx", "big-0002.xlsx"}));
  EXPECT_EQ(Look(Out("big-0002.xlsx")),
            "sheet Sheet1 freeze=A2 filter=A1:A3\nA1 s \"h\" General bold\nA2 n 2 General\nA3 n 3 General\n");
}

TEST_F(WorkbookOptionsTest, FormulasOfAWorkbookKeepTheirTextAndStoredValueAndMoveWithTheirPiece) {
  const std::string book = dir_.File("in/book.xlsx");
  ASSERT_EQ(testing::RunPythonTool("write_sample_xlsx.py", {book, "formulas"}), 0);

  // Taken over sheet by sheet: the formulas as they were, stored values where there were any.
  ASSERT_EQ(Run({"-m", "many-to-one", "--sheet-per-file", "-o", Out(), book}), 0) << err_;
  EXPECT_EQ(Look(Out("Joined.xlsx")),
            "sheet book freeze=None filter=None\n"
            "A1 s \"n\" General\nB1 s \"f\" General\n"
            "A2 n 1 General\nB2 f \"=A2*2\" General\n"
            "A3 n 2 General\nB3 f \"=SUM($A$2:A3)\" General\n"
            "A4 n 3 General\nB4 f \"=A2&\\\"!\\\"\" General\n"
            "A5 n 4 General\nB5 f \"=A4+A1\" General\n");
  EXPECT_EQ(Look(Out("Joined.xlsx"), 1, true),
            "sheet book freeze=None filter=None\n"
            "A1 s \"n\" General\nB1 s \"f\" General\n"
            "A2 n 1 General\nB2 n 2 General\nA3 n 2 General\n"
            "A4 n 3 General\nB4 s \"1!\" General\nA5 n 4 General\n");

  // Each data row under the header in a piece of its own: relative references move up with it,
  // absolute ones stay, and one pushed off the top becomes #REF!.
  ASSERT_EQ(Run({"--header", "--split", "rows=1", "-o", Out(), book}), 0) << err_;
  const struct {
    const char* piece;
    const char* formula;
    const char* stored;
  } pieces[] = {
      {"book-0001.xlsx", "A2 n 1 General\nB2 f \"=A2*2\" General\n", "A2 n 1 General\nB2 n 2 General\n"},
      {"book-0002.xlsx", "A2 n 2 General\nB2 f \"=SUM($A$2:A2)\" General\n", "A2 n 2 General\n"},
      {"book-0003.xlsx", "A2 n 3 General\nB2 f \"=#REF!&\\\"!\\\"\" General\n", "A2 n 3 General\nB2 s \"1!\" General\n"},
      {"book-0004.xlsx", "A2 n 4 General\nB2 f \"=A1+#REF!\" General\n", "A2 n 4 General\n"},
  };
  const std::string header = "sheet Sheet1 freeze=A2 filter=A1:B2\nA1 s \"n\" General bold\nB1 s \"f\" General bold\n";
  for (const auto& piece : pieces) {
    EXPECT_EQ(Look(Out(piece.piece)), header + piece.formula) << piece.piece;
    EXPECT_EQ(Look(Out(piece.piece), 1, true), header + piece.stored) << piece.piece;
  }
}

TEST_F(WorkbookOptionsTest, AWorkbookSplitsIntoTheSamePiecesAsTheTextItCameFrom) {
  const std::string csv = Input("w.csv", "a,b\n1,2\n3,4\n");
  ASSERT_EQ(Run({"-o", Out(), csv}), 0) << err_;
  fs::rename(Out("w.xlsx"), dir_.File("in/book.xlsx"));
  ASSERT_EQ(Run({"--split", "rows=1", "-o", Out(), csv}), 0) << err_;
  ASSERT_EQ(Run({"--split", "rows=1", "-o", Out(), dir_.File("in/book.xlsx")}), 0) << err_;
  for (const char* n : {"0001", "0002", "0003"})
    EXPECT_EQ(Look(Out(std::string("book-") + n + ".xlsx")), Look(Out(std::string("w-") + n + ".xlsx"))) << n;

  // Where text is converted, a workbook is reported and the rest of the run goes on.
  EXPECT_EQ(Run({"-o", Out(), dir_.File("in/book.xlsx"), csv}), 1);
  EXPECT_NE(err_.find("is already a workbook"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(Out("book.xlsx")));
  EXPECT_TRUE(fs::exists(Out("w.xlsx")));
}

}  // namespace
}  // namespace zavotrel
#endif
