/*
 * Checks the error trap: the report text built from a location and a statement number; Trap::Run
 * reporting a failing statement and returning false while later statements still run; a report
 * whose display itself fails; a counter step that overflows; the split between problems with the
 * user's file and faults of the program; and a FailureWatch keeping the first failure per thread.
 * ScriptedHost records each host call as a string in calls, so most tests compare that list with
 * what the trap should have shown.
 */
#include "host/error_trap.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <thread>

#include "support/scripted_host.hpp"
#include "support/test_support.hpp"

namespace zavotrel::host {
namespace {

using testing::ScriptedHost;

// The report joins the description and the location line with CR LF, then a doubled CR before the
// support request text.
TEST(ErrorTrap, ReportTextNamesDescriptionLocationStatementAndSupportAddress) {
  EXPECT_EQ(ErrorLocation("Form1", "PushButton2_Click"), "Zavotrel2021/08/31.Form1.PushButton2_Click");
  EXPECT_EQ(ErrorReportText("File not found", ErrorLocation("Main", "JoinFilesFSO"), 106),
            "File not found\r\nin Zavotrel2021/08/31.Main.JoinFilesFSO at line 106\r\r" + testing::SupportRequest());
}

// Run returns true when the statement finishes and false when it throws; each failure adds exactly
// one ErrorReport titled Application Error.
TEST(ErrorTrap, FailingStatementIsReportedAndTheNextOneRuns) {
  ScriptedHost host;
  Trap trap(host, ErrorLocation("Excel1", "SplitFileByRow"));
  std::vector<int> ran;
  EXPECT_TRUE(trap.Run(100, [&] { ran.push_back(100); }));
  EXPECT_FALSE(trap.Run(102, [&] { throw std::runtime_error("Object required"); }));
  // A thrown value that is no exception, such as an int, is still caught and reported as Unknown
  // error.
  EXPECT_FALSE(trap.Run(104, [&] { throw 42; }));
  EXPECT_TRUE(trap.Run(106, [&] { ran.push_back(106); }));
  EXPECT_EQ(ran, (std::vector<int>{100, 106}));
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{
                "ErrorReport Application Error|Object required\r\nin Zavotrel2021/08/31.Excel1.SplitFileByRow at "
                "line 102\r\r" + testing::SupportRequest(),
                "ErrorReport Application Error|Unknown error\r\nin Zavotrel2021/08/31.Excel1.SplitFileByRow at "
                "line 104\r\r" + testing::SupportRequest()}));
}

TEST(ErrorTrap, AReportThatCannotBeShownDoesNotStopTheProcedure) {
  ScriptedHost host;
  // The first ErrorReport call throws; Run must swallow that failure too.
  host.FailOn("ErrorReport", 1, "no window");
  Trap trap(host, ErrorLocation("Main", "JoinFilesFSO"));
  bool after = false;
  EXPECT_NO_THROW(trap.Run(100, [] { throw std::runtime_error("x"); }));
  trap.Run(102, [&] { after = true; });
  EXPECT_TRUE(after);
}

TEST(ErrorTrap, LoopEndsWhenItsCounterStepFails) {
  ScriptedHost host;
  Trap trap(host, "here");
  int turns = 0;
  const int32_t bound = std::numeric_limits<int32_t>::max();
  // Starts two below the int32 maximum: the steps to max-1 and to max succeed, and the third step
  // from max overflows, so Run returns false and the break ends the loop, which i <= bound alone
  // never would.
  for (int32_t i = bound - 2; i <= bound;) {
    ++turns;
    if (!trap.Run(110, [&] { i = NextCounter(i); })) break;
  }
  EXPECT_EQ(turns, 3);
  ASSERT_EQ(host.ErrorReports(), 1);
  EXPECT_NE(host.calls[0].find("Overflow\r\nin here at line 110"), std::string::npos);
}

// A problem with the user's file is told as such, titled by the host with the application's
// title and saying what to do; a fault of the program stays an ErrorReport. Both carry on.
TEST(ErrorTrap, TheUsersFileProblemIsNoErrorReport) {
  ScriptedHost host;
  Trap trap(host, ErrorLocation("Main", "JoinFilesFSO"));
  // An InputFileError becomes one FileProblem call carrying its message, a blank line and its
  // advice; a plain SpreadsheetError stays a program fault.
  EXPECT_FALSE(trap.Run(100, [] { throw spreadsheet::InputFileError("a.csv: not a text file", "Choose a CSV."); }));
  EXPECT_FALSE(trap.Run(102, [] { throw spreadsheet::SpreadsheetError("ZIP entry ended out of order"); }));
  EXPECT_TRUE(trap.Run(104, [] {}));
  EXPECT_EQ(host.calls, (std::vector<std::string>{
                            "FileProblem a.csv: not a text file\n\nChoose a CSV.",
                            "ErrorReport Application Error|ZIP entry ended out of order\r\nin "
                            "Zavotrel2021/08/31.Main.JoinFilesFSO at line 102\r\r" + testing::SupportRequest()}));
}

// The closing message names why a file failed: the first failure of any trap on this thread
// while the watch lives, whether told as the file's problem or as an ErrorReport.
TEST(ErrorTrap, AFailureWatchKeepsTheFirstFailureOfEveryTrapOfItsThread) {
  ScriptedHost host;
  Trap outer(host, ErrorLocation("Form1", "PushButton2_Click"));
  Trap inner(host, ErrorLocation("Main", "JoinFilesFSO"));
  // This failure comes before any watch exists, so neither watch may see it.
  outer.Run(100, [] { throw std::runtime_error("before any watch"); });
  const FailureWatch file;
  EXPECT_FALSE(file.First());
  {
    const FailureWatch step;
    inner.Run(106, [] { throw spreadsheet::InputFileError("Cannot open a.csv: No such file", "Check."); });
    EXPECT_EQ(step.First(), "Cannot open a.csv: No such file");
  }
  // The inner watch is gone by now, and file keeps the earlier failure because only the first one
  // is held.
  outer.Run(102, [] { throw std::runtime_error("later"); });
  EXPECT_EQ(file.First(), "Cannot open a.csv: No such file");
  std::optional<std::string> elsewhere = "unset";
  // A watch made on another thread starts empty even though this thread has already failed.
  std::thread([&] {
    const FailureWatch other;
    elsewhere = other.First();
  }).join();
  EXPECT_FALSE(elsewhere);
}

}  // namespace
}  // namespace zavotrel::host
