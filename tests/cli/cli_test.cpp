// zavotrel-cli run as a process: its modes, messages, summary and exit statuses.
#include <fcntl.h>
#include <pty.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/xlsx/read/xlsx_reader.hpp"
#include "cli/cli_process.hpp"
#include "support/test_support.hpp"


#ifdef ZAVOTREL_CLI  // set when the command line is built
namespace zavotrel {
namespace {

using testing::LeftInTemp;
using testing::ListFolder;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

using Finished = testing::CliEnded;

class CliTest : public testing::CliProcessTest {};

// Lists a workbook's cells as coordinate=value in the order ReadWithOpenpyxl returns them. Text
// keeps its quotes and numbers do not, as in A1="name" and B2=7.
std::vector<std::string> Cells(const std::string& xlsx) {
  std::vector<std::string> out;
  for (const auto& cell : testing::ReadWithOpenpyxl(xlsx)) out.push_back(cell.coordinate + "=" + cell.value);
  return out;
}

// b.csv comes before the folder, so its workbook is written and named first. From the folder,
// a.CSV and sub/c.csv are taken whatever the case of the extension, and notes.txt is not.
TEST_F(CliTest, OneToOneConvertsFilesAndFoldersInTheOrderGivenAndNamesWhatItWrote) {
  const std::string b = Input("b.csv", "name,qty\nbolt,7\n");
  Input("folder/a.CSV", "1\n");
  Input("folder/sub/c.csv", "2\n");
  Input("folder/notes.txt", "3\n");
  const Finished done = Run({"-o", Out(), b, dir_.File("in/folder")});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.err, "Done.\n");
  // In the order written.
  EXPECT_EQ(done.out, Out("b.xlsx") + "\n" + Out("a.xlsx") + "\n" + Out("c.xlsx") + "\n");
  EXPECT_EQ(Cells(Out("b.xlsx")), (std::vector<std::string>{"A1=\"name\"", "B1=\"qty\"", "A2=\"bolt\"", "B2=7"}));

  // With -e .TXT the folder's text file is converted as well, so notes.xlsx now sits beside the
  // workbooks of the first run. The quiet run prints nothing on either stream.
  const Finished txt = Run({"--quiet", "-e", ".TXT", "-o", Out(), dir_.File("in/folder")});
  EXPECT_EQ(txt.status, 0);
  EXPECT_EQ(txt.out + txt.err, "");
  EXPECT_EQ(ListFolder(Out()), (std::vector<std::string>{"a.xlsx", "b.xlsx", "c.xlsx", "notes.xlsx"}));
}

TEST_F(CliTest, ManyToOneJoinsInTheOrderGiven) {
  const std::string a = Input("a.csv", "1\n2\n");
  const std::string b = Input("b.csv", "3\n");
  // b is given before a, so the joined sheet starts with b's 3 and then has a's 1 and 2.
  const Finished done = Run({"--mode", "many-to-one", "-o", Out(), b, a});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.out, Out("Joined.xlsx") + "\n");
  EXPECT_EQ(Cells(Out("Joined.xlsx")), (std::vector<std::string>{"A1=3", "A2=1", "A3=2"}));
}

// one-to-many needs a split. The error names both ways to give one, and neither a workbook nor a
// temporary file is left.
TEST_F(CliTest, OneToManyWithoutASplitIsAUsageError) {
  const Finished done = Run({"-m", "one-to-many", "-o", Out(), Input("a.csv", "1\n")});
  EXPECT_EQ(done.status, 2) << done.err;
  EXPECT_NE(done.err.find("--split "), std::string::npos) << done.err;
  EXPECT_NE(done.err.find("--split-option"), std::string::npos) << done.err;
  EXPECT_TRUE(ListFolder(Out()).empty());
  EXPECT_TRUE(LeftInTemp(dir_.Path() / "temp").empty());
}

