/*
 * Tests ConversionRun, the button handler that turns listed text files into workbooks, against a
 * ScriptedHost that stands in for the form. The host answers list, folder and mode queries from
 * its fields, records each call as text in `calls`, and can fail a named call or run a hook on
 * each Yield. Each test fills the host's list, mode and output folder, presses PushButton2_Click,
 * and then compares four things: the recorded calls, the shown messages, the names Written()
 * lists, and the cells openpyxl reads back. The fixture's TearDown checks that no test leaves a
 * conversion marked in progress.
 */
#include "conversion/conversion_run.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "spreadsheet/xlsx/read/xlsx_reader.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"
#include "support/scripted_host.hpp"
#include "support/run_folders.hpp"
#include "support/test_support.hpp"

namespace zavotrel::conversion {
namespace {

using testing::ListFolder;
using testing::ReadFile;
using testing::ScriptedHost;
using testing::WriteFile;
namespace fs = std::filesystem;

// Builds the ErrorReport text the host records when a statement fails: the description, then the
// place with `statement` after "at line", then the support request. For example, Report("Subscript
// out of range", 122) is the text expected when ListEntry fails.
std::string Report(const std::string& description, int statement) {
  return "ErrorReport Application Error|" + description +
         "\r\nin Zavotrel2021/08/31.Form1.PushButton2_Click at line " + std::to_string(statement) +
         "\r\r" + testing::SupportRequest();
}

// Every cell of a workbook as openpyxl reads it, one "Sheet!A1=value" text per cell.
std::vector<std::string> Cells(const std::string& xlsx) {
  std::vector<std::string> out;
  // Text values come back quoted and numbers bare, as in "Sheet1!A1=\"id\"" next to "Sheet1!A2=7",
  // so the expectations also check each cell's type.
  for (const auto& cell : testing::ReadWithOpenpyxl(xlsx)) out.push_back(cell.sheet + "!" + cell.coordinate + "=" + cell.value);
  return out;
}

// host_ must be declared before run_, because run_ is constructed from it and members are built in
// declaration order.
class ConversionRunTest : public testing::RunFolders {
 protected:
  // Points the host at the output folder; tests that need another folder overwrite it before
  // pressing.
  void SetUp() override { host_.outputFolder = Out(""); }
  void TearDown() override {
    RunFolders::TearDown();
    // Checked after the folders are torn down: a run left in progress would make every later press
    // do nothing, as the second-press test shows.
    EXPECT_FALSE(run_.ConversionInProgress());
  }

  ScriptedHost host_;
  ConversionRun run_{host_};
};

TEST_F(ConversionRunTest, FailedChecksShowOnlyTheirMessageAndTouchNothing) {
  const std::string input = Input("a.csv", "x\n");
  WriteFile(dir_.File("a-file"), "x");
  struct Case {
    std::vector<std::string> list;
    std::string folder;
    std::string message;
  };
  // An empty list, an empty folder, a missing folder and a path naming a file all fail a check;
  // the three folder cases give the same message.
  const Case cases[] = {
      {{}, Out(""), "No files added."},
      {{input}, "", "Folder does not exist. Please select another folder."},
      {{input}, dir_.File("missing/"), "Folder does not exist. Please select another folder."},
      {{input}, dir_.File("a-file"), "Folder does not exist. Please select another folder."},
  };
  for (const Case& c : cases) {
    // A fresh host and run per case keep one case's recorded calls out of the next case's Shown().
    ScriptedHost host;
    host.list = c.list;
    host.outputFolder = c.folder;
    ConversionRun run(host);
    run.PushButton2_Click();
    EXPECT_EQ(host.Shown(), (std::vector<std::string>{"Message " + c.message})) << c.folder;
    // No pointer, progress value, caption or yield shows that the checks stopped the press before
    // the run began.
    EXPECT_TRUE(host.CallsStartingWith({"Pointer", "Value", "Caption", "Yield"}).empty());
    EXPECT_FALSE(run.ConversionInProgress());
    EXPECT_TRUE(Written().empty());
    // The next press starts normally.
    host.list = {input};
    host.outputFolder = Out("");
    run.PushButton2_Click();
    EXPECT_EQ(host.Shown().back(), "Message Done.");
    // Removed so that the next case starts with Written() empty again.
    fs::remove(Out("a.xlsx"));
  }
}

TEST_F(ConversionRunTest, OneToOneShowsProgressPerFileAndEndsWithDone) {
  const std::string input = Input("a.csv", "id,name\n7,Ann\n");
  host_.list = {input};
  run_.PushButton2_Click();
  // With one file, Value 0 appears twice: once as the file's progress and once as the reset at the
  // end.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{
                             "ListCount", "OutputFolder",                   // checks
                             "Yield", "Pointer hourglass", "Mode",          // start
                             "ListCount",                                   // loop bound
                             "Pointer hourglass", "ListEntry 1", "ListCount", "Value 0",
                             "Caption Processing: a.csv", "Yield", "OutputFolder",
                             "Caption Processing file " + input, "Repaint",  // copy to the temporary CSV
                             "Yield",                                       // its deletion
                             "Pointer arrow", "Value 0", "Caption Progress Bar", "Message Done.",
                         }));
  EXPECT_EQ(Written(), (std::vector<std::string>{"a.xlsx"}));
  EXPECT_EQ(Cells(Out("a.xlsx")), (std::vector<std::string>{"Sheet1!A1=\"id\"", "Sheet1!B1=\"name\"", "Sheet1!A2=7",
                                                            "Sheet1!B2=\"Ann\""}));
}

