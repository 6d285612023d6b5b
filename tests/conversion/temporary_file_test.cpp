#include "conversion/temporary_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>

#include "host/path_helpers.hpp"
#include "support/scoped_environment.hpp"
#include "support/test_support.hpp"

namespace zavotrel::conversion {
namespace {

using testing::ListFolder;
using testing::ScopedEnvironment;
using testing::TempDir;
using testing::WriteFile;

// A process id that no longer runs: a child that has ended and been reaped.
pid_t EndedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(TemporaryFile, PrivateFileInTempElseTmpdirRemovedWhenDone) {
  TempDir temp, tmpdir;
  for (std::string_view suffix : {kTemporaryCsvSuffix, kTemporaryWorkbookSuffix})
  for (bool tempSet : {true, false}) {
    SCOPED_TRACE(std::string(suffix));
    ScopedEnvironment t("TEMP", tempSet ? std::optional<std::string>(temp.Path().string()) : std::nullopt);
    ScopedEnvironment d("TMPDIR", tmpdir.Path().string());
    std::string path;
    {
      TemporaryFile file(suffix);
      path = file.Path();
      EXPECT_EQ(host::FolderOf(path), (tempSet ? temp : tmpdir).Path().string() + "/");
      EXPECT_TRUE(std::regex_match(host::FileNameOf(path),
                                   std::regex("zavotrel-" + std::to_string(::getpid()) + "-[A-Za-z0-9]{6}\\" + std::string(suffix))))
          << path;
      struct stat info {};
      ASSERT_EQ(::stat(path.c_str(), &info), 0);
      EXPECT_TRUE(S_ISREG(info.st_mode));
      EXPECT_EQ(info.st_mode & 0777, 0600u);
      TemporaryFile second(suffix);
      EXPECT_NE(second.Path(), path);  // never a shared fixed name
    }
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST(TemporaryFile, UnusableFolderThrowsNamingIt) {
  ScopedEnvironment t("TEMP", "/no/such/folder");
  try {
    TemporaryFile file(kTemporaryCsvSuffix);
    FAIL() << "created " << file.Path();
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("/no/such/folder"), std::string::npos) << error.what();
  }
}

// What a signal handler removes: the files live at that moment, never one given up before.
TEST(TemporaryFile, SignalRemovalTakesTheLiveFilesOnly) {
  TempDir temp;
  ScopedEnvironment t("TEMP", temp.Path().string());
  std::string givenUp;
  { givenUp = TemporaryFile(kTemporaryCsvSuffix).Path(); }
  const TemporaryFile text(kTemporaryCsvSuffix), workbook(kTemporaryWorkbookSuffix);
  WriteFile(givenUp, "a file of that name made since");
  RemoveLiveTemporaryFilesForSignal();
  EXPECT_EQ(ListFolder(temp.Path()), std::vector<std::string>{host::FileNameOf(givenUp)});
}

TEST(TemporaryFile, StrayFilesOfEndedProcessesGoOthersStay) {
  TempDir temp;
  ScopedEnvironment t("TEMP", temp.Path().string());
  const std::string ended = std::to_string(EndedProcessId());
  const std::string parent = std::to_string(::getppid());  // runs as long as this test does
  const std::string self = std::to_string(::getpid());
  const std::vector<std::string> kept = {
      "zavotrel-" + parent + "-Ab12Cd.csv", "zavotrel-" + self + "-Ab12Cd.csv", "zavotrel-notes.csv",
      "zavotrel-" + ended + "-toolong.csv", "zavotrel-" + ended + "-Ab12Cd.txt", "other-" + ended + "-Ab12Cd.csv",
      "zavotrel-" + parent + "-Ab12Cd.xlsx", "zavotrel-" + ended + "-Ab12Cd.xlsm",
  };
  for (const auto& name : kept) WriteFile(temp.File(name), "x");
  // A text and an intermediate workbook of a killed run.
  WriteFile(temp.File("zavotrel-" + ended + "-Ab12Cd.csv"), "x");
  WriteFile(temp.File("zavotrel-" + ended + "-Xy34Zw.xlsx"), "x");
  std::filesystem::create_directory(temp.Path() / ("zavotrel-" + ended + "-folder.csv"));
  RemoveStrayTemporaryFiles();
  std::vector<std::string> expected = kept;
  expected.push_back("zavotrel-" + ended + "-folder.csv");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListFolder(temp.Path()), expected);
}

}  // namespace
}  // namespace zavotrel::conversion