TEST_F(CliTest, SplitCutsEachFileWithAnySizeAndNoTerminal) {
  // The grid has 8 columns and 3 rows, and each cell holds its own coordinate as text, so every
  // piece shows where its cells came from.
  const std::string grid = Input("g.csv", "A1,B1,C1,D1,E1,F1,G1,H1\nA2,B2,C2,D2,E2,F2,G2,H2\nA3,B3,C3,D3,E3,F3,G3,H3\n");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> pieces;  // g-0001.xlsx … in order, with their cells
  };
  // columns=3 on 8 columns gives three pieces: A to C, D to F, then G and H. blocks=RxC means rows
  // by columns. In 2x2 the row bands are rows 1 to 2 and row 3, and the pieces walk down one
  // column band before moving right, which gives 2 × 4 = 8 pieces. Split options 7, 12 and 11
  // produce the same cuts as rows=2, blocks=3x4 and blocks=2x2.
  const Case cases[] = {
      {{"--split", "columns=7"}, {"A1 B1 C1 D1 E1 F1 G1 A2 B2 C2 D2 E2 F2 G2 A3 B3 C3 D3 E3 F3 G3", "H1 H2 H3"}},
      {{"--split", "columns=3"}, {"A1 B1 C1 A2 B2 C2 A3 B3 C3", "D1 E1 F1 D2 E2 F2 D3 E3 F3", "G1 H1 G2 H2 G3 H3"}},
      {{"-m", "one-to-many", "--split", "rows=2"}, {"A1 B1 C1 D1 E1 F1 G1 H1 A2 B2 C2 D2 E2 F2 G2 H2", "A3 B3 C3 D3 E3 F3 G3 H3"}},
      {{"-s", "rows=4"}, {"A1 B1 C1 D1 E1 F1 G1 H1 A2 B2 C2 D2 E2 F2 G2 H2 A3 B3 C3 D3 E3 F3 G3 H3"}},
      {{"--split", "blocks=3x5"}, {"A1 B1 C1 D1 E1 A2 B2 C2 D2 E2 A3 B3 C3 D3 E3", "F1 G1 H1 F2 G2 H2 F3 G3 H3"}},
      {{"--split", "blocks=2x2"}, {"A1 B1 A2 B2", "A3 B3", "C1 D1 C2 D2", "C3 D3", "E1 F1 E2 F2", "E3 F3",
                                   "G1 H1 G2 H2", "G3 H3"}},
      {{"--split-option", "7", "--rows", "2"}, {"A1 B1 C1 D1 E1 F1 G1 H1 A2 B2 C2 D2 E2 F2 G2 H2", "A3 B3 C3 D3 E3 F3 G3 H3"}},
      {{"--split-option", "12", "--rows", "3", "--cols", "4"}, {"A1 B1 C1 D1 A2 B2 C2 D2 A3 B3 C3 D3", "E1 F1 G1 H1 E2 F2 G2 H2 E3 F3 G3 H3"}},
      {{"--split-option", "11"}, {"A1 B1 A2 B2", "A3 B3", "C1 D1 C2 D2", "C3 D3", "E1 F1 E2 F2", "E3 F3",
                                  "G1 H1 G2 H2", "G3 H3"}},
      // The largest sizes: one piece holding everything.
      {{"--split", "rows=2147483647"}, {"A1 B1 C1 D1 E1 F1 G1 H1 A2 B2 C2 D2 E2 F2 G2 H2 A3 B3 C3 D3 E3 F3 G3 H3"}},
      {{"--split", "columns=2147483647"}, {"A1 B1 C1 D1 E1 F1 G1 H1 A2 B2 C2 D2 E2 F2 G2 H2 A3 B3 C3 D3 E3 F3 G3 H3"}},
      {{"--split", "blocks=2147483647x2147483647"},
       {"A1 B1 C1 D1 E1 F1 G1 H1 A2 B2 C2 D2 E2 F2 G2 H2 A3 B3 C3 D3 E3 F3 G3 H3"}},
      {{"--split-option", "12", "--rows", "2147483647", "--cols", "2147483647"},
       {"A1 B1 C1 D1 E1 F1 G1 H1 A2 B2 C2 D2 E2 F2 G2 H2 A3 B3 C3 D3 E3 F3 G3 H3"}},
  };
  // Each case starts with an empty out folder. The run is quiet, so any output on either stream is
  // a failure.
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-q", "-o", Out()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(grid);
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    fs::remove_all(Out());
    fs::create_directory(Out());
    const Finished done = Run(args);
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.out + done.err, "");
    std::vector<std::string> expectedNames, pieces;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      char name[32];
      // Pieces are numbered from 1 with four digits, after the input's name: g-0001.xlsx,
      // g-0002.xlsx and so on.
      std::snprintf(name, sizeof name, "g-%04zu.xlsx", i + 1);
      expectedNames.push_back(name);
      // Each piece's cells name where they came from: "A1 B1 …" in reading order.
      std::string texts;
      // substr(1, size - 2) strips the quotes openpyxl's text value carries, so "A1" in quotes
      // becomes A1. The texts are joined with single spaces.
      for (const auto& cell : testing::ReadWithOpenpyxl(Out(name))) texts += (texts.empty() ? "" : " ") + cell.value.substr(1, cell.value.size() - 2);
      pieces.push_back(texts);
    }
    // The folder must hold exactly the expected pieces: no intermediate workbook and no extra
    // piece.
    EXPECT_EQ(ListFolder(Out()), expectedNames);
    EXPECT_EQ(pieces, c.pieces);
  }
  // Without --quiet every piece is named, the intermediate is not.
  fs::remove_all(Out());
  fs::create_directory(Out());
  // columns=4 cuts the 8 columns into two pieces. Each one is printed to standard output as it is
  // written.
  const Finished named = Run({"-o", Out(), "--split", "columns=4", grid});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.out, Out("g-0001.xlsx") + "\n" + Out("g-0002.xlsx") + "\n");
}