TEST_F(ConversionRunTest, OneToOneNamesEachWorkbookAfterItsInput) {
  host_.list = {Input("report.final.csv", "1\n"), Input("sub/report.final.csv", "2\n"), Input(".csv", "3\n"),
                Input("noext", "4\n")};
  // The doubled slash is kept as given, and the final message repeats the folder in that form.
  host_.outputFolder = dir_.File("out//");
  run_.PushButton2_Click();
  // Progress steps by 100/4 = 25 per file: 0, 25, 50, 75, then back to 0 when the run ends.
  EXPECT_EQ(host_.CallsStartingWith({"Value", "Caption Processing:"}),
            (std::vector<std::string>{"Value 0", "Caption Processing: report.final.csv", "Value 25",
                                      "Caption Processing: report.final.csv", "Value 50", "Caption Processing: .csv",
                                      "Value 75", "Caption Processing: noext", "Value 0"}));
  // The second file of the same name takes the next free name rather than replacing the first.
  EXPECT_EQ(Written(), (std::vector<std::string>{".csv.xlsx", "noext.xlsx", "report.final (2).xlsx", "report.final.xlsx"}));
  EXPECT_EQ(Cells(Out("report.final.xlsx")), (std::vector<std::string>{"Sheet1!A1=1"}));
  EXPECT_EQ(Cells(Out("report.final (2).xlsx")), (std::vector<std::string>{"Sheet1!A1=2"}));
  EXPECT_EQ(host_.Shown(), (std::vector<std::string>{"Message Done.\n\n" + dir_.File("in/sub/report.final.csv") +
                                                     " was saved as " + dir_.File("out//report.final (2).xlsx") + ": " +
                                                     dir_.File("out//report.final.xlsx") +
                                                     " holds another file of this run."}));
}

TEST_F(ConversionRunTest, ManyToOneJoinsEveryFileIntoJoinedReplacingAReadOnlyOne) {
  const std::string a = Input("a.csv", "id,name\n1,a\n2,b\n");
  const std::string b = Input("b.csv", "id,name\n3,c\n4,d");
  WriteFile(Out("Joined.xlsx"), "old");
  // Mode 0444 makes the old Joined read-only; the run still replaces it, as its new cells show.
  ASSERT_EQ(::chmod(Out("Joined.xlsx").c_str(), 0444), 0);
  host_.mode = host::ConversionMode::ManyToOne;
  host_.list = {a, b, a};  // listed twice, joined twice
  run_.PushButton2_Click();
  // With three inputs progress steps by 100/3, printed to six places as 33.333333 and 66.666667.
  EXPECT_EQ(host_.CallsStartingWith({"Value", "Caption", "Message"}),
            (std::vector<std::string>{"Value 0", "Caption Processing: a.csv", "Caption Processing file " + a,
                                      "Value 33.333333", "Caption Processing: b.csv", "Caption Processing file " + b,
                                      "Value 66.666667", "Caption Processing: a.csv", "Caption Processing file " + a,
                                      "Value 0", "Caption Progress Bar", "Message Done."}));
  EXPECT_EQ(Written(), (std::vector<std::string>{"Joined.xlsx"}));
  const auto cells = Cells(Out("Joined.xlsx"));
  ASSERT_EQ(cells.size(), 18u);  // nine rows of two cells, three of them headers
  // Cells run row by row, two per row, so row r's A cell is at index 2(r-1). Index 6 is A4, b's
  // header; index 10 is A6 = 4, b's last row; index 16 is A9 = 2, the last row of a listed again.
  EXPECT_EQ(cells[6], "Sheet1!A4=\"id\"");
  EXPECT_EQ(cells[10], "Sheet1!A6=4");
  EXPECT_EQ(cells[16], "Sheet1!A9=2");
}

