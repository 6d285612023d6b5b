// CSV as other projects' test suites and real exporters write it, converted by zavotrel-cli and
// read back by openpyxl: each file's grid must come out exactly, alone and joined with others.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cli/cli_process.hpp"
#include "support/test_support.hpp"

#ifdef ZAVOTREL_CLI
namespace zavotrel {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

// A row of expected cells, left to right from column A; "" is no cell, "num:x" the number x.
using Grid = std::vector<std::vector<std::string>>;

// Names columns in bijective base 26, where there is no zero digit. Index 0 gives n = 1, which
// gives "A". Index 25 gives n = 26, which gives "Z". Index 26 gives n = 27: (27 - 1) % 26 = 0 puts
// "A" last, then n = 26 / 26 = 1 puts another "A" in front, which gives "AA".
std::string ColumnName(std::size_t index) {
  std::string name;
  for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  return name;
}

// The text as the dump tool writes it: JSON with only quotes, backslashes and controls escaped.
std::string Json(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': json += "\\\""; break;
      case '\\': json += "\\\\"; break;
      case '\n': json += "\\n"; break;
      case '\r': json += "\\r"; break;
      case '\t': json += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          json += escaped;
        } else {
          json += c;
        }
    }
  }
  return json + "\"";
}

// "A1=<value>" for every cell of `grid` placed from row `firstRow` on.
std::vector<std::string> Expected(const Grid& grid, std::size_t firstRow = 1) {
  std::vector<std::string> cells;
  for (std::size_t r = 0; r < grid.size(); ++r) {
    for (std::size_t c = 0; c < grid[r].size(); ++c) {
      const std::string& value = grid[r][c];
      // An empty expectation stands for no cell at all, so nothing is listed for it, just as the
      // dump lists no empty cell.
      if (value.empty()) continue;
      // A "num:" prefix expects the bare number, and anything else expects the JSON string. For
      // example, the grid {{"a", "num:1"}} with firstRow 3 gives "A3=\"a\"" and "B3=1".
      cells.push_back(ColumnName(c) + std::to_string(firstRow + r) + "=" +
                      (value.rfind("num:", 0) == 0 ? value.substr(4) : Json(value)));
    }
  }
  return cells;
}

// The cells come in the order the reader yields them and are compared element by element with the
// row-major list from Expected, so that order is part of what the tests check.
std::vector<std::string> Cells(const std::string& xlsx) {
  std::vector<std::string> out;
  for (const auto& cell : testing::ReadWithOpenpyxl(xlsx)) out.push_back(cell.coordinate + "=" + cell.value);
  return out;
}