TEST_F(CliTest, SplitUsageErrorsRunNothing) {
  const std::string good = Input("good.csv", "1,2\n");
  // These are rejected before anything is read: zero, negative or fractional sizes, 2147483648
  // (one past the largest int32), empty or missing sizes, unknown kinds, malformed blocks, option
  // numbers outside 0 to 12, extra sizes that don't fit the chosen option, modes that conflict
  // with a split, and one-to-many with no split.
  const std::vector<std::vector<std::string>> cases = {
      {"--split", "columns=0"},        {"--split", "rows=-1"},         {"--split", "rows=2147483648"},
      {"--split", "rows=1.5"},         {"--split", "rows="},           {"--split", "columns"},
      {"--split", "cells=2"},          {"--split", "blocks=2x"},       {"--split", "blocks=0x3"},
      {"--split", "blocks=2*2"},       {"--split", "sideways"},        {"--split-option", "13"},
      {"--split-option", "-1"},        {"--split-option", "x"},        {"--split", "cells", "--split-option", "8"},
      {"--rows", "2"},                 {"--split", "rows=2", "--rows", "2"},
      {"--split-option", "4", "--rows", "2"},  {"--split-option", "7", "--cols", "2"},
      {"--split-option", "7", "--rows", "0"},  {"--split-option", "12", "--rows", "2", "--cols", "two"},
      {"-m", "one-to-one", "--split", "cells"}, {"-m", "many-to-one", "--split-option", "8"},
      {"-m", "one-to-many"}, {"--mode", "one-to-many", "--yes"},
      // Questions no one is there to answer: standard input is not a terminal here.
      {"--split-option", "3"}, {"--split-option", "7"}, {"--split-option", "12", "--rows", "2"},
      {"--split-option", "12"},
  };
  // Each case must end with usage status 2 and point to --help, and the out folder must still be
  // empty afterwards.
  for (const auto& split : cases) {
    std::vector<std::string> args = {"-o", Out()};
    args.insert(args.end(), split.begin(), split.end());
    args.push_back(good);
    const Finished done = Run(args);
    EXPECT_EQ(done.status, 2) << split[0] << " " << split[1] << ": " << done.err;
    EXPECT_NE(done.err.find("--help"), std::string::npos) << done.err;
    EXPECT_TRUE(ListFolder(Out()).empty());
  }
}