// The earlier "Joined" goes only when a new one replaces it: a join with nothing to save keeps it.
TEST_F(ConversionRunTest, ManyToOneThatSavesNothingKeepsTheEarlierJoined) {
  // A field of 40000 characters is past the cell limit of 32,767, so this file fails as the user's
  // problem.
  const std::string tooLong = Input("long.csv", "a," + std::string(40000, 'x') + "\n");
  for (bool sheetPerFile : {false, true}) {
    SCOPED_TRACE(sheetPerFile);
    WriteFile(Out("Joined.xlsx"), "old");
    ScriptedHost host;
    host.outputFolder = Out("");
    host.mode = host::ConversionMode::ManyToOne;
    host.options.sheetPerFile = sheetPerFile;
    // Both inputs fail, one missing and one too long, so the join has nothing to save.
    host.list = {dir_.File("in/missing.csv"), tooLong};
    ConversionRun run(host);
    run.PushButton2_Click();
    EXPECT_EQ(host.FileProblems(), 2);  // the user's files, not faults of ours
    EXPECT_EQ(host.ErrorReports(), 0);
    EXPECT_EQ(Written(), (std::vector<std::string>{"Joined.xlsx"}));
    EXPECT_EQ(ReadFile(Out("Joined.xlsx")), "old");
  }
}

// A "Joined" listed among the inputs of a sheet-per-file join is read before the new one
// replaces it, so its cells come through.
TEST_F(ConversionRunTest, JoinedGivenAsAnInputIsReadBeforeItIsReplaced) {
  host_.mode = host::ConversionMode::ManyToOne;
  host_.options.sheetPerFile = true;
  host_.list = {Input("a.csv", "1,first\n")};
  run_.PushButton2_Click();
  ASSERT_EQ(Written(), (std::vector<std::string>{"Joined.xlsx"}));
  // The second press lists the workbook the first press wrote. Its sheet comes through named
  // Joined, after its file, and b's cells come through under b.
  host_.list = {Out("Joined.xlsx"), Input("b.csv", "2,second\n")};
  run_.PushButton2_Click();
  EXPECT_EQ(host_.ErrorReports(), 0);
  EXPECT_EQ(Written(), (std::vector<std::string>{"Joined.xlsx"}));
  EXPECT_EQ(Cells(Out("Joined.xlsx")), (std::vector<std::string>{"Joined!A1=1", "Joined!B1=\"first\"", "b!A1=2",
                                                                 "b!B1=\"second\""}));
}

TEST_F(ConversionRunTest, OneToManyConvertsEachFileAndRemovesTheIntermediate) {
  host_.mode = host::ConversionMode::OneToMany;
  // SplitOption is read from the host once per file, as the expected calls below show.
  host_.splitOption = 4;
  host_.list = {Input("a.csv", "1\n2\n"), Input("b.csv", "3\n")};
  run_.PushButton2_Click();
  EXPECT_EQ(host_.CallsStartingWith({"SplitOption", "Caption Processing:", "Message"}),
            (std::vector<std::string>{"Caption Processing: a.csv", "SplitOption", "Caption Processing: b.csv",
                                      "SplitOption", "Message Done."}));
  EXPECT_EQ(Written(), (std::vector<std::string>{"a-0001.xlsx", "a-0002.xlsx", "b-0001.xlsx"}));
}

