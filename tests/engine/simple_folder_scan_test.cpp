/*
 * Tests ScanFolderForFiles(top, extension), which returns full paths of the files under top whose
 * extension matches in any case, with "*" meaning any file. Files are expected level by level,
 * shallower folders first. Names beginning with "~" or "." are left out. Linked folders are
 * followed but never twice round a loop, and unreadable folders and files are omitted. A path that
 * is a file or does not exist gives an empty list. The fixture builds the tree A, A/B, A/C, A/B/D,
 * and Relative strips the temp prefix so the expectations stay short.
 */
#include "engine/simple_folder_scan.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/test_support.hpp"

namespace zavotrel::engine {
namespace {

using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

class FolderScan : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"A", "A/B", "A/C", "A/B/D"}) fs::create_directories(dir_.Path() / folder);
    for (const char* file : {"A/a.csv", "A/B/b.CSV", "A/C/c.csv", "A/B/D/d.csv", "A/notes.txt", "A/~lock.csv",
                             "A/.hidden.csv", "A/B/noext"})
      WriteFile(dir_.File(file), "x");
  }
  std::vector<std::string> Relative(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    // Removes the temp folder's path plus the following "/", so "<temp>/A/a.csv" becomes
    // "A/a.csv".
    for (const auto& path : paths) out.push_back(path.substr(dir_.Path().string().size() + 1));
    return out;
  }
  std::string Top() { return dir_.File("A"); }

  TempDir dir_;
};

TEST_F(FolderScan, LevelByLevelWithExtensionAnyCaseSkippingLockAndHiddenFiles) {
  // A's own file comes first, then the files one level down, then d.csv two levels down.
  EXPECT_EQ(Relative(ScanFolderForFiles(Top(), "csv")),
            (std::vector<std::string>{"A/a.csv", "A/B/b.CSV", "A/C/c.csv", "A/B/D/d.csv"}));
  // A trailing "/" on the top folder and an upper-case extension give the same result.
  EXPECT_EQ(Relative(ScanFolderForFiles(Top() + "/", "CSV")),
            (std::vector<std::string>{"A/a.csv", "A/B/b.CSV", "A/C/c.csv", "A/B/D/d.csv"}));
  // "*" also takes the file with no extension, but it still skips "~lock.csv" and ".hidden.csv".
  EXPECT_EQ(Relative(ScanFolderForFiles(Top(), "*")),
            (std::vector<std::string>{"A/a.csv", "A/notes.txt", "A/B/b.CSV", "A/B/noext", "A/C/c.csv", "A/B/D/d.csv"}));
  EXPECT_EQ(Relative(ScanFolderForFiles(Top(), "txt")), (std::vector<std::string>{"A/notes.txt"}));
  EXPECT_TRUE(ScanFolderForFiles(dir_.File("A/a.csv"), "csv").empty());
  EXPECT_TRUE(ScanFolderForFiles(dir_.File("missing"), "csv").empty());
}

TEST_F(FolderScan, LinkedFoldersAreFollowedButNeverRoundALoop) {
  TempDir elsewhere;
  WriteFile(elsewhere.File("e.csv"), "x");
  fs::create_directory_symlink(elsewhere.Path(), dir_.Path() / "A/C/E");
  // This link leads back to the top, so following it naively would list everything again without
  // end.
  fs::create_directory_symlink(dir_.Path() / "A", dir_.Path() / "A/B/D/up");  // back to the top
  EXPECT_EQ(Relative(ScanFolderForFiles(Top(), "csv")),
            (std::vector<std::string>{"A/a.csv", "A/B/b.CSV", "A/C/c.csv", "A/B/D/d.csv", "A/C/E/e.csv"}));
}

TEST_F(FolderScan, UnreadableFoldersAndFilesAreLeftOut) {
  // Mode 0 on A/B hides both b.CSV and everything in A/B/D beneath it.
  ASSERT_EQ(::chmod(dir_.File("A/B").c_str(), 0), 0);
  ASSERT_EQ(::chmod(dir_.File("A/C/c.csv").c_str(), 0), 0);
  // A privileged user ignores mode bits, so the scan runs inside asOrdinaryUser's scope for the
  // chmod calls to take effect.
  zavotrel::testing::UnprivilegedFileAccess asOrdinaryUser(dir_.Path());
  EXPECT_EQ(Relative(ScanFolderForFiles(Top(), "csv")), (std::vector<std::string>{"A/a.csv"}));
}

}  // namespace
}  // namespace zavotrel::engine