TEST_F(CliTest, ExitStatusesAndMessages) {
  const std::string good = Input("good.csv", "1\n");
  WriteFile(dir_.File("a-file"), "x");
  fs::create_directory(dir_.Path() / "empty");
  const std::string folderMessage = "Folder does not exist. Please select another folder.\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // exactly, when not empty
  };
  // An output path that is missing, empty or a plain file all get the same folder message. The
  // cases with no expected text only check the status and that nothing was written.
  const Case cases[] = {
      {{"-o", Out(), dir_.File("empty")}, 2, "No files added.\n"},
      {{"-o", dir_.File("missing"), good}, 2, folderMessage},
      {{"-o", "", good}, 2, folderMessage},
      {{"-o", dir_.File("a-file"), good}, 2, folderMessage},
      {{"-o", Out()}, 2, ""},                         // no input
      {{good}, 2, ""},                                // no output folder
      {{"-m", "sideways", "-o", Out(), good}, 2, ""},  // no such mode
      {{"--bogus", "-o", Out(), good}, 2, ""},
  };
  for (const Case& c : cases) {
    const Finished done = Run(c.args);
    EXPECT_EQ(done.status, c.status) << done.err;
    EXPECT_EQ(done.out, "");
    if (!c.err.empty()) {
      EXPECT_EQ(done.err, c.err);
    }
    EXPECT_TRUE(ListFolder(Out()).empty());
  }
  // Help goes to standard output and exits 0, and it names the output option and the one-to-many
  // mode.
  const Finished help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--output"), std::string::npos);
  EXPECT_NE(help.out.find("one-to-many"), std::string::npos);
  const Finished version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 only matches at the start, so this checks that the version text begins
  // with the program's name.
  EXPECT_EQ(version.out.rfind("zavotrel-cli ", 0), 0u) << version.out;
}

// A missing input is the user's to fix: what is wrong and what to do, no ErrorReport, and the
// summary names it. The exit status still says that a file failed.
TEST_F(CliTest, UnreadableFileIsToldWithWhatToDoAndStatusOneAfterTheOthersAreConverted) {
  // The missing file is listed first, so the good file after it shows that the run goes on. The
  // reason appears twice: once when it happens, followed by the advice, and again in the summary
  // after Done.
  const std::string missing = dir_.File("in/missing.csv");
  const std::string why = "Cannot open " + missing + ": No such file or directory";
  const Finished done = Run({"-o", Out(), missing, Input("good.csv", "1\n")});
  EXPECT_EQ(done.status, 1);
  EXPECT_EQ(done.err, why + "\n\n" + spreadsheet::kUnreadableFileAdvice + "\n\nDone.\n1 file could not be converted:\n" +
                          why + "\n");
  EXPECT_EQ(done.out, Out("good.xlsx") + "\n");
}

// A workbook that cannot be written is ours to report; twelve failed files are named up to ten
// in the summary, which shows even when quiet.
TEST_F(CliTest, TheSummaryNamesTenFailedFilesAndCountsTheRest) {
  // Twelve failures: one unwritable workbook and eleven missing inputs. The summary names
  // blocked.csv and gone1 to gone9, ten in all, and counts gone10 and gone11 as 2 more.
  std::vector<std::string> args = {"-q", "-o", Out()};
  const std::string blocked = Input("blocked.csv", "1\n");
  // A folder under the workbook's name makes the save fail with Is a directory.
  fs::create_directory(Out("blocked.xlsx"));  // nothing can be saved under that name
  args.push_back(blocked);
  for (int i = 1; i <= 11; ++i) args.push_back(dir_.File("in/gone" + std::to_string(i) + ".csv"));
  const Finished done = Run(args);
  EXPECT_EQ(done.status, 1);
  const std::size_t report = done.err.find("Application Error:\nCannot write");
  EXPECT_NE(report, std::string::npos) << done.err;
  // Only one Application Error report may appear, the one for the write. Missing inputs get no
  // such report.
  EXPECT_EQ(done.err.find("Application Error", report + 1), std::string::npos) << "the missing files are no fault of ours";
  std::string summary = "12 files could not be converted:\n" + blocked + ": Cannot write \"" + Out("blocked.xlsx") +
                        "\": Is a directory\n";
  for (int i = 1; i <= 9; ++i)
    summary += "Cannot open " + dir_.File("in/gone" + std::to_string(i) + ".csv") + ": No such file or directory\n";
  summary += "… and 2 more.\n";
  // The summary comes last in the error stream, so only the tail is compared.
  ASSERT_GE(done.err.size(), summary.size());
  EXPECT_EQ(done.err.substr(done.err.size() - summary.size()), summary) << done.err;
}

