/*
 * Tests TemporaryFile and the two cleanup functions beside it, with TEMP and TMPDIR pointed at
 * fresh TempDir folders for each test. A new file must land in a per-user folder
 * "zavotrel-<effective uid>" under TEMP, or under TMPDIR when TEMP is unset. That folder must be a
 * real directory of mode 0700, and the file must be 0600, named with the process id and six random
 * letters or digits. The destructor removes the file. RemoveLiveTemporaryFilesForSignal deletes
 * only files whose objects are still alive. RemoveStrayTemporaryFiles clears leftovers of ended
 * processes from the per-user folder alone, and it refuses an unsafe folder with the same text the
 * constructor throws.
 */
#include "conversion/temporary_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>

#include "host/path_helpers.hpp"
#include "support/scoped_environment.hpp"
#include "support/test_support.hpp"

namespace zavotrel::conversion {
namespace {

namespace fs = std::filesystem;
using testing::ListFolder;
using testing::ScopedEnvironment;
using testing::TempDir;
using testing::WriteFile;

// A process id that no longer runs: a child that has ended and been reaped.
pid_t EndedProcessId() {
  // The child ends at once and the parent reaps it, so the returned id belongs to no running
  // process and to no zombie either, since an unreaped child would still count as existing.
  const pid_t child = ::fork();
  // _exit rather than exit, so the child runs no atexit handlers and does not flush stdio buffers
  // copied from the parent, which would print output twice.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// The name the code under test is expected to give the per-user folder; for example, effective uid
// 1000 gives "zavotrel-1000".
std::string OwnFolderName() { return "zavotrel-" + std::to_string(::geteuid()); }

// Runs four combinations, both suffixes each with TEMP set and unset, so the TMPDIR fallback is
// checked for each suffix.
TEST(TemporaryFile, PrivateFileInTempElseTmpdirRemovedWhenDone) {
  TempDir temp, tmpdir;
  for (std::string_view suffix : {kTemporaryCsvSuffix, kTemporaryWorkbookSuffix})
  for (bool tempSet : {true, false}) {
    SCOPED_TRACE(std::string(suffix));
    // std::nullopt leaves TEMP unset for this pass, which forces the fallback to TMPDIR.
    ScopedEnvironment t("TEMP", tempSet ? std::optional<std::string>(temp.Path().string()) : std::nullopt);
    ScopedEnvironment d("TMPDIR", tmpdir.Path().string());
    std::string path;
    {
      TemporaryFile file(suffix);
      path = file.Path();
      // FolderOf keeps the trailing separator, hence the appended "/".
      EXPECT_EQ(host::FolderOf(path), (tempSet ? temp : tmpdir).File(OwnFolderName()) + "/");
      struct stat folder {};
      // lstat rather than stat, so a symbolic link standing in for the folder would fail the
      // S_ISDIR check instead of passing through its target.
      ASSERT_EQ(::lstat(host::FolderOf(path).c_str(), &folder), 0);
      EXPECT_TRUE(S_ISDIR(folder.st_mode));
      EXPECT_EQ(folder.st_mode & 0777, 0700u);
      // With pid 4321 and a CSV suffix, a name such as "zavotrel-4321-aB3xY9" plus the suffix
      // matches; the backslash makes the suffix's first character literal, so a leading '.'
      // matches only a dot.
      EXPECT_TRUE(std::regex_match(host::FileNameOf(path),
                                   std::regex("zavotrel-" + std::to_string(::getpid()) + "-[A-Za-z0-9]{6}\\" + std::string(suffix))))
          << path;
      struct stat info {};
      ASSERT_EQ(::stat(path.c_str(), &info), 0);
      EXPECT_TRUE(S_ISREG(info.st_mode));
      EXPECT_EQ(info.st_mode & 0777, 0600u);
      // A second file made while the first is still alive must get a different random name.
      TemporaryFile second(suffix);
      EXPECT_NE(second.Path(), path);  // never a shared fixed name
    }
    // Both objects have left scope by now, so their destructors must have deleted the first file.
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

// No TMPDIR is set here, so the test checks only that the error text names the unusable TEMP
// folder.
TEST(TemporaryFile, UnusableFolderThrowsNamingIt) {
  ScopedEnvironment t("TEMP", "/no/such/folder");
  try {
    TemporaryFile file(kTemporaryCsvSuffix);
    // Reached only if the constructor did not throw.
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
  // Recreates a file under the given-up name; no live object owns it, so signal removal must leave
  // it alone.
  WriteFile(givenUp, "a file of that name made since");
  RemoveLiveTemporaryFilesForSignal();
  // Both live files are gone, and the recreated file is the only entry left.
  EXPECT_EQ(ListFolder(temp.Path() / OwnFolderName()), std::vector<std::string>{host::FileNameOf(givenUp)});
}

TEST(TemporaryFile, StrayFilesOfEndedProcessesGoOthersStay) {
  TempDir temp;
  ScopedEnvironment t("TEMP", temp.Path().string());
  const std::string ended = std::to_string(EndedProcessId());
  // The parent of the test process stays alive throughout, which makes its id a reliably live one.
  const std::string parent = std::to_string(::getppid());  // runs as long as this test does
  const std::string self = std::to_string(::getpid());
  // Each name here must survive: its process is alive, it has no pid, the random part is not six
  // letters or digits, the suffix or prefix differs, or the random part contains '.'.
  const std::vector<std::string> kept = {
      "zavotrel-" + parent + "-Ab12Cd.csv", "zavotrel-" + self + "-Ab12Cd.csv", "zavotrel-notes.csv",
      "zavotrel-" + ended + "-toolong.csv", "zavotrel-" + ended + "-Ab12Cd.txt", "other-" + ended + "-Ab12Cd.csv",
      "zavotrel-" + parent + "-Ab12Cd.xlsx", "zavotrel-" + ended + "-Ab12Cd.xlsm", "zavotrel-" + ended + "-Ab.2Cd.csv",
  };
  // Users' own files that look like a killed run's, in the shared folder: none of ours.
  const std::vector<std::string> beside = {"zavotrel-2024-budget.xlsx", "zavotrel-" + ended + "-Ab12Cd.csv",
                                           "zavotrel-" + ended + "-Xy34Zw.xlsx"};
  // These files sit directly in TEMP, outside the per-user folder, so the cleanup must never touch
  // them even when their names look stray.
  for (const auto& name : beside) WriteFile(temp.File(name), "mine");
  const fs::path own = temp.Path() / OwnFolderName();
  ASSERT_TRUE(fs::create_directory(own));
  // Mode 0700 makes the per-user folder acceptable, so the cleanup proceeds instead of refusing.
  fs::permissions(own, fs::perms::owner_all, fs::perm_options::replace);
  for (const auto& name : kept) WriteFile((own / name).string(), "x");
  // A text, an intermediate workbook and a standard-input folder of a killed run.
  WriteFile((own / ("zavotrel-" + ended + "-Ab12Cd.csv")).string(), "x");
  WriteFile((own / ("zavotrel-" + ended + "-Xy34Zw.xlsx")).string(), "x");
  fs::create_directory(own / ("zavotrel-" + ended + "-Pq56Rs"));
  WriteFile((own / ("zavotrel-" + ended + "-Pq56Rs") / "-.csv").string(), "x");
  // A link in it leads out: removed, never followed.
  fs::create_symlink(temp.File("zavotrel-2024-budget.xlsx"), own / ("zavotrel-" + ended + "-Pq56Rs") / "link.csv");
  // A directory carrying a file suffix is kept, unlike the suffix-less run folder beside it, which
  // is removed together with its contents.
  fs::create_directory(own / ("zavotrel-" + ended + "-folder.csv"));
  fs::create_directory(own / ("zavotrel-" + parent + "-Tu78Vw"));  // a live run's
  // An empty string means the folder was accepted and nothing was refused.
  EXPECT_EQ(RemoveStrayTemporaryFiles(), "");
  std::vector<std::string> expected = kept;
  expected.push_back("zavotrel-" + ended + "-folder.csv");
  expected.push_back("zavotrel-" + parent + "-Tu78Vw");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListFolder(own), expected);
  for (const auto& name : beside) EXPECT_EQ(testing::ReadFile(temp.File(name)), "mine") << name;
}

// Our folder in the shared one is used only when it is a real folder of this user's; otherwise
// nothing is made, nothing cleaned, and the reason names the folder.
TEST(TemporaryFile, UnsafeOwnFolderIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    // The make step returns false when the setup cannot be done in this environment, and the case
    // is then skipped.
    std::function<bool(const fs::path& own, const fs::path& elsewhere)> make;  // false: cannot here
    std::string reason;
  };
  const Case cases[] = {
      {"a link to a folder",
       [](const fs::path& own, const fs::path& elsewhere) {
         fs::create_directory_symlink(elsewhere, own);
         return true;
       },
       "it is a symbolic link"},
      {"a file",
       [](const fs::path& own, const fs::path&) {
         WriteFile(own.string(), "x");
         return true;
       },
       "it is not a folder"},
      {"another user's folder",
       [](const fs::path& own, const fs::path&) {
         fs::create_directory(own);
         fs::permissions(own, fs::perms::owner_all, fs::perm_options::replace);
         // Handing the folder to another owner succeeds only with privilege; a failing chown
         // returns false and the case is skipped.
         return ::chown(own.c_str(), 65534, 65534) == 0;  // root only
       },
       "it belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir temp, elsewhere;
    ScopedEnvironment t("TEMP", temp.Path().string());
    const fs::path own = temp.Path() / OwnFolderName();
    if (!c.make(own, elsewhere.Path())) {
      std::cout << "[  SKIPPED ] " << c.what << ": cannot give a folder to another user without root\n";
      continue;
    }
    const std::string ended = std::to_string(EndedProcessId());
    // In the link case the per-user folder leads into "elsewhere", so a cleanup that followed the
    // link would delete this stray-looking file; every case checks that it survives.
    WriteFile(elsewhere.File("zavotrel-" + ended + "-Ab12Cd.csv"), "not ours to remove");
    const std::string refused = RemoveStrayTemporaryFiles();
    // The refusal text has the form "<folder>: <reason>".
    EXPECT_NE(refused.find(own.string() + ": " + c.reason), std::string::npos) << refused;
    try {
      TemporaryFile file(kTemporaryCsvSuffix);
      ADD_FAILURE() << "created " << file.Path();
    } catch (const std::runtime_error& error) {
      // The constructor must throw exactly the text that RemoveStrayTemporaryFiles returned.
      EXPECT_EQ(error.what(), refused);
    }
    EXPECT_EQ(ListFolder(elsewhere.Path()), std::vector<std::string>{"zavotrel-" + ended + "-Ab12Cd.csv"});
  }
}

// A per-user folder that already exists with mode 0777 is not refused; its mode is narrowed to
// 0700 and then used.
TEST(TemporaryFile, OwnFolderOpenToOthersIsClosedBeforeUse) {
  TempDir temp;
  ScopedEnvironment t("TEMP", temp.Path().string());
  const fs::path own = temp.Path() / OwnFolderName();
  fs::create_directory(own);
  fs::permissions(own, fs::perms::all, fs::perm_options::replace);
  const TemporaryFile file(kTemporaryCsvSuffix);
  EXPECT_EQ(host::FolderOf(file.Path()), own.string() + "/");
  EXPECT_EQ(fs::status(own).permissions(), fs::perms::owner_all);
}

}  // namespace
}  // namespace zavotrel::conversion
