// zavotrel-cli --mode to-csv: workbooks back to CSV files, as they show or in full.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli_process.hpp"
#include "support/test_support.hpp"

#ifdef ZAVOTREL_CLI
namespace zavotrel {
namespace {

using testing::ListFolder;
using testing::ReadFile;
namespace fs = std::filesystem;

using Ended = testing::CliEnded;
using Records = std::vector<std::vector<std::string>>;

// RFC 4180 records, read here again so that the writer is not checked with its own reader.
Records ParseCsv(const std::string& text, char separator = ',') {
  // Parses as a state machine. Inside quotes, a doubled quote adds one quote and a lone quote
  // closes the quotes. Outside quotes, a quote reopens them, even in the middle of a field. "any"
  // marks that the current record has content, so ",," gives {"", "", ""} while an empty line
  // gives an empty record {}.
  Records records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == separator) {
      record.push_back(field);
      field.clear();
      any = true;
    } else if (c == '\r' || c == '\n') {
      // CRLF counts as one line end. A lone CR or LF ends a record too.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any || !field.empty()) record.push_back(field);
      records.push_back(record);
      record.clear();
      field.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  // Text left after the last line end makes a final record. Text that ends in a line break adds no
  // empty record.
  if (any || !field.empty()) {
    record.push_back(field);
    records.push_back(record);
  }
  return records;
}

// Every field is quoted and its quotes doubled. For example, say "hi" becomes "say ""hi""". This
// way commas, line breaks and leading spaces all reach the program as part of the field.
std::string Quoted(const std::string& field) {
  std::string out = "\"";
  for (const char c : field) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

class ToCsvTest : public testing::CliProcessTest {
 protected:
  // Converts `csv` (written as in/NAME.csv) to a workbook and back, with `options` both ways and
  // `backOptions` on the way back; the CSV that came back.
  std::string RoundTrip(const std::string& name, const std::string& csv, const std::vector<std::string>& options = {},
                        const std::vector<std::string>& backOptions = {}) {
    // The CSV goes to in/NAME.csv and the workbook to in/NAME.xlsx. "options", such as --locale,
    // apply both ways, so the way back reads the workbook with the same convention.
    const std::string input = Input(name + ".csv", csv);
    std::vector<std::string> there = {"-q", "-o", dir_.File("in")};
    there.insert(there.end(), options.begin(), options.end());
    there.push_back(input);
    const Ended made = Run(there);
    // EXPECT rather than ASSERT, because the helper returns a value. A failed run is still
    // reported, and the file read below then shows what is missing.
    EXPECT_EQ(made.status, 0) << made.err;
    std::vector<std::string> back = {"-q", "-m", "to-csv", "-o", Out()};
    back.insert(back.end(), options.begin(), options.end());
    back.insert(back.end(), backOptions.begin(), backOptions.end());
    back.push_back(dir_.File("in/" + name + ".xlsx"));
    const Ended ended = Run(back);
    EXPECT_EQ(ended.status, 0) << ended.err;
    // The single-sheet workbook comes back as NAME.csv in Out().
    return ReadFile(Out(name + ".csv"));
  }
};

// Typed fields come back as the file wrote them: each case is a row of its own, so a failure names it.
TEST_F(ToCsvTest, TypedFieldsComeBackFieldForField) {
  const struct {
    const char* locale;
    std::vector<std::string> fields;
  } tables[] = {
      {"point",
       {"42", "-0.001", "1,234", "1,234.56", "12.50", "50%", "12.5%", "$5.00", "$1,234.56", "-$3.00", "(5.00)", "€5.00",
        "2020-01-05", "1/5/2020", "13:30", "2020-01-05 13:30", "TRUE", "FALSE", "1.5E+20", "4006381333931",
        "3.14159265358979", "100000000000", "007", "0012345678901234567", "SEPT1", "1-2", " 42", "true", "12E3",
        "=1+2", "#N/A", "Smith, J", "say \"hi\"", "line\nbreak", "日本語"}},
      {"comma",
       {"1.234,56", "12,50", "-3,25", "0,5", "3,14159", "1.234", "50%", "12,5 %", "5,00 €", "02.01.2020", "05.01.20",
        "007", "TEXT"}},
  };
  for (const auto& table : tables) {
    std::string csv;
    // Each field becomes the row "case i,<quoted field>", so a mismatch shows its case number
    // beside the field.
    for (std::size_t i = 0; i < table.fields.size(); ++i) csv += "case " + std::to_string(i) + "," + Quoted(table.fields[i]) + "\n";
    const Records back = ParseCsv(RoundTrip(table.locale, csv, {"--locale", table.locale}));
    // The row count is checked before back[i] is indexed below.
    ASSERT_EQ(back.size(), table.fields.size()) << table.locale;
    for (std::size_t i = 0; i < table.fields.size(); ++i)
      EXPECT_EQ(back[i], (std::vector<std::string>{"case " + std::to_string(i), table.fields[i]})) << table.locale;
  }
}

// The few fields that cannot come back as written, and why.
TEST_F(ToCsvTest, WhatAWorkbookCannotKeepComesBackInItsOwnForm) {
  const struct {
    const char* locale;
    const char* field;
    const char* back;
    const char* why;
  } cases[] = {
      {"comma", "1 234,56", "1.234,56", "the number format keeps that there is grouping, not which mark the file used"},
      {"point", "1'234.56", "1,234.56", "the same for the apostrophe"},
      {"point", "a\r\nb", "a\nb", "a cell holds one LF for any line break"},
  };
  for (const auto& c : cases) {
    // Each field is alone on its row and must come back as the one-field record in "back".
    const Records back = ParseCsv(RoundTrip(std::string("odd-") + c.locale, Quoted(c.field) + "\n", {"--locale", c.locale}));
    EXPECT_EQ(back, (Records{{c.back}})) << c.why;
  }
}

// Empty rows between rows stay, trailing empty fields and rows go: they are no cells.
TEST_F(ToCsvTest, RowsKeepTheirPlacesWithoutTrailingEmptyFields) {
  // Trace of the input: "a,,c" keeps its inner empty field, and the blank line keeps its row.
  // ",b,," loses its two trailing empty fields, and "x" stays. ",," has no cells and neither does
  // the last blank line, so both trailing rows vanish. Lines end in CRLF unless another line end
  // is asked for.
  EXPECT_EQ(RoundTrip("gaps", "a,,c\n\n,b,,\nx\n,,\n\n"), "a,,c\r\n\r\n,b\r\nx\r\n");
}

TEST_F(ToCsvTest, RawValuesAreWrittenInFull) {
  const std::string csv = "\"1,234.5\",50%,2020-01-05,2020-01-05 13:30,13:30,TRUE,007,$0.10,0.1\n";
  const Records back = ParseCsv(RoundTrip("raw", csv, {}, {"--values", "raw"}));
  // Raw values: grouping and currency marks are dropped, and percentages become fractions (50%
  // gives 0.5). Date and time are written as ISO text with seconds and a T between the two parts.
  // "007" stays text.
  EXPECT_EQ(back, (Records{{"1234.5", "0.5", "2020-01-05", "2020-01-05T13:30:00", "13:30:00", "TRUE", "007", "0.1", "0.1"}}));
}

class ToCsvSheetsTest : public ToCsvTest {
 protected:
  // Joined.xlsx with the sheets "a" and "b", named after the files.
  std::string Book() {
    // Two files joined into one workbook with a sheet per file, in argument order: sheet "a"
    // first, then sheet "b".
    const std::string a = Input("a.csv", "1,one\n2,two\n");
    const std::string b = Input("b.csv", "x\ny\n");
    const Ended made = Run({"-q", "-m", "many-to-one", "--sheet-per-file", "-o", dir_.File("in"), a, b});
    EXPECT_EQ(made.status, 0) << made.err;
    return dir_.File("in/Joined.xlsx");
  }
};

TEST_F(ToCsvSheetsTest, OneFilePerSheetOrTheSheetAskedForOrAllJoined) {
  const std::string book = Book();
  Ended ended = Run({"-m", "to-csv", "-o", Out(), book});
  EXPECT_EQ(ended.status, 0) << ended.err;
  // Without --sheet, each sheet becomes WORKBOOK-SHEET.csv. The files are listed on standard
  // output in sheet order.
  EXPECT_EQ(ended.out, Out("Joined-a.csv") + "\n" + Out("Joined-b.csv") + "\n");
  EXPECT_EQ(ReadFile(Out("Joined-a.csv")), "1,one\r\n2,two\r\n");
  EXPECT_EQ(ReadFile(Out("Joined-b.csv")), "x\r\ny\r\n");

  // A sheet matches by its name regardless of case, or by its position counted from 1. All three
  // choices here pick sheet "b".
  for (const char* sheet : {"b", "B", "2"}) {
    // The folder is emptied before each run so that the listing holds only that run's file.
    fs::remove_all(Out());
    fs::create_directory(Out());
    ended = Run({"-q", "-m", "to-csv", "--sheet", sheet, "-o", Out(), book});
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_EQ(ListFolder(Out()), (std::vector<std::string>{"Joined.csv"})) << sheet;
    EXPECT_EQ(ReadFile(Out("Joined.csv")), "x\r\ny\r\n") << sheet;
  }

  // The sheets are stacked in order into a single Joined.csv, which replaces the file of the
  // previous loop.
  ended = Run({"-q", "-m", "to-csv", "--join-sheets", "-o", Out(), book});
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_EQ(ReadFile(Out("Joined.csv")), "1,one\r\n2,two\r\nx\r\ny\r\n");

  // Position 3 is past the two sheets. The run ends with status 1 and the message names the sheets
  // there are.
  ended = Run({"-q", "-m", "to-csv", "--sheet", "3", "-o", Out(), book});
  EXPECT_EQ(ended.status, 1);
  EXPECT_NE(ended.err.find("has no sheet \"3\"; its sheets are \"a\", \"b\""), std::string::npos) << ended.err;
}

// Two inputs that map to one name: the second takes "name (2)", as in the other modes; a CSV
// among the inputs is reported and the rest goes on.
TEST_F(ToCsvSheetsTest, SameNamesAreNumberedAndACsvInputIsReported) {
  const std::string book = Book();
  fs::create_directories(dir_.File("in/other"));
  fs::copy_file(book, dir_.File("in/other/Joined.xlsx"));
  const std::string csv = Input("plain.csv", "1\n");
  // The inputs are two workbooks named Joined and a CSV between them, all read with --sheet 1.
  const Ended ended = Run({"-m", "to-csv", "--sheet", "1", "-o", Out(), book, csv, dir_.File("in/other/Joined.xlsx")});
  EXPECT_EQ(ended.status, 1);
  EXPECT_NE(ended.err.find(csv + "\" is not a workbook"), std::string::npos) << ended.err;
  // The CSV is skipped with status 1, but both workbooks are written. The second workbook takes
  // "Joined (2).csv", and that file holds its first sheet "a".
  EXPECT_EQ(ended.out, Out("Joined.csv") + "\n" + Out("Joined (2).csv") + "\n");
  EXPECT_EQ(ReadFile(Out("Joined (2).csv")), "1,one\r\n2,two\r\n");
}

// Several jobs write what one job writes, and name it in list order.
TEST_F(ToCsvSheetsTest, SeveralJobsWriteWhatOneJobWrites) {
  const std::string book = Book();
  std::vector<std::string> books;
  for (const char* name : {"x", "y", "z"}) {
    books.push_back(dir_.File(std::string("in/") + name + ".xlsx"));
    fs::copy_file(book, books.back());
  }
  std::string listed[2];
  for (const char* jobs : {"1", "2"}) {
    fs::remove_all(Out());
    fs::create_directory(Out());
    std::vector<std::string> args = {"-m", "to-csv", "-j", jobs, "-o", Out()};
    args.insert(args.end(), books.begin(), books.end());
    const Ended ended = Run(args);
    EXPECT_EQ(ended.status, 0) << ended.err;
    // "1" maps to slot 0 and "2" to slot 1, so the two listings can be compared afterwards.
    listed[jobs[0] - '1'] = ended.out;
    EXPECT_EQ(ReadFile(Out("z-b.csv")), "x\r\ny\r\n") << jobs;
  }
  EXPECT_EQ(listed[1], listed[0]);
  // Out() is emptied before each run, so this listing shows the two-job run alone: one file per
  // sheet of each workbook.
  EXPECT_EQ(ListFolder(Out()), (std::vector<std::string>{"x-a.csv", "x-b.csv", "y-a.csv", "y-b.csv", "z-a.csv", "z-b.csv"}));
}

TEST_F(ToCsvTest, SeparatorLineEndAndEncodingOfTheWrittenFiles) {
  const std::string back = RoundTrip("dialect", "café,\"a;b\",1.5\n", {},
                                     {"--separator", ";", "--line-ending", "lf", "--encoding", "windows-1252"});
  // "a;b" is quoted because it contains the chosen separator, while "1.5" is not quoted. "é"
  // becomes the single byte E9, and lines end in LF only.
  EXPECT_EQ(back, "caf\xE9;\"a;b\";1.5\n");
  const std::string bom = RoundTrip("bom", "x\n", {}, {"--encoding", "utf-8-bom"});
  // UTF-8 text behind its byte order mark, with the default CRLF line end.
  EXPECT_EQ(bom, "\xEF\xBB\xBFx\r\n");
}

TEST_F(ToCsvTest, ACellTheCodePageCannotHoldIsNamedAndNothingIsWritten) {
  const std::string csv = Input("wide.csv", "a,b\nc,日本\n");
  ASSERT_EQ(Run({"-q", "-o", dir_.File("in"), csv}).status, 0);
  // The cell B2 holds characters outside ISO-8859-1, so the whole file is refused rather than
  // written in part.
  const Ended ended = Run({"-m", "to-csv", "--encoding", "ISO-8859-1", "-o", Out(), dir_.File("in/wide.xlsx")});
  EXPECT_EQ(ended.status, 1);
  EXPECT_NE(ended.err.find("the cell Sheet1!B2 of"), std::string::npos) << ended.err;
  EXPECT_NE(ended.err.find("that ISO-8859-1 cannot hold"), std::string::npos) << ended.err;
  EXPECT_EQ(ListFolder(Out()), std::vector<std::string>{});
}

TEST_F(ToCsvTest, AWorkbookFromStandardInputToStandardOutput) {
  const std::string csv = Input("piped.csv", "1,2\n");
  ASSERT_EQ(Run({"-q", "-o", dir_.File("in"), csv}).status, 0);
  // The second argument of Run is the workbook that standard input reads here. Both "-" arguments,
  // for input and output, take the standard streams.
  const Ended ended = Run({"-q", "-m", "to-csv", "-o", "-", "-"}, dir_.File("in/piped.xlsx"));
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_EQ(ended.out, "1,2\r\n");
}

TEST_F(ToCsvTest, OptionsOfTheWayBackNeedItsMode) {
  const std::string csv = Input("x.csv", "1\n");
  // Each option of the way back is given without -m to-csv. Each must be a usage error with status
  // 2, and the message names the missing mode.
  for (const std::vector<std::string>& options : {std::vector<std::string>{"--values", "raw"}, {"--join-sheets"},
                                                  {"--sheet", "1"}, {"--line-ending", "lf"}}) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-o", Out(), csv});
    const Ended ended = Run(args);
    EXPECT_EQ(ended.status, 2) << options[0];
    EXPECT_NE(ended.err.find("needs --mode to-csv"), std::string::npos) << ended.err;
  }
}

}  // namespace
}  // namespace zavotrel
#endif