// The clean-up looks only into our own folder: a user's file named like ours, beside it, stays.
TEST_F(CliTest, StrayTemporaryCsvOfAnEndedRunGoesAtTheNextStartAndLookAlikesBesideStay) {
  // The --version run is there only for the pid of a process that has already ended. The stray
  // file is named after that pid.
  const pid_t ended = Start({"--version"});
  Wait(ended);
  const std::string stray = "zavotrel-" + std::to_string(ended) + "-Ab12Cd.csv";
  // The run's own folder in TEMP is named after the effective user id. It is created here with
  // mode 0700 before the stray file is put in it.
  const std::string own = "zavotrel-" + std::to_string(::geteuid());
  std::filesystem::create_directory(dir_.File("temp/" + own));
  ::chmod(dir_.File("temp/" + own).c_str(), 0700);
  WriteFile(dir_.File("temp/" + own + "/" + stray), "x");
  // This file has the same name as the stray one but lies directly in temp, outside the run's own
  // folder, so the clean-up must leave it.
  WriteFile(dir_.File("temp/" + stray), "x");
  WriteFile(dir_.File("temp/unrelated.csv"), "x");
  EXPECT_EQ(Run({"-q", "-o", Out(), Input("a.csv", "1\n")}).status, 0);
  // Only the two files at the top of temp remain. The stray file inside the run's own folder is
  // gone after the next start.
  EXPECT_EQ(LeftInTemp(dir_.Path() / "temp"), (std::vector<std::string>{"unrelated.csv", stray}));
}

// A private folder that is a link or another user's is never used: the run ends before it reads.
TEST_F(CliTest, UnsafeTemporaryFolderEndsTheRunClearly) {
  const std::string own = dir_.File("temp/zavotrel-" + std::to_string(::geteuid()));
  TempDir elsewhere;
  // The run's own folder is replaced by a link to another temporary folder. The run must refuse it
  // with status 1 and write nothing, neither into out nor through the link.
  std::filesystem::create_directory_symlink(elsewhere.Path(), own);
  const Finished linked = Run({"-o", Out(), Input("a.csv", "1\n")});
  EXPECT_EQ(linked.status, 1);
  EXPECT_NE(linked.err.find("will not keep its temporary files in " + own + ": it is a symbolic link"), std::string::npos)
      << linked.err;
  EXPECT_TRUE(ListFolder(dir_.Path() / "out").empty());
  EXPECT_TRUE(ListFolder(elsewhere.Path()).empty());
}


// Opens `fifo` for writing once the run has opened it for reading: the join is then under way.
// -1 when the run never got there.
int OpenWhenTheRunReads(const std::string& fifo) {
  // A non-blocking write-only open of a FIFO fails while no reader has it open, so the first
  // success means the run has opened it. 500 tries 10 ms apart wait for about 5 seconds.
  for (int i = 0; i < 500; ++i) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) return fd;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

