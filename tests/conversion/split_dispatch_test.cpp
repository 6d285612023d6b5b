// The one-to-many branch of the conversion run: every file converted, cut by the selected entry
// and its intermediate removed.
#include "conversion/split_dispatch.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "conversion/conversion_run.hpp"
#include "split_fixture.hpp"
#include "support/run_folders.hpp"
#include "support/scripted_host.hpp"

namespace zavotrel::conversion {
namespace {

using testing::ListFolder;
using testing::PieceCells;
using testing::ScriptedHost;
using testing::WriteFile;
namespace fs = std::filesystem;

// The run's statements around the split of one file.
constexpr int kSplitOptionStatement = 274;
// A failing rows question is reported at kRowsQuestionStatement, and a failing closing message at
// kDoneStatement.
constexpr int kRowsQuestionStatement = 300;
constexpr int kDoneStatement = 318;

// Builds the text the host records for a failure caught in PushButton2_Click: the description,
// then the run's location with the statement number, then the support request after "\r\r".
std::string RunReport(const std::string& description, int statement) {
  return "ErrorReport Application Error|" + description +
         "\r\nin Zavotrel2021/08/31.Form1.PushButton2_Click at line " + std::to_string(statement) +
         "\r\r" + testing::SupportRequest();
}

// Options 0-3 cut by 1 to 4 columns and 4-7 by 1 to 4 rows, so option 6 gives ByRow 3. Option 8
// cuts each cell, 9-11 cut fixed blocks, and 12 cuts blocks whose size is asked. Any other index,
// down to the int16 extremes, gives None with zeros.
TEST(SplitDispatch, ThirteenEntriesAndNothingForAnyOtherIndex) {
  using P = SplitProcedure;
  struct Case {
    int16_t option;
    P procedure;
    int32_t first, second;
    bool ask;
  };
  const Case cases[] = {
      {0, P::ByColumn, 1, 0, false},   {1, P::ByColumn, 2, 0, false},  {2, P::ByColumn, 3, 0, false},
      {3, P::ByColumn, 4, 0, false},   {4, P::ByRow, 1, 0, false},     {5, P::ByRow, 2, 0, false},
      {6, P::ByRow, 3, 0, false},      {7, P::ByRow, 4, 0, false},     {8, P::ByEachCell, 0, 0, false},
      {9, P::ByBlocks, 1, 2, false},   {10, P::ByBlocks, 2, 1, false}, {11, P::ByBlocks, 2, 2, false},
      {12, P::ByBlocks, 0, 0, true},   {-1, P::None, 0, 0, false},     {13, P::None, 0, 0, false},
      {-32768, P::None, 0, 0, false},  {32767, P::None, 0, 0, false},
  };
  for (const Case& c : cases) {
    const SplitEntry entry = SplitEntryFor(c.option);
    EXPECT_EQ(entry.procedure, c.procedure) << c.option;
    EXPECT_EQ(entry.first, c.first) << c.option;
    EXPECT_EQ(entry.second, c.second) << c.option;
    EXPECT_EQ(entry.askBlockSize, c.ask) << c.option;
  }
}

// Each test runs in one-to-many mode and writes to out. Fields set on host_ after construction
// take effect on the next click.
class OneToManyTest : public testing::RunFolders {
 protected:
  void SetUp() override {
    host_.mode = host::ConversionMode::OneToMany;
    host_.outputFolder = dir_.File("out");
  }
  // Empties the output folder so that Written lists only the current case's pieces.
  void ClearOut() {
    fs::remove_all(dir_.Path() / "out");
    fs::create_directory(dir_.Path() / "out");
  }