TEST_F(ConversionRunTest, NoModeGoesStraightToTheFinish) {
  host_.mode = host::ConversionMode::None;
  host_.list = {Input("a.csv", "1\n")};
  run_.PushButton2_Click();
  // With mode None the run goes from the start calls straight to the finish: no ListEntry, no
  // caption and no file read.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"ListCount", "OutputFolder", "Yield", "Pointer hourglass", "Mode",
                                                   "Pointer arrow", "Value 0", "Caption Progress Bar",
                                                   "Message Done."}));
}

TEST_F(ConversionRunTest, RunningInstanceQuestionGoesOnOnlyOnYes) {
  const std::string question =
      "Ask Excel may be open. It is recommended that you close Excel first.\rUse Ctrl+Alt+Del > Task Manager > "
      "EXCEL.EXE if necessary.\r\n\r\nWould you like to proceed anyway?";
  host_.list = {Input("a.csv", "1\n")};
  // The second argument reports which program answered the attach; the name given here makes the
  // run ask before starting.
  ConversionRun run(host_, [] { return std::optional<std::string>("Microsoft Excel"); });
  run.PushButton2_Click();
  EXPECT_EQ(host_.Shown(), (std::vector<std::string>{question}));
  // With no yes queued, the question ends the press: no hourglass, no yield and nothing written.
  EXPECT_TRUE(host_.CallsStartingWith({"Pointer", "Yield"}).empty());
  EXPECT_TRUE(Written().empty());
  EXPECT_FALSE(run.ConversionInProgress());

  host_.calls.clear();
  // One yes queued: the same question comes again, and this time the run goes on to Done.
  host_.yesNoAnswers = {true};
  run.PushButton2_Click();
  EXPECT_EQ(host_.Shown(), (std::vector<std::string>{question, "Message Done."}));
  EXPECT_EQ(Written(), (std::vector<std::string>{"a.xlsx"}));

  // Another program answering the attach is not a spreadsheet instance: no question.
  host_.calls.clear();
  // Only the answering program's name differs from the run above, and that alone drops the
  // question.
  ConversionRun other(host_, [] { return std::optional<std::string>("Something Else"); });
  other.PushButton2_Click();
  EXPECT_EQ(host_.Shown(), (std::vector<std::string>{"Message Done."}));
}

TEST_F(ConversionRunTest, SecondPressWhileRunningChangesNothingAndAppendedFilesWait) {
  host_.list = {Input("a.csv", "1\n")};
  const std::string late = Input("late.csv", "2\n");
  int yields = 0;
  host_.onYield = [&] {
    if (++yields != 2) return;  // the yield after the first progress update
    EXPECT_TRUE(run_.ConversionInProgress());
    const std::size_t before = host_.calls.size();
    // A press during the run records no call at all, so the call count is unchanged.
    run_.PushButton2_Click();
    EXPECT_EQ(host_.calls.size(), before);
    // The appended file is never read: the loop bound was taken before this yield, so only
    // ListEntry 1 appears.
    host_.list.push_back(late);
  };
  run_.PushButton2_Click();
  EXPECT_EQ(Written(), (std::vector<std::string>{"a.xlsx"}));
  EXPECT_EQ(host_.CallsStartingWith({"ListEntry"}), (std::vector<std::string>{"ListEntry 1"}));
  EXPECT_EQ(host_.Shown(), (std::vector<std::string>{"Message Done."}));
}

TEST_F(ConversionRunTest, FailingStatementShowsErrorReportAndTheRunGoesOn) {
  host_.list = {Input("a.csv", "1\n"), Input("b.csv", "2\n")};
  // FailOn makes ListEntry and Message throw with the given descriptions, so the run has
  // statements that fail.
  host_.FailOn("ListEntry", 1, "Subscript out of range");
  host_.FailOn("Message", 1, "Cannot show the message");
  run_.PushButton2_Click();
  // a's entry fails, so only b is converted. The Done message itself then fails and is reported,
  // which leaves ErrorReport as the last recorded call.
  EXPECT_EQ(host_.Shown(), (std::vector<std::string>{Report("Subscript out of range", 122), "Message Done.",
                                                     Report("Cannot show the message", 318)}));
  EXPECT_EQ(Written(), (std::vector<std::string>{"b.xlsx"}));
  EXPECT_EQ(host_.calls.back().rfind("ErrorReport", 0), 0u);
}