// A join stopped (Ctrl+C) or killed while it reads keeps the earlier "Joined" as it was.
TEST_F(CliTest, JoinStoppedOrKilledKeepsTheEarlierJoined) {
  const std::string fifo = dir_.File("in/slow.csv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string a = Input("a.csv", "1\n");
  // Ctrl+C lets the run react to the signal. SIGKILL gives it no chance, so the old workbook must
  // survive through the order in which the run writes its files.
  for (int signal : {SIGINT, SIGKILL}) {
    SCOPED_TRACE(signal);
    // The text old stands in the place of an earlier Joined workbook. It must still read old
    // before the signal, while the run waits on the FIFO.
    WriteFile(Out("Joined.xlsx"), "old");
    const pid_t pid = Start({"-q", "-m", "many-to-one", "-o", Out(), a, fifo});
    const int writer = OpenWhenTheRunReads(fifo);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(ReadFile(Out("Joined.xlsx")), "old");
    ::kill(pid, signal);
    const Finished done = Wait(pid);
    ::close(writer);
    // Wait gives 128 plus the signal number both when the run exits with that status and when the
    // signal ends it.
    EXPECT_EQ(done.status, 128 + signal) << done.err;
    EXPECT_EQ(ListFolder(Out()), (std::vector<std::string>{"Joined.xlsx"}));
    EXPECT_EQ(ReadFile(Out("Joined.xlsx")), "old");
  }
}

// Waits for the run to end, for at most `limit`; kills it past that, so that a run that reads
// forever fails the test rather than hangs it.
bool EndsWithin(pid_t pid, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    siginfo_t info {};
    // WNOWAIT leaves the ended child unreaped, so the later Wait still gets its status and output.
    // With WNOHANG the call returns at once, and the zeroed info keeps si_pid at 0 while the child
    // still runs.
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  return false;
}

// Devices never end: they are named and left out, and the files beside them are converted.
TEST_F(CliTest, DeviceInputsAreReportedAndTheRunEnds) {
  const std::string good = Input("good.csv", "1\n");
  for (const char* mode : {"one-to-one", "many-to-one"}) {
    SCOPED_TRACE(mode);
    // /dev/zero and /dev/urandom never end. Both sit around a good file, and each one must be
    // named as a device while good.csv is still converted.
    const pid_t pid = Start({"-q", "-m", mode, "-o", Out(), "/dev/zero", good, "/dev/urandom"});
    EXPECT_TRUE(EndsWithin(pid, std::chrono::seconds(30)));
    const Finished done = Wait(pid);
    EXPECT_EQ(done.status, 1) << done.err;
    for (const char* device : {"/dev/zero", "/dev/urandom"})
      EXPECT_NE(done.err.find("Cannot read " + std::string(device) + ": it is a device or socket, not a file"),
                std::string::npos)
          << done.err;
    // One-to-one writes good.xlsx. Many-to-one joins only the good file into Joined.xlsx.
    EXPECT_EQ(ListFolder(Out()),
              (std::vector<std::string>{std::string(mode) == "one-to-one" ? "good.xlsx" : "Joined.xlsx"}));
    // The out folder is emptied so that the next mode's check sees only its own workbook.
    for (const std::string& name : ListFolder(Out())) std::filesystem::remove(Out(name));
  }
}

// A workbook is never written onto a terminal: that is a usage error, before anything is read.
TEST_F(CliTest, WorkbookToATerminalIsAUsageError) {
  const std::string input = Input("a.csv", "1\n");
  int terminal = -1;
  // forkpty gives the child a new terminal as its standard input, output and errors. terminal is
  // the parent's side, and everything the program shows arrives there.
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const std::string temp = "TEMP=" + dir_.File("temp");
    // With -o - the workbook would go to standard output, and here that is the terminal.
    char* argv[] = {const_cast<char*>(ZAVOTREL_CLI), const_cast<char*>("-o"), const_cast<char*>("-"),
                    const_cast<char*>(input.c_str()), nullptr};
    // The environment holds only TEMP, so the run's temporary files go to the test's own folder.
    char* envp[] = {const_cast<char*>(temp.c_str()), nullptr};
    ::execve(ZAVOTREL_CLI, argv, envp);
    ::_exit(127);
  }
  std::string shown;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got > 0) {
      shown.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    // An interrupted read is retried. Any other failure or end of input stops the loop.
    if (got < 0 && errno == EINTR) continue;
    break;  // EIO once the program has ended and closed its side
  }
  ::close(terminal);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << shown;
  EXPECT_NE(shown.find("--output: - writes the workbook to standard output, which is a terminal here"),
            std::string::npos)
      << shown;
  // An xlsx file is a zip archive, whose bytes begin with PK. None of it may reach the terminal.
  EXPECT_EQ(shown.find("PK"), std::string::npos);
  EXPECT_TRUE(ListFolder(Out()).empty());
}