std::string Utf16LittleEndian(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

struct ConformanceCase {
  const char* name;
  std::string bytes;
  // An empty inner vector is a blank record that still takes up a row number, both alone and in
  // the join.
  Grid grid;  // every record a row, blank ones included
};

// Expectations after csv-spectrum, CPython's csv tests, Go's encoding/csv table and PapaParse's
// cases, where those agree with a spreadsheet's reading (blank lines keep their rows, numbers
// and leading zeros as typed), and the exports we meet in the wild.
const std::vector<ConformanceCase>& Cases() {
  // Built once on the first call and shared afterwards, so both loops of the join test walk the
  // cases in the same order. That order is the order the files are passed on the command line.
  static const std::vector<ConformanceCase> cases = {
      {"simple", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"num:1", "num:2", "num:3"}}},
      {"simple_crlf", "a,b,c\r\n1,2,3\r\n", {{"a", "b", "c"}, {"num:1", "num:2", "num:3"}}},
      {"no_final_line_end", "a,b,c", {{"a", "b", "c"}}},
      {"comma_in_quotes", "first,zip\nJohn,\"Anytown, WW\",08123\n",
       {{"first", "zip"}, {"John", "Anytown, WW", "08123"}}},
      {"empty_fields", "a,b,c\r\n1,\"\",\"\"\r\n2,3,4\r\n", {{"a", "b", "c"}, {"num:1"}, {"num:2", "num:3", "num:4"}}},
      {"escaped_quotes", "a,b\n1,\"ha \"\"ha\"\" ha\"\n3,4\n", {{"a", "b"}, {"num:1", "ha \"ha\" ha"}, {"num:3", "num:4"}}},
      {"json_in_a_field", "key,val\n1,\"{\"\"type\"\": \"\"Point\"\"}\"\n",
       {{"key", "val"}, {"num:1", "{\"type\": \"Point\"}"}}},
      {"newlines", "a,b\n\"Once upon \na time\",5\n", {{"a", "b"}, {"Once upon \na time", "num:5"}}},
      {"newlines_crlf", "a,b\r\n\"Once upon \r\na time\",5\r\n", {{"a", "b"}, {"Once upon \na time", "num:5"}}},
      {"quotes_and_newlines", "a,b\n1,\"ha \n\"\"ha\"\" \nha\"\n", {{"a", "b"}, {"num:1", "ha \n\"ha\" \nha"}}},
      {"lone_cr_in_quotes", "\"x\ry\",z\r", {{"x\ny", "z"}}},
      {"utf8", "a,b\n4,\xCA\xA4\n", {{"a", "b"}, {"num:4", "\xCA\xA4"}}},
      {"rfc4180_sample", "#field1,field2\n\"aaa\",\"bb\nb\"\n\"a,a\",\"b\"\"bb\"\nzzz,yyy",
       {{"#field1", "field2"}, {"aaa", "bb\nb"}, {"a,a", "b\"bb"}, {"zzz", "yyy"}}},
      {"blank_lines_keep_rows", "a,b\n\nc,d\n", {{"a", "b"}, {}, {"c", "d"}}},
      {"spaces_kept", " a,  b,x \n", {{" a", "  b", "x "}}},
      {"trailing_separator", "a,b,c,\n", {{"a", "b", "c"}}},
      {"quote_inside_unquoted_field", "A,B \"B\",C\n", {{"A", "B \"B\"", "C"}}},
      {"text_after_closing_quote", "\"ab\"c,d\n2,\"x\"y\n", {{"\"ab\"c", "d"}, {"num:2", "\"x\"y"}}},
      {"even_quotes", "\"\"\"\"\"\"\"\"\n", {{"\"\"\""}}},
      {"unclosed_quote_runs_to_the_end", "a,\"b,c\nd,e", {{"a", "b,c\nd,e"}}},
      {"unclosed_quote_adds_nothing", "x\n\"last", {{"x"}, {"last"}}},
      {"semicolon_with_quoted_commas", "1;\"Smith, John\";Berlin\n2;\"Doe, Jane\";K\xC3\xB6ln\n",
       {{"num:1", "Smith, John", "Berlin"}, {"num:2", "Doe, Jane", "K\xC3\xB6ln"}}},
      {"pipes", "one|two,two|three\n", {{"one", "two,two", "three"}}},
      {"tabs_with_commas", "name\tcity\nSmith, J\tBonn, DE\nLee, K\tRome, IT\n",
       {{"name", "city"}, {"Smith, J", "Bonn, DE"}, {"Lee, K", "Rome, IT"}}},
      {"sep_line", "sep=;\r\nid;name\r\n1;a,b\r\n", {{"id", "name"}, {"num:1", "a,b"}}},
      // Lines above the table stay rows; only the table's lines decide the separator.
      {"preamble", "Statement, January\r\nAccount: 12345\r\n\r\nday;amount\r\n2;-3,5\r\n3;7\r\n4;1,25\r\n",
       {{"Statement, January"}, {"Account: 12345"}, {}, {"day", "amount"}, {"num:2", "num:-3.5"}, {"num:3", "num:7"},
        {"num:4", "num:1.25"}}},
      {"comment_lines", "# a, b, c\nx;y\n# d, e, f\n1;2\n", {{"# a, b, c"}, {"x", "y"}, {"# d, e, f"}, {"num:1", "num:2"}}},
      {"tab_padding", "id,\tname\n1,\tAnn\n", {{"id", "\tname"}, {"num:1", "\tAnn"}}},
      {"utf16_with_mark", Utf16LittleEndian(u"id\tname\r\n7\tZo\u00EB\r\n"), {{"id", "name"}, {"num:7", "Zo\xC3\xAB"}}},
      {"windows_1252", "name;note\nCaf\xE9;\x80uro\n", {{"name", "note"}, {"Caf\xC3\xA9", "\xE2\x82\xACuro"}}},
      {"delete_and_tab_kept", "a\x7F" "b,\"x\ty\"\n", {{"a\x7F" "b", "x\ty"}}},
      {"data_that_looks_like_more", "=1+2,007,1234567890123456789,SEPT1,1-2\n",
       {{"=1+2", "007", "1234567890123456789", "SEPT1", "1-2"}}},
  };
  return cases;
}

class CsvConformance : public testing::CliProcessTest {
 protected:
  // The base SetUp runs first, then "joined" is created. The interrupt test calls fs::is_empty on
  // this folder, and that call throws if the folder does not exist.
  void SetUp() override {
    CliProcessTest::SetUp();
    fs::create_directory(dir_.Path() / "joined");
  }

  // Runs zavotrel-cli; gives its exit status.
  int Run(const std::vector<std::string>& args) { return CliProcessTest::Run(args).status; }
  // Reads the file "stderr" in the test folder. Its text goes into failure messages and is
  // searched for the expected error in the join test.
  std::string Errors() const { return testing::ReadFile(dir_.File("stderr")); }
};