TEST_F(ConversionRunTest, UnreadableFileIsReportedLeavesItsOldWorkbookAndTheNextFileIsConverted) {
  const std::string missing = dir_.File("in/missing.csv");
  const std::string tooLong = Input("long.csv", "a," + std::string(40000, 'x') + "\n");
  const std::string good = Input("good.csv", "1\n");
  // The old missing.xlsx must stay as it was, because nothing was read that could replace it.
  WriteFile(Out("missing.xlsx"), "old");
  host_.list = {missing, tooLong, good};
  run_.PushButton2_Click();
  const auto shown = host_.Shown();
  ASSERT_EQ(shown.size(), 3u);
  // The user's files, not our fault: what is wrong and what to do, no ErrorReport.
  EXPECT_EQ(shown[0], "FileProblem Cannot open " + missing + ": No such file or directory\n\n" +
                          spreadsheet::kUnreadableFileAdvice);
  // The complaint names the user's file and its own line, not the temporary copy.
  EXPECT_EQ(shown[1], "FileProblem " + tooLong + ", line 1: a field is longer than 32,767 characters\n\n" +
                          spreadsheet::kTooLargeForSheetAdvice);
  EXPECT_EQ(host_.ErrorReports(), 0);
  // The summary lists both failures in list order, without their advice texts.
  EXPECT_EQ(shown[2], "Message Done.\n\n2 files could not be converted:\nCannot open " + missing +
                          ": No such file or directory\n" + tooLong + ", line 1: a field is longer than 32,767 characters");
  EXPECT_EQ(Written(), (std::vector<std::string>{"good.xlsx", "missing.xlsx"}));
  EXPECT_EQ(ReadFile(Out("missing.xlsx")), "old");
}

TEST_F(ConversionRunTest, FailedSaveIsReportedAndCleanUpStillRuns) {
  host_.list = {Input("a.csv", "1\n"), Input("b.csv", "2\n")};
  fs::create_directory(Out("a.xlsx"));  // nothing can be saved under that name
  run_.PushButton2_Click();
  const auto shown = host_.Shown();
  ASSERT_EQ(shown.size(), 2u);
  // A save that fails is no fault of the input: still an ErrorReport.
  EXPECT_EQ(shown[0].rfind("ErrorReport Application Error|", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("at line 156\r\r"), std::string::npos) << shown[0];
  EXPECT_EQ(shown[1], "Message Done.\n\n1 file could not be converted:\n" + host_.list[0] + ": Cannot write \"" +
                          Out("a.xlsx") + "\": Is a directory");
  // a.xlsx appears in Written() as the blocking directory; b.xlsx is the second file, still
  // converted after the failed save.
  EXPECT_EQ(Written(), (std::vector<std::string>{"a.xlsx", "b.xlsx"}));
  EXPECT_TRUE(fs::is_directory(Out("a.xlsx")));
}

TEST_F(ConversionRunTest, TextLongerThanOneSheetKeepsEveryRow) {
  std::string lines;
  lines.reserve(2 * 1048577);
  // 1,048,576 rows of 1 fill the first sheet exactly; the row holding 2 is the first one past it.
  for (int i = 0; i < 1048576; ++i) lines += "1\n";
  lines += "2\n";
  host_.list = {Input("big.csv", lines)};
  run_.PushButton2_Click();
  // Whoever opens it and sees a full first sheet learns where the rest is.
  EXPECT_EQ(host_.Shown(), (std::vector<std::string>{"Message Done.\n\n" + Out("big.xlsx") +
                                                     " has more rows than one sheet holds (1,048,576): they continue "
                                                     "on Sheet2."}));
  const spreadsheet::WorkbookData book = spreadsheet::ReadXlsxWorkbook(Out("big.xlsx"));
  ASSERT_EQ(book.sheets.size(), 2u);
  // The first sheet stays active, so whoever opens the workbook lands on the full sheet, and the
  // message tells them where the rest is.
  EXPECT_EQ(book.activeSheet, 0u);
  EXPECT_EQ(book.sheets[0]->RowCount(), 1048576u);
  ASSERT_EQ(book.sheets[1]->RowCount(), 1u);
  ASSERT_EQ(book.sheets[1]->Row(1).size(), 1u);
  // Sheet2 holds only the overflow row, read back as the number 2.
  EXPECT_EQ(book.sheets[1]->Row(1)[0].number, 2.0);
}

}  // namespace
}  // namespace zavotrel::conversion