TEST_F(CliTest, InterruptedRunLeavesOnlyWholeWorkbooksAndNoTemporaryFiles) {
  std::string rows;
  // 40 files of 20000 three-column rows, plus the endless input, keep the run busy when the signal
  // comes.
  for (int i = 0; i < 20000; ++i) rows += std::to_string(i) + ",text " + std::to_string(i) + ",2020-01-05\n";
  std::vector<std::string> args = {"-q", "-o", Out()};
  for (int i = 0; i < 40; ++i) args.push_back(Input("f" + std::to_string(i) + ".csv", rows));
  // The run cannot end by itself: the last input never ends.
  args.push_back(EndlessInput("endless.csv"));
  // The two delays interrupt the run at different points of its work. Each point must leave the
  // same clean state.
  for (int delayMs : {30, 150}) {
    const pid_t pid = Start(args);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(pid, SIGINT);
    const Finished done = Wait(pid);
    EXPECT_EQ(done.status, 128 + SIGINT) << done.err;
    EXPECT_NE(done.err.find("Interrupted."), std::string::npos) << done.err;
    EXPECT_TRUE(LeftInTemp(dir_.Path() / "temp").empty());
    for (const std::string& name : ListFolder(Out())) {
      // Names starting with a dot are taken here as the run's temporary files in the output
      // folder. Every other file must open as a whole workbook.
      EXPECT_NE(name.front(), '.') << "temporary file left: " << name;
      EXPECT_NO_THROW(spreadsheet::ReadXlsxWorkbook(Out(name))) << name;
    }
  }
}

TEST_F(CliTest, InputsOfOneNameTakeTheNextFreeNameAndTheSummarySaysWhich) {
  const std::string a = Input("a/x.csv", "1\n");
  const std::string b = Input("b/x.csv", "2\n");
  // x.CSV differs from the other two inputs only in the case of its extension, yet it has the same
  // base name x and so gets x (3).
  const std::string c = Input("x.CSV", "3\n");
  const std::string note2 = b + " was saved as " + Out("x (2).xlsx") + ": " + Out("x.xlsx") + " holds another file of this run.\n";
  const std::string note3 = c + " was saved as " + Out("x (3).xlsx") + ": " + Out("x.xlsx") + " holds another file of this run.\n";
  const Finished done = Run({"-o", Out(), a, b, c});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.out, Out("x.xlsx") + "\n" + Out("x (2).xlsx") + "\n" + Out("x (3).xlsx") + "\n");
  EXPECT_EQ(done.err, "Done.\n" + note2 + note3);
  EXPECT_EQ(Cells(Out("x (3).xlsx")), std::vector<std::string>{"A1=3"});

  // Quiet keeps the notes: they say where data went.
  const Finished quiet = Run({"-q", "-o", Out(), a, b, c});
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, note2 + note3);
  // The names left by the earlier run are reused, not moved to x (4): only files of this run make
  // a name taken.
  EXPECT_EQ(ListFolder(Out()), (std::vector<std::string>{"x (2).xlsx", "x (3).xlsx", "x.xlsx"}));

  // Pieces follow the same rule for their base name.
  fs::remove_all(Out());
  fs::create_directory(Out());
  // rows=1 on one-row files gives one piece per file. The second file's pieces take the next free
  // base name, x (2).
  const Finished split = Run({"--split", "rows=1", "-o", Out(), a, b});
  EXPECT_EQ(split.status, 0) << split.err;
  EXPECT_EQ(split.out, Out("x-0001.xlsx") + "\n" + Out("x (2)-0001.xlsx") + "\n");
  EXPECT_EQ(split.err, "Done.\n" + b + " was cut into " + Out("x (2)-0001.xlsx") + " and on: the pieces named after " +
                           Out("x.xlsx") + " hold another file of this run.\n");
}

TEST_F(CliTest, RowsPastTheSheetAreNamedInTheSummary) {
  std::string lines;
  // 1048577 lines is one more than a sheet holds, so the last row goes to Sheet2. This is a note
  // in the summary, not a failure, and the status stays 0.
  for (int i = 0; i < 1048577; ++i) lines += "1\n";
  const Finished done = Run({"-o", Out(), Input("big.csv", lines), Input("small.csv", "1\n")});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.err, "Done.\n" + Out("big.xlsx") + " has more rows than one sheet holds (1,048,576): they continue on Sheet2.\n");
}

