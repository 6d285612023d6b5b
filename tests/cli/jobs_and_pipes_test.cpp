// zavotrel-cli with several jobs and in pipes: what a run shows and writes is what a run of one
// job at a time shows and writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "spreadsheet/xlsx/read/xlsx_reader.hpp"
#include "cli/cli_process.hpp"
#include "support/test_support.hpp"


#ifdef ZAVOTREL_CLI
namespace zavotrel {
namespace {

using testing::LeftInTemp;
using testing::ListFolder;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

using Ended = testing::CliEnded;

class JobsAndPipesTest : public testing::CliProcessTest {
 protected:
  std::string Folder(const std::string& name) {
    fs::remove_all(dir_.Path() / name);
    fs::create_directory(dir_.Path() / name);
    return dir_.File(name);
  }
};

std::string Rows(int count) {
  std::string rows;
  for (int i = 0; i < count; ++i) rows += std::to_string(i) + ",text " + std::to_string(i) + ",2020-01-05,0" + std::to_string(i) + "\n";
  return rows;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> Cells(const std::string& xlsx) {
  std::vector<std::string> out;
  for (const auto& cell : testing::ReadWithOpenpyxl(xlsx))
    out.push_back(cell.sheet + "!" + cell.coordinate + "=" + cell.value + " " + cell.format);
  return out;
}

// A big first file ends last, so that a run that showed things as they happened would show the
// small ones first; names that repeat would take other names if their turns overlapped.
TEST_F(JobsAndPipesTest, SeveralJobsShowAndNameEverythingAsOneJobDoes) {
  const std::vector<std::string> inputs = {
      Input("big/x.csv", Rows(20000)), Input("a.csv", "1\n"),   Input("bad.csv", std::string("a\0b", 3)),
      Input("b/x.csv", "2\n"),         Input("x (2).csv", "3\n"), Input("c/X.CSV", "4\n"),
      Input("d.csv", "5\n6\n"),      Input("e.csv", "sep=;\n\"1,5\";x\n2,25;y\n"),
  };
  struct Case {
    const char* what;
    std::vector<std::string> options;
  };
  const Case cases[] = {{"one-to-one", {}},
                        {"one-to-many", {"--split", "rows=10000"}},
                        {"sheet per file", {"-m", "many-to-one", "--sheet-per-file"}},
                        {"many-to-one", {"-m", "many-to-one"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ended runs[2];
    std::vector<std::string> written[2];
    for (int r = 0; r < 2; ++r) {
      const std::string out = Folder(r == 0 ? "serial" : "jobs");
      std::vector<std::string> args = {"-j", r == 0 ? "1" : "3", "-o", out};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.insert(args.end(), inputs.begin(), inputs.end());
      runs[r] = Run(args);
      runs[r].out = Replace(runs[r].out, out, "OUT");
      runs[r].err = Replace(runs[r].err, out, "OUT");
      written[r] = ListFolder(out);
    }
    EXPECT_EQ(runs[0].status, 1) << runs[0].err;
    EXPECT_EQ(runs[1].status, runs[0].status);
    EXPECT_EQ(runs[1].out, runs[0].out);
    EXPECT_EQ(runs[1].err, runs[0].err);
    EXPECT_EQ(written[1], written[0]);
    EXPECT_TRUE(LeftInTemp(dir_.Path() / "temp").empty());
    if (written[0] == std::vector<std::string>{"Joined.xlsx"}) {
      EXPECT_TRUE(Cells(dir_.File("jobs/Joined.xlsx")) == Cells(dir_.File("serial/Joined.xlsx")));
    }
  }
  // Joined side by side, the sources stand in list order, each typed in its own convention.
  const std::vector<std::string> joined = Cells(dir_.File("jobs/Joined.xlsx"));
  ASSERT_EQ(joined.size(), 20000u * 4 + 6 + 4);
  EXPECT_EQ(joined[20000 * 4], "Sheet1!A20001=1 General");
  EXPECT_EQ(std::vector<std::string>(joined.end() - 4, joined.end()),
            (std::vector<std::string>{"Sheet1!A20007=1.5 General", "Sheet1!B20007=\"x\" General",
                                      "Sheet1!A20008=2.25 General", "Sheet1!B20008=\"y\" General"}));
  // The serial run's own order and names, for the record.
  const std::string out = Folder("out");
  const Ended one = Run({"-q", "-j", "4", "-o", out, inputs[0], inputs[1], inputs[3], inputs[4], inputs[5]});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(ListFolder(out),
            (std::vector<std::string>{"X (3).xlsx", "a.xlsx", "x (2) (2).xlsx", "x (2).xlsx", "x.xlsx"}));
  EXPECT_EQ(Cells(out + "/x (2).xlsx"), std::vector<std::string>{"Sheet1!A1=2 General"});
  EXPECT_EQ(Cells(out + "/x (2) (2).xlsx"), std::vector<std::string>{"Sheet1!A1=3 General"});
}

// Ctrl+C during a run of two jobs: both stop, every workbook named on standard output is whole and
// there, in the order of the inputs, and nothing temporary stays.
TEST_F(JobsAndPipesTest, InterruptStopsEveryJobAndListsWhatWasWritten) {
  const std::string rows = Rows(20000);
  std::vector<std::string> args = {"-j", "2", "-o", dir_.File("out")};
  for (int i = 0; i < 30; ++i) args.push_back(Input("f" + std::to_string(100 + i) + ".csv", rows));
  // The run cannot end by itself: the last input never ends.
  args.push_back(EndlessInput("f999.csv"));
  for (int delayMs : {50, 400}) {
    SCOPED_TRACE(delayMs);
    const std::string out = Folder("out");
    const pid_t pid = Start(args);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(pid, SIGINT);
    const Ended done = Wait(pid);
    EXPECT_EQ(done.status, 128 + SIGINT) << done.err;
    std::vector<std::string> listed;
    std::istringstream lines(done.out);
    for (std::string line; std::getline(lines, line);) listed.push_back(fs::path(line).filename().string());
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
    EXPECT_EQ(ListFolder(out), listed);
    for (const std::string& name : listed) EXPECT_NO_THROW(spreadsheet::ReadXlsxWorkbook(out + "/" + name)) << name;
    EXPECT_NE(done.err.find("Interrupted."), std::string::npos) << done.err;
    EXPECT_TRUE(LeftInTemp(dir_.Path() / "temp").empty());
  }
}

TEST_F(JobsAndPipesTest, ACsvThroughStandardInputAndOutputIsTheWorkbookOfTheFile) {
  const std::string csv = Input("data.csv", "id,amount,when\n007,\"1,234\",2020-01-05\nx,12.50,50%\n");
  const std::string out = Folder("out");
  ASSERT_EQ(Run({"-q", "-o", out, csv}).status, 0);
  const std::vector<std::string> expected = Cells(out + "/data.xlsx");
  ASSERT_EQ(expected.size(), 9u);

  const Ended piped = Run({"-", "-o", "-"}, csv);
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err, "Done.\n");
  WriteFile(dir_.File("piped.xlsx"), piped.out);
  EXPECT_EQ(Cells(dir_.File("piped.xlsx")), expected);

  // Named after standard input, or as asked; joined with files in the order given.
  EXPECT_EQ(Run({"-o", out, "-"}, csv).out, out + "/stdin.xlsx\n");
  EXPECT_EQ(Run({"-o", out, "--name", "report", "-"}, csv).out, out + "/report.xlsx\n");
  EXPECT_EQ(Cells(out + "/report.xlsx"), expected);
  const Ended joined = Run({"-m", "many-to-one", "-o", "-", Input("first.csv", "first\n"), "-"}, csv);
  EXPECT_EQ(joined.status, 0) << joined.err;
  WriteFile(dir_.File("joined.xlsx"), joined.out);
  EXPECT_EQ(Cells(dir_.File("joined.xlsx")).size(), 10u);
  EXPECT_TRUE(LeftInTemp(dir_.Path() / "temp").empty());
}

TEST_F(JobsAndPipesTest, UsageErrorsOfJobsAndPipesRunNothing) {
  const std::string a = Input("two/a.csv", "1\n");
  const std::string b = Input("two/b.csv", "2\n");
  const std::vector<std::vector<std::string>> cases = {
      {"-o", "-", a, b},                     // two workbooks
      {"-o", "-", dir_.File("in/two")},      // a folder of two files
      {"-o", "-", "--split", "rows=1", a},   // pieces
      {"-o", dir_.File("out"), "-", "-"},    // standard input twice
      {"-o", dir_.File("out"), "--name", "x", a},  // a name for nothing
      {"-o", dir_.File("out"), "--name", "a/b", "-"},
      {"-j", "0", "-o", dir_.File("out"), a},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const std::string& arg : args) shown += arg + " ";
    SCOPED_TRACE(shown);
    const Ended done = Run(args, a);
    EXPECT_EQ(done.status, 2);
    EXPECT_EQ(done.out, "");
    EXPECT_NE(done.err.find("Run with --help"), std::string::npos) << done.err;
    EXPECT_TRUE(ListFolder(dir_.Path() / "out").empty());
  }
}

}  // namespace
}  // namespace zavotrel
#endif