  ScriptedHost host_;
  ConversionRun run_{host_};
};

// A 4 × 4 CSV through every entry: how many pieces, and what the first one holds.
TEST_F(OneToManyTest, EveryEntryCutsTheIntermediateItsWayAndRemovesIt) {
  host_.list = {Input("grid.csv", "A1,B1,C1,D1\nA2,B2,C2,D2\nA3,B3,C3,D3\nA4,B4,C4,D4\n")};
  struct Case {
    int16_t option;
    std::vector<std::string> answers;
    std::size_t pieces;
    PieceCells first;
  };
  const PieceCells all = {"A1=A1", "B1=B1", "C1=C1", "D1=D1", "A2=A2", "B2=B2", "C2=C2", "D2=D2",
                          "A3=A3", "B3=B3", "C3=C3", "D3=D3", "A4=A4", "B4=B4", "C4=C4", "D4=D4"};
  // Option 12 with answers 3 and 1 cuts blocks of 3 rows by 1 column, so the 4 rows give 2 row
  // blocks across 4 columns, 8 pieces in all. Option 9 cuts 1 row by 2 columns into 8 pieces.
  // Options 3 and 7 ask for x, and given 4 they keep the whole grid in one piece.
  const Case cases[] = {
      {0, {}, 4, {"A1=A1", "A2=A2", "A3=A3", "A4=A4"}},
      {1, {}, 2, {"A1=A1", "B1=B1", "A2=A2", "B2=B2", "A3=A3", "B3=B3", "A4=A4", "B4=B4"}},
      {2, {}, 2, {"A1=A1", "B1=B1", "C1=C1", "A2=A2", "B2=B2", "C2=C2", "A3=A3", "B3=B3", "C3=C3", "A4=A4", "B4=B4", "C4=C4"}},
      {3, {"4"}, 1, all},
      {4, {}, 4, {"A1=A1", "B1=B1", "C1=C1", "D1=D1"}},
      {5, {}, 2, {"A1=A1", "B1=B1", "C1=C1", "D1=D1", "A2=A2", "B2=B2", "C2=C2", "D2=D2"}},
      {6, {}, 2, {"A1=A1", "B1=B1", "C1=C1", "D1=D1", "A2=A2", "B2=B2", "C2=C2", "D2=D2", "A3=A3", "B3=B3", "C3=C3", "D3=D3"}},
      {7, {"4"}, 1, all},
      {8, {}, 16, {"A1=A1"}},
      {9, {}, 8, {"A1=A1", "B1=B1"}},
      {10, {}, 8, {"A1=A1", "A2=A2"}},
      {11, {}, 4, {"A1=A1", "B1=B1", "A2=A2", "B2=B2"}},
      {12, {"3", "1"}, 8, {"A1=A1", "A2=A2", "A3=A3"}},
      {-1, {}, 0, {}},
      {13, {}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    ClearOut();
    host_.calls.clear();
    host_.splitOption = c.option;
    host_.inputAnswers.assign(c.answers.begin(), c.answers.end());
    run_.PushButton2_Click();
    // Only the entries that ask (3, 7 and 12) pose questions, one per scripted answer.
    EXPECT_EQ(host_.CallsStartingWith({"Input"}).size(), c.answers.size());
    // Even the entries that cut nothing, -1 and 13, end with a plain Done.
    EXPECT_EQ(host_.Shown().back(), "Message Done.");
    EXPECT_EQ(host_.ErrorReports(), 0);
    const auto names = Written();
    ASSERT_EQ(names.size(), c.pieces);  // the intermediate grid.xlsx is gone
    if (c.pieces == 0) continue;
    EXPECT_EQ(names.front(), "grid-0001.xlsx");
    // Piece numbers are padded to four digits: 8 gives grid-0008 and 16 gives grid-0016.
    EXPECT_EQ(names.back(), "grid-" + std::string(c.pieces < 10 ? "000" : "00") + std::to_string(c.pieces) + ".xlsx");
    EXPECT_EQ(testing::ReadPieces(dir_.Path() / "out").at("grid-0001.xlsx"), c.first);
  }
}

TEST_F(OneToManyTest, QuestionsAreAskedForEveryFileAndTheEntryIsReadAnewForEveryFile) {
  host_.list = {Input("a.csv", "1,2\n3,4\n"), Input("b.csv", "5,6\n"), Input("c.csv", "7\n8\n")};
  host_.splitOption = 12;
  // Each file is asked for rows, then columns, and a refused answer is asked again. a.csv gets 1
  // row and 2 columns after refusing "" and "abc", b.csv gets 1 and 1 after "0.4", and c.csv gets
  // 1 row and 12 columns after "-3". Each file ends in two pieces.
  host_.inputAnswers = {"", "1", "abc", "2", "0.4", "1", "1", "1", "-3", "1 2"};
  run_.PushButton2_Click();
  const std::string rows = "Input Enter no of rows:|Input No Of Rows|1";
  const std::string columns = "Input Enter no of columns:|Input No Of Columns|1";
  // Asked again, a question says first why the answer was refused.
  const auto again = [](const std::string& why, const std::string& question) {
    // Drops the six characters of "Input " before putting the reason in front of the question.
    return "Input " + why + "\n\n" + question.substr(6);
  };
  const std::string atLeastOne = "The size must be a whole number of at least 1.";
  EXPECT_EQ(host_.CallsStartingWith({"Input"}),
            (std::vector<std::string>{rows, again("No number was given.", rows), columns,
                                      again("\"abc\" is not a number.", columns), rows, again(atLeastOne, rows), columns,
                                      rows, columns, again(atLeastOne, columns)}));
  EXPECT_EQ(Written(), (std::vector<std::string>{"a-0001.xlsx", "a-0002.xlsx", "b-0001.xlsx", "b-0002.xlsx",
                                                 "c-0001.xlsx", "c-0002.xlsx"}));

  // The x entries ask once per file; the entry chosen while the run goes on counts from the next file.
  ClearOut();
  host_.calls.clear();
  // Entry 7 asks for the x of rows, with default 3 and an empty title; a.csv cut at 1 row gives
  // two pieces.
  host_.splitOption = 7;
  host_.inputAnswers = {"1", "1", "1"};
  // The switch to entry 3 while b.csv converts already applies to b.csv's split. b.csv's two
  // columns give two pieces, and c.csv's one column gives one.
  host_.onYield = [&] {
    if (host_.progressCaption == "Processing: b.csv") host_.splitOption = 3;
  };
  run_.PushButton2_Click();
  EXPECT_EQ(host_.CallsStartingWith({"Input"}),
            (std::vector<std::string>{"Input Split at every x number of rows:||3",
                                      "Input Split at every x number of columns:||3",
                                      "Input Split at every x number of columns:||3"}));
  EXPECT_EQ(Written(), (std::vector<std::string>{"a-0001.xlsx", "a-0002.xlsx", "b-0001.xlsx", "b-0002.xlsx",
                                                 "c-0001.xlsx"}));
}

// Cancelling a size question stops that file's split, and the closing message says so for it
// rather than a plain "Done.".
TEST_F(OneToManyTest, CancellingASizeQuestionStopsThatFilesSplitAndTheClosingMessageSaysSo) {
  host_.list = {Input("a.csv", "1\n2\n"), Input("b.csv", "3\n4\n")};
  host_.splitOption = 12;
  host_.inputAnswers = {"1", std::nullopt, "1", "1"};  // a.csv: rows, then Cancel for its columns
  run_.PushButton2_Click();
  // Neither a piece nor the intermediate a.xlsx of the cancelled file is left, and the cancel
  // raises no error report.
  EXPECT_EQ(Written(), (std::vector<std::string>{"b-0001.xlsx", "b-0002.xlsx"}));
  EXPECT_EQ(host_.ErrorReports(), 0);
  // The closing message names the cancelled file's intermediate path.
  EXPECT_EQ(host_.Arguments("Message"),
            std::vector<std::string>{"Done.\n\n" + dir_.File("out/a.xlsx") +
                                     ": Stopped. Its split was cancelled, so no pieces were made."});
}

TEST_F(OneToManyTest, AnUnanswerableQuestionLeavesThatFileUncutAndTheRunGoesOn) {
  host_.list = {Input("a.csv", "1\n2\n"), Input("b.csv", "3\n4\n")};
  host_.splitOption = 12;
  // The first question, a.csv's rows, fails. It is reported once at the rows statement, and b.csv
  // is still asked and cut.
  host_.FailOn("Input", 1, "No answer can be read");
  host_.inputAnswers = {"1", "1"};  // for b.csv
  run_.PushButton2_Click();
  EXPECT_EQ(host_.ErrorReports(), 1);
  EXPECT_EQ(host_.CallsStartingWith({"ErrorReport"}), (std::vector<std::string>{RunReport("No answer can be read", kRowsQuestionStatement)}));
  EXPECT_EQ(Written(), (std::vector<std::string>{"b-0001.xlsx", "b-0002.xlsx"}));
}

TEST_F(OneToManyTest, FailuresAroundTheSplitAreReportedAtTheRunsStatements) {
  host_.list = {Input("a.csv", "1\n"), dir_.File("in/missing.csv"), Input("c.csv", "3\n")};
  host_.splitOption = 4;
  // The first read of the split entry (for a.csv) fails, and so does the first message. This gives
  // exactly two reports, in that order.
  host_.FailOn("SplitOption", 1, "Invalid property value");
  host_.FailOn("Message", 1, "Cannot show the message");
  run_.PushButton2_Click();
  const auto reports = host_.CallsStartingWith({"ErrorReport"});
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], RunReport("Invalid property value", kSplitOptionStatement));
  EXPECT_EQ(reports[1], RunReport("Cannot show the message", kDoneStatement));
  // The file that could not be converted is told by the joining alone, as the user's file's
  // problem: no split is tried.
  const auto problems = host_.Arguments("FileProblem");
  ASSERT_EQ(problems.size(), 1u);
  // rfind at position 0 returning 0 means the problem text starts with that phrase.
  EXPECT_EQ(problems[0].rfind("Cannot open " + dir_.File("in/missing.csv"), 0), 0u) << problems[0];
  EXPECT_EQ(Written(), (std::vector<std::string>{"c-0001.xlsx"}));  // a.xlsx removed uncut
}

}  // namespace
}  // namespace zavotrel::conversion

namespace zavotrel::conversion {
namespace {

// An older workbook of the input's name must not pass for the result of a conversion that failed:
// it is neither cut nor deleted.
TEST_F(OneToManyTest, AFailedConversionLeavesAnOlderWorkbookOfItsNameAlone) {
  // The explicit length 8 keeps the embedded NUL in the input.
  WriteFile(dir_.File("out/bad.xlsx"), "an older workbook of the user's");
  host_.list = {Input("bad.csv", std::string("not\0text", 8))};
  host_.splitOption = 4;
  run_.PushButton2_Click();
  // The failed conversion counts as one file problem and no error report, and the older workbook
  // stays byte for byte.
  EXPECT_EQ(host_.FileProblems(), 1);
  EXPECT_EQ(host_.ErrorReports(), 0);
  EXPECT_EQ(Written(), (std::vector<std::string>{"bad.xlsx"}));
  EXPECT_EQ(testing::ReadFile(dir_.File("out/bad.xlsx")), "an older workbook of the user's");
}

}  // namespace
}  // namespace zavotrel::conversion