// The workbook of report.csv's earlier run (or any workbook of that name) is never the
// intermediate: a split, a failed one or an interrupted one, leaves it as it was.
TEST_F(CliTest, SplitsNeverReplaceOrDeleteTheUsersWorkbook) {
  const std::string mine = "the user's own report.xlsx";
  std::string rows;
  for (int i = 0; i < 20000; ++i) rows += std::to_string(i) + ",text " + std::to_string(i) + "\n";
  const std::string big = Input("big/report.csv", rows);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int interruptAfterMs;  // 0: not interrupted
    int status;
  };
  // The text with a zero byte is one whose conversion ends in status 1. The interrupted case stops
  // the run after 400 ms, while big is being cut, and the endless input keeps it from ending
  // first.
  const Case cases[] = {
      {"split", {"--split", "rows=2", Input("report.csv", "1\n2\n3\n")}, 0, 0},
      {"the conversion fails", {"--split", "rows=1", Input("bad/report.csv", std::string("a\0b", 3))}, 0, 1},
      {"interrupted while cutting", {"--split", "rows=1", big, EndlessInput("endless.csv")}, 400, 128 + SIGINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Out());
    fs::create_directory(Out());
    WriteFile(Out("report.xlsx"), mine);
    std::vector<std::string> args = {"-q", "-o", Out()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const pid_t pid = Start(args);
    if (c.interruptAfterMs > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(c.interruptAfterMs));
      ::kill(pid, SIGINT);
    }
    const Finished done = Wait(pid);
    EXPECT_EQ(done.status, c.status) << done.err;
    // In all three cases the user's own report.xlsx keeps its text exactly, and neither temp nor
    // out holds a temporary file.
    EXPECT_EQ(ReadFile(Out("report.xlsx")), mine);
    EXPECT_TRUE(LeftInTemp(dir_.Path() / "temp").empty());
    for (const std::string& name : ListFolder(Out())) EXPECT_NE(name.front(), '.') << "temporary file left: " << name;
  }
}

// Under a file-size limit a write that goes past it fails like a full disk: reported with the
// file's name, the run goes on, nothing half-written or temporary stays.
TEST_F(CliTest, AFileSizeLimitIsReportedLikeAFullDiskAndTheRunGoesOn) {
  // A workbook of one cell takes about 5 KB; the text of the second file does not fit either.
  constexpr rlim_t kLimit = 4096;
  const std::string small = Input("small.csv", "a\n");
  // Each line of large.csv is 3000 characters long, so its text alone, about 6000 bytes, is past
  // the 4096-byte limit.
  const std::string large = Input("large.csv", std::string(3000, 'x') + "\n" + std::string(3000, 'y') + "\n");
  struct Case {
    std::vector<std::string> mode;
    std::string namedInReport;  // what the workbook's report names
  };
  // When splitting, the failed write is named as the workbook of the input file, not by a piece's
  // path.
  const Case cases[] = {
      {{}, Out("small.xlsx")},
      {{"--split", "rows=1"}, "the workbook of " + small},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.namedInReport);
    std::vector<std::string> args = {"-o", Out()};
    args.insert(args.end(), c.mode.begin(), c.mode.end());
    args.push_back(small);
    args.push_back(large);
    const Finished done = Wait(Start(args, "", kLimit));
    EXPECT_EQ(done.status, 1) << done.err;  // reported, not ended by a signal
    const std::size_t report = done.err.find("Cannot write \"" + c.namedInReport + "\": ");
    ASSERT_NE(report, std::string::npos) << done.err;
    // Only the report's own line is checked for the system's File too large reason.
    const std::string line = done.err.substr(report, done.err.find('\n', report) - report);
    EXPECT_NE(line.find("File too large"), std::string::npos) << line;
    // find and rfind differ only when Cannot write appears at least twice, so the second file's
    // failure must be reported as well.
    EXPECT_NE(done.err.find("Cannot write"), done.err.rfind("Cannot write")) << "the second file is reported too: " << done.err;
    EXPECT_NE(done.err.find("Done.\n"), std::string::npos) << done.err;
    // Both workbooks fail, and nothing half-written is left in out or in temp.
    EXPECT_TRUE(ListFolder(Out()).empty());
    EXPECT_TRUE(LeftInTemp(dir_.Path() / "temp").empty());
  }
}

}  // namespace
}  // namespace zavotrel
#endif