TEST_F(CsvConformance, EachFileAloneAndAllJoinedGiveTheirGridsExactly) {
  std::vector<std::string> inputs;
  for (const auto& c : Cases()) {
    inputs.push_back(dir_.File("in/" + std::string(c.name) + ".csv"));
    WriteFile(inputs.back(), c.bytes);
  }
  // Two runs over the same inputs: one workbook per file into out, and all files stacked into
  // joined/Joined.xlsx.
  std::vector<std::string> alone = {"-o", dir_.File("out")};
  alone.insert(alone.end(), inputs.begin(), inputs.end());
  ASSERT_EQ(Run(alone), 0) << Errors();
  std::vector<std::string> joined = {"-m", "many-to-one", "-o", dir_.File("joined")};
  joined.insert(joined.end(), inputs.begin(), inputs.end());
  ASSERT_EQ(Run(joined), 0) << Errors();

  std::vector<std::string> stacked;
  // Each case is placed from the row after the previous case and advances by its record count,
  // blank rows included. For example, "simple" takes rows 1 and 2, "simple_crlf" rows 3 and 4, and
  // "no_final_line_end" row 5.
  std::size_t row = 1;
  for (const auto& c : Cases()) {
    const auto expected = Expected(c.grid);
    EXPECT_EQ(Cells(dir_.File("out/" + std::string(c.name) + ".xlsx")), expected) << c.name;
    const auto placed = Expected(c.grid, row);
    stacked.insert(stacked.end(), placed.begin(), placed.end());
    row += c.grid.size();
  }
  const auto joinedCells = Cells(dir_.File("joined/Joined.xlsx"));
  // The counts are compared without stopping so that a difference is reported. The loop then
  // covers only the shorter list and stops at the first mismatch, because after one shifted row
  // every later cell would differ too.
  EXPECT_EQ(joinedCells.size(), stacked.size());
  for (std::size_t i = 0; i < std::min(joinedCells.size(), stacked.size()); ++i)
    ASSERT_EQ(joinedCells[i], stacked[i]) << "cell " << i << " of the join";
}

TEST_F(CsvConformance, AFileThatCannotBeJoinedIsReportedAndTheOthersStillJoin) {
  const std::string good = dir_.File("in/good.csv"), wide = dir_.File("in/wide.csv"), after = dir_.File("in/after.csv");
  WriteFile(good, "a;b\n");
  WriteFile(wide, "x\n" + std::string(16384, ',') + "\n");
  WriteFile(after, "\"c,d\",e\n");
  EXPECT_EQ(Run({"-m", "many-to-one", "-o", dir_.File("joined"), good, wide, after}), 1);
  EXPECT_NE(Errors().find(wide + ", line 2: the row has more than 16,384 fields"), std::string::npos) << Errors();
  // The wide file adds nothing to the join, not even its first line "x". "good" is split on ';'
  // and "after" keeps its quoted comma, filling rows 1 and 2.
  EXPECT_EQ(Cells(dir_.File("joined/Joined.xlsx")), Expected({{"a", "b"}, {"c,d", "e"}}));
}

TEST_F(CsvConformance, APipeWithNoWriterYetIsWaitedOnAndAnInterruptEndsTheWait) {
  const std::string pipe = dir_.File("in/pipe.csv");
  // Opening the FIFO blocks until both a reader and a writer have it open. Here the writer thread
  // stays blocked in WriteFile until the program opens the pipe for reading.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // With a writer, the pipe's content is converted like a file's.
  std::thread writer([&] { WriteFile(pipe, "1;2\n"); });
  EXPECT_EQ(Run({"-o", dir_.File("out"), pipe}), 0) << Errors();
  writer.join();
  EXPECT_EQ(Cells(dir_.File("out/pipe.xlsx")), Expected({{"num:1", "num:2"}}));

  // Without one, the first Ctrl+C ends the wait.
  const pid_t pid = Start({"-o", dir_.File("joined"), pipe});
  // Fixed delay for the process to reach its blocking open before the signal.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(pid, SIGINT);
  int status = 0;
  bool ended = false;
  // Polls for up to 50 × 100 ms, about five seconds, without blocking, so a hung process fails the
  // test instead of hanging it.
  for (int i = 0; i < 50 && !ended; ++i) {
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The process is killed and reaped before the failure is reported, so it does not outlive the
  // test.
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "the first Ctrl+C did not end the wait";
  }
  // The process must die from SIGINT itself, not exit with a status, and it must leave nothing in
  // joined.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  EXPECT_TRUE(fs::is_empty(dir_.Path() / "joined"));
}

}  // namespace
}  // namespace zavotrel
#endif
