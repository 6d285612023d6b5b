#include "host/error_trap.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "support/scripted_host.hpp"

namespace zavotrel::host {
namespace {

using testing::ScriptedHost;

TEST(ErrorTrap, ReportTextNamesDescriptionLocationStatementAndSupportAddress) {
  EXPECT_EQ(ErrorLocation("Form1", "PushButton2_Click"), "Zavotrel2021/08/31.Form1.PushButton2_Click");
  EXPECT_EQ(ErrorReportText("File not found", ErrorLocation("Main", "JoinFilesFSO"), 106),
            "File not found\r\nin Zavotrel2021/08/31.Main.JoinFilesFSO at line 106\r\r"
            "Please report this message with a screenshot at https://kestrune.example/zavotrel/issues");
}

TEST(ErrorTrap, FailingStatementIsReportedAndTheNextOneRuns) {
  ScriptedHost host;
  Trap trap(host, ErrorLocation("Excel1", "SplitFileByRow"));
  std::vector<int> ran;
  EXPECT_TRUE(trap.Run(100, [&] { ran.push_back(100); }));
  EXPECT_FALSE(trap.Run(102, [&] { throw std::runtime_error("Object required"); }));
  EXPECT_FALSE(trap.Run(104, [&] { throw 42; }));
  EXPECT_TRUE(trap.Run(106, [&] { ran.push_back(106); }));
  EXPECT_EQ(ran, (std::vector<int>{100, 106}));
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{
                "ErrorReport Application Error|Object required\r\nin Zavotrel2021/08/31.Excel1.SplitFileByRow at "
                "line 102\r\rPlease report this message with a screenshot at https://kestrune.example/zavotrel/issues",
                "ErrorReport Application Error|Unknown error\r\nin Zavotrel2021/08/31.Excel1.SplitFileByRow at "
                "line 104\r\rPlease report this message with a screenshot at https://kestrune.example/zavotrel/issues"}));
}

TEST(ErrorTrap, AReportThatCannotBeShownDoesNotStopTheProcedure) {
  ScriptedHost host;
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
  for (int32_t i = bound - 2; i <= bound;) {
    ++turns;
    if (!trap.Run(110, [&] { i = NextCounter(i); })) break;
  }
  EXPECT_EQ(turns, 3);
  ASSERT_EQ(host.ErrorReports(), 1);
  EXPECT_NE(host.calls[0].find("Overflow\r\nin here at line 110"), std::string::npos);
}

}  // namespace
}  // namespace zavotrel::host
