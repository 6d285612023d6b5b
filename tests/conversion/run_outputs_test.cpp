// What a run's workbooks may replace: inputs of one name take "name (2)" …, and the intermediate
// workbook of one-to-many never takes the place of a workbook of the user's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "conversion/conversion_run.hpp"
#include "conversion/temporary_file.hpp"
#include "support/scripted_host.hpp"
#include "support/run_folders.hpp"
#include "support/test_support.hpp"

namespace zavotrel::conversion {
namespace {

using testing::LeftInTemp;
using testing::ListFolder;
using testing::ReadFile;
using testing::ScriptedHost;
using testing::WriteFile;
namespace fs = std::filesystem;

class RunOutputsTest : public testing::RunFolders {
 protected:
  void SetUp() override { host_.outputFolder = dir_.File("out"); }

  // The value of A1 of a workbook, as openpyxl reads it.
  std::string A1(const std::string& name) {
    const auto cells = testing::ReadWithOpenpyxl(Out(name));
    return cells.empty() ? "" : cells.front().value;
  }

  ScriptedHost host_;
  ConversionRun run_{host_};
};

TEST_F(RunOutputsTest, InputsOfOneNameTakeTheNextFreeNameAndSayWhichInBothModes) {
  // Letter case aside, these all map to x: x.csv and x.CSV are even the same workbook name.
  const std::vector<std::string> inputs = {Input("a/x.csv", "1\n"), Input("b/x.csv", "2\n"), Input("x.CSV", "3\n"),
                                           Input("X.csv", "4\n"), Input("x (2).csv", "5\n")};
  const std::vector<std::string> names = {"x", "x (2)", "x (3)", "X (4)", "x (2) (2)"};
  struct Case {
    host::ConversionMode mode;
    std::string suffix;  // after the name: the workbook, or the first piece
  };
  const Case cases[] = {{host::ConversionMode::OneToOne, ".xlsx"}, {host::ConversionMode::OneToMany, "-0001.xlsx"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    fs::remove_all(dir_.Path() / "out");
    fs::create_directory(dir_.Path() / "out");
    host_.mode = c.mode;
    host_.splitOption = 4;  // every row
    host_.list = inputs;
    // A second run replaces what the first wrote, as any earlier run's workbook: same names again.
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run);
      host_.calls.clear();
      run_.PushButton2_Click();
      EXPECT_EQ(host_.ErrorReports(), 0);
      std::vector<std::string> expected;
      for (const auto& name : names) expected.push_back(name + c.suffix);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(ListFolder(dir_.Path() / "out"), expected);
      for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(A1(names[i] + c.suffix), std::to_string(i + 1));

      // "Done." first, then one line for each input that took another name, naming both.
      const auto shown = host_.Shown();
      ASSERT_EQ(shown.size(), 1u);
      std::vector<std::string> lines;
      std::istringstream text(shown[0]);
      for (std::string line; std::getline(text, line);) lines.push_back(line);
      ASSERT_EQ(lines.size(), 2u + 4u) << shown[0];
      EXPECT_EQ(lines[0], "Message Done.");
      EXPECT_EQ(lines[1], "");
      for (std::size_t i = 1; i < names.size(); ++i) {
        EXPECT_EQ(lines[i + 1].rfind(inputs[i] + (c.mode == host::ConversionMode::OneToOne ? " was saved as " : " was cut into ") +
                                         Out(names[i] + c.suffix), 0),
                  0u)
            << lines[i + 1];
      }
    }
  }
}

// However the one-to-many turn of report.csv ends, the user's report.xlsx stays as it was, and
// the intermediate lay in the temporary folder, private, never in the output folder.
TEST_F(RunOutputsTest, TheIntermediateNeverReplacesOrDeletesAWorkbookOfTheUsers) {
  const std::string mine = "the user's own report.xlsx";
  const std::string good = Input("report.csv", "1\n2\n");
  const std::string bad = Input("bad/report.csv", std::string("not\0text", 8));
  struct Case {
    const char* what;
    std::string input;
    int16_t option;
    std::function<void(ScriptedHost&)> script;
    std::vector<std::string> pieces;
    bool reported;
  };
  const Case cases[] = {
      {"split", good, 4, {}, {"report-0001.xlsx", "report-0002.xlsx"}, false},
      {"nothing selected", good, -1, {}, {}, false},
      {"the conversion fails", bad, 4, {}, {}, true},
      {"the split's question cannot be asked", good, 12,
       [](ScriptedHost& h) { h.FailOn("Input", 1, "No answer can be read"); }, {}, true},
      {"the split fails on its way", good, 4,
       [](ScriptedHost& h) { h.FailOn("OutputFolder", 3, "Invalid property value"); }, {"report-0002.xlsx"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_.Path() / "out");
    fs::create_directory(dir_.Path() / "out");
    WriteFile(Out("report.xlsx"), mine);
    host_ = ScriptedHost();
    host_.outputFolder = dir_.File("out");
    host_.mode = host::ConversionMode::OneToMany;
    host_.splitOption = c.option;
    host_.list = {c.input};
    if (c.script) c.script(host_);
    // While the pieces are cut, the intermediate lies in the temporary folder, for its owner only.
    std::vector<std::string> seen;
    host_.onYield = [&] {
      if (host_.progressCaption.rfind("Processing string", 0) != 0 || !seen.empty()) return;
      for (const auto& name : LeftInTemp(dir_.Path() / "temp")) {
        seen.push_back(name);
        struct stat info {};
        ASSERT_EQ(::stat(dir_.File("temp/" + name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 077, 0u) << name;
      }
    };
    run_.PushButton2_Click();
    EXPECT_EQ(host_.ErrorReports() + host_.FileProblems() > 0, c.reported);
    std::vector<std::string> expected = c.pieces;
    expected.push_back("report.xlsx");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListFolder(dir_.Path() / "out"), expected);
    EXPECT_EQ(ReadFile(Out("report.xlsx")), mine);
    for (const auto& name : seen) EXPECT_TRUE(name.rfind("zavotrel-", 0) == 0 && name.ends_with(".xlsx")) << name;
  }
}

// The window closed (or the command line interrupted) in the middle of a split: what the
// process removes on its way out takes the intermediate with it.
TEST_F(RunOutputsTest, AnInterruptedSplitLeavesNoIntermediate) {
  WriteFile(Out("report.xlsx"), "mine");
  host_.mode = host::ConversionMode::OneToMany;
  host_.splitOption = 4;
  host_.list = {Input("report.csv", "1\n2\n3\n")};
  bool interrupted = false;
  host_.onYield = [&] {
    if (interrupted || host_.progressCaption.rfind("Processing string", 0) != 0) return;
    interrupted = true;
    EXPECT_EQ(LeftInTemp(dir_.Path() / "temp").size(), 1u);
    RemoveLiveTemporaryFilesForSignal();
    EXPECT_TRUE(LeftInTemp(dir_.Path() / "temp").empty());
  };
  run_.PushButton2_Click();
  EXPECT_TRUE(interrupted);
  EXPECT_EQ(ReadFile(Out("report.xlsx")), "mine");
}

}  // namespace
}  // namespace zavotrel::conversion
