/*
 * Tests the folder walk, GetSubDirectories2016, and the file scan built on it, ScanFolderForFiles,
 * against real folder trees made under a temporary folder. The walk extends a list of
 * slash-terminated folder paths in place, level by level in natural order, and reports what it
 * cannot read through the scripted host. The scan then lists matching files folder by folder in
 * that order. Tests cover name filtering, hidden and lock files, symbolic link loops, paths past
 * the system's length limit, unreadable entries and a failure thrown from the host's yield.
 * Expected paths are compared relative to the temporary root.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filelist/folder_scan.hpp"
#include "filelist/sub_directories.hpp"
#include "support/scripted_host.hpp"
#include "support/test_support.hpp"

namespace zavotrel::filelist {
namespace {

namespace fs = std::filesystem;
using zavotrel::testing::ScriptedHost;
using zavotrel::testing::TempDir;
using zavotrel::testing::WriteFile;

// A folder tree under a temporary folder, built from relative names.
class FolderTree : public ::testing::Test {
 protected:
  std::string Root() const { return dir.Path().string(); }
  // At joins with one slash, so At("") gives the root followed by a slash.
  std::string At(const std::string& relative) const { return Root() + "/" + relative; }
  void Folder(const std::string& relative) { fs::create_directories(At(relative)); }
  // Missing parent folders are created first, so a single relative name builds the whole chain.
  void File(const std::string& relative) {
    fs::create_directories(fs::path(At(relative)).parent_path());
    WriteFile(At(relative), "x");
  }
  // Paths relative to the root, for readable comparisons.
  std::vector<std::string> Relative(const std::vector<std::string>& paths) const {
    std::vector<std::string> result;
    // Only paths that start with the root and a slash are shortened; any other path passes through
    // unchanged.
    for (const std::string& p : paths) result.push_back(p.rfind(Root() + "/", 0) == 0 ? p.substr(Root().size() + 1) : p);
    return result;
  }
  // Every scan starts at A.
  std::vector<std::string> Scan(const std::string& extension) {
    return Relative(ScanFolderForFiles(At("A"), extension, host));
  }

  TempDir dir;
  ScriptedHost host;
};

// Sorting discards the scan's own order where a test checks only which paths appear.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(FolderTree, FoldersComeLevelByLevelGroupedByParentInNaturalOrder) {
  // Made in an order the directory would keep; the scan must not.
  for (const char* f : {"A/sub10/z.csv", "A/sub2/y.csv", "A/Sub1/x.csv", "A/sub2/deep/w.csv", "A/Sub1/deep/v.csv",
                        "A/file10.csv", "A/file2.csv", "A/File1.csv", "A/file02b.csv"})
    File(f);
  // The walk starts from A with a trailing slash and appends what it finds after it.
  std::vector<std::string> folders{At("A/")};
  GetSubDirectories2016(folders, true, host);
  // All of A's children come before any grandchild, and Sub1's children come before sub2's because
  // their parents were in that order. Sub1, sub2, sub10 shows numbers compared by value and
  // letters compared without case.
  EXPECT_EQ(Relative(folders), (std::vector<std::string>{"A/", "A/Sub1/", "A/sub2/", "A/sub10/", "A/Sub1/deep/",
                                                          "A/sub2/deep/"}));
  EXPECT_TRUE(host.Arguments("ErrorReport").empty());
  // Files follow the folder order. Within A, file2.csv precedes file02b.csv because, after the
  // equal numbers, the dot sorts before the b.
  EXPECT_EQ(Scan("csv"), (std::vector<std::string>{"A/File1.csv", "A/file2.csv", "A/file02b.csv", "A/file10.csv",
                                                    "A/Sub1/x.csv", "A/sub2/y.csv", "A/sub10/z.csv",
                                                    "A/Sub1/deep/v.csv", "A/sub2/deep/w.csv"}));
}

TEST_F(FolderTree, FilesAndFoldersBeyondTheSystemsPathLengthAreReportedNotSkipped) {
  // A chain of long folder names, made through descriptors: no path can name its far end.
  const std::string name(200, 'd');
  Folder("A");
  // Each level is opened by descriptor and the next one made with mkdirat, so no call ever needs
  // the full path.
  int fd = ::open(At("A").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  std::size_t depth = At("A/").size();
  int levels = 0;
  // The loop stops once the deepest folder's path, plus another 200-character name and its slash,
  // would no longer fit below the limit less 10.
  while (depth + name.size() + 1 < kFolderPathLimit - 10) {
    ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
    depth += name.size() + 1;
    ++levels;
  }
  // In the deepest folder that a path still reaches: one file that fits, one that does not, and
  // a folder that would be too deep to enter.
  const std::string fits = "ok.csv";
  // 216 letters plus .csv make a 220-character name. Since a 201-character addition already
  // reaches the limit less 10, this file's path is at least 9 over the limit.
  const std::string tooLong = std::string(216, 'f') + ".csv";
  for (const std::string& file : {fits, tooLong}) {
    const int out = ::openat(fd, file.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(out, 0);
    ::close(out);
  }
  ASSERT_EQ(::mkdirat(fd, std::string(150, 'e').c_str(), 0755), 0);
  ::close(fd);

  const std::vector<std::string> files = ScanFolderForFiles(At("A"), "csv", host);
  // Only the short file is listed; the long file and the deep folder are both reported instead of
  // being silently skipped.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].ends_with("/" + fits));
  // levels is streamed only to show how deep the chain went when the check fails.
  ASSERT_EQ(host.Arguments("ErrorReport").size(), 2u) << levels;
  const std::string all = host.Arguments("ErrorReport")[0] + "\n" + host.Arguments("ErrorReport")[1];
  // The two reports may come in either order, so both are searched together.
  EXPECT_NE(all.find("ffff.csv\" is longer than the system allows"), std::string::npos) << all;
  EXPECT_NE(all.find("eeee/\" lies deeper than the system lets a path reach"), std::string::npos) << all;
}

TEST_F(FolderTree, WithoutRecursionOnlyTheFirstLevelIsAdded) {
  for (const char* f : {"A/B/D/d.csv", "A/C/c.csv"}) File(f);
  std::vector<std::string> folders{At("A/")};
  // With recursion off, only A's direct children are appended; D under B is not.
  GetSubDirectories2016(folders, false, host);
  EXPECT_EQ(Sorted(Relative(folders)), (std::vector<std::string>{"A/", "A/B/", "A/C/"}));
}

TEST_F(FolderTree, LockAndHiddenFilesAreSkippedButReadOnlyHiddenFilesKept) {
  for (const char* f : {"A/report.csv", "A/~report.csv", "A/.hidden.csv", "A/.readonly.csv", "A/B/~$lock.csv"}) File(f);
  // Removing every write bit makes the file read-only, which keeps this hidden file in the scan.
  fs::permissions(At("A/.readonly.csv"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // ~report.csv, .hidden.csv and the ~$ lock file in B are all left out.
  EXPECT_EQ(Sorted(Scan("csv")), (std::vector<std::string>{"A/.readonly.csv", "A/report.csv"}));
}

TEST_F(FolderTree, ExtensionAnswerIsCaseInsensitiveAndStarTakesEverything) {
  for (const char* f : {"A/one.csv", "A/TWO.CSV", "A/three.txt", "A/README", "A/B/four.Csv"}) File(f);
  // The answer CSV matches csv, CSV and Csv, including in sub-folders, while README, which has no
  // extension, matches only the star.
  EXPECT_EQ(Sorted(Scan("CSV")), (std::vector<std::string>{"A/B/four.Csv", "A/TWO.CSV", "A/one.csv"}));
  EXPECT_EQ(Sorted(Scan("*")),
            (std::vector<std::string>{"A/B/four.Csv", "A/README", "A/TWO.CSV", "A/one.csv", "A/three.txt"}));
  EXPECT_EQ(Scan("txt"), (std::vector<std::string>{"A/three.txt"}));
  EXPECT_TRUE(Scan("../A/one").empty());  // a path in the answer reaches no other folder
}

TEST_F(FolderTree, HiddenFoldersAreEnteredAndOddNamesAreNot) {
  for (const char* f : {"A/.config/in.csv", "A/Данные/日本.csv", "A/what?/q.csv", "A/ctl\x01/c.csv", "A/c1\xc2\x85/n.csv",
                        "A/bad\xff/b.csv"}) {
    File(f);
  }
  // The hidden folder and the non-Latin folder are entered; the folders with a question mark or
  // other bytes in their names are not, so their files are missing.
  EXPECT_EQ(Sorted(Scan("csv")), (std::vector<std::string>{"A/.config/in.csv", "A/Данные/日本.csv"}));
}

TEST_F(FolderTree, FileNamesWithControlCharactersDoNotBreakTheScan) {
  for (const char* f : {"A/tab\tname.csv", "A/new\nline.csv", "A/bad\xfe.csv", "A/plain.csv"}) File(f);
  EXPECT_EQ(Scan("csv").size(), 4u);  // only folders are judged by their names
  // None of these names causes a report.
  EXPECT_TRUE(host.Arguments("ErrorReport").empty());
}

TEST_F(FolderTree, LinkLoopsEndAndLinkedFoldersElsewhereAreFollowed) {
  File("A/a.csv");
  File("A/B/b.csv");
  File("Elsewhere/e.csv");
  fs::create_directory_symlink(At("A"), At("A/B/up"));           // back to an ancestor
  fs::create_directory_symlink(At("A/B"), At("A/B/self"));       // back to itself
  fs::create_directory_symlink(At("Elsewhere"), At("A/linked"));  // not on the path: followed
  fs::create_symlink(At("gone"), At("A/dangling"));
  fs::create_symlink(At("gone.csv"), At("A/dangling.csv"));
  // Only the link to Elsewhere adds a file. up and self lead back to folders already on the path,
  // and the dangling links add nothing.
  EXPECT_EQ(Sorted(Scan("csv")), (std::vector<std::string>{"A/B/b.csv", "A/a.csv", "A/linked/e.csv"}));
  // Loops and dangling links end quietly, with no report.
  EXPECT_TRUE(host.Arguments("ErrorReport").empty());
}

TEST_F(FolderTree, TwoLinksLeadingIntoEachOtherStopAtTheFirstRepeat) {
  File("A/P/p.csv");
  File("A/Q/q.csv");
  fs::create_directory_symlink(At("A/Q"), At("A/P/toQ"));
  fs::create_directory_symlink(At("A/P"), At("A/Q/toP"));
  const std::vector<std::string> files = Sorted(Scan("csv"));
  // Each file is seen twice, directly and through the other folder's link; the link back from
  // there is not followed again.
  EXPECT_EQ(files, (std::vector<std::string>{"A/P/p.csv", "A/P/toQ/q.csv", "A/Q/q.csv", "A/Q/toP/p.csv"}));
}

// Whatever cannot be read is named, once each, and everything else is still listed.
TEST_F(FolderTree, UnreadableFilesAndFoldersAreReportedAndTheRestListed) {
  for (const char* f : {"A/a.csv", "A/locked.csv", "A/Locked/l.csv", "A/Open/o.csv", "A/Open/shut.csv"}) File(f);
  // Locked has no rights at all, so it cannot be listed; locked.csv cannot be opened; shut.csv may
  // only be written.
  fs::permissions(At("A/Locked"), fs::perms::none);
  fs::permissions(At("A/locked.csv"), fs::perms::none);
  fs::permissions(At("A/Open/shut.csv"), fs::perms::owner_write);
  zavotrel::testing::UnprivilegedFileAccess asOrdinaryUser(At(""));
  // access() asks for the real user; an open asks as the scan will.
  if (const int fd = ::open(At("A/locked.csv").c_str(), O_RDONLY); fd >= 0) {
    ::close(fd);
    // If a plain open still succeeds, the permission bits do not bind here, so the test is skipped
    // rather than failed.
    GTEST_SKIP() << "cannot drop the right to read every file here";
  }
  std::vector<std::string> folders{At("A/")};
  GetSubDirectories2016(folders, true, host);
  // A/Locked is removed from the list once its read fails, leaving A and Open.
  EXPECT_EQ(Sorted(Relative(folders)), (std::vector<std::string>{"A/", "A/Open/"}));
  ASSERT_EQ(host.Arguments("ErrorReport").size(), 1u);
  EXPECT_NE(host.Arguments("ErrorReport")[0].find("Cannot read the folder \"" + At("A/Locked/") +
                                                   "\": Permission denied. Its files are left out"),
            std::string::npos)
      << host.Arguments("ErrorReport")[0];

  // Clearing the recorded calls makes the next count include only the scan's own reports.
  host.calls.clear();
  EXPECT_EQ(Sorted(Scan("csv")), (std::vector<std::string>{"A/Open/o.csv", "A/a.csv"}));
  const std::vector<std::string> reports = host.Arguments("ErrorReport");
  // There are three reports, one for the folder and one for each unreadable file, and each name
  // appears in exactly one of them.
  ASSERT_EQ(reports.size(), 3u);
  for (const std::string& named : {"\"" + At("A/Locked/") + "\"", "\"" + At("A/locked.csv") + "\": Permission denied",
                                   "\"" + At("A/Open/shut.csv") + "\": Permission denied"})
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                            [&](const std::string& r) { return r.find(named) != std::string::npos; }),
              1)
        << named;

  // Chosen directly it leaves the list, each twin as it is read, and is named each time.
  host.calls.clear();
  std::vector<std::string> chosen{At("A/Locked/"), At("A/Open/"), At("A/Locked/")};
  GetSubDirectories2016(chosen, true, host);
  // Open stays and gains nothing, since it holds only files.
  EXPECT_EQ(Relative(chosen), (std::vector<std::string>{"A/Open/"}));
  EXPECT_EQ(host.Arguments("ErrorReport").size(), 2u);
}

TEST_F(FolderTree, AMissingFolderIsSkippedButStaysInTheList) {
  File("A/B/b.csv");
  // gone appears twice with A between; A's child is appended after all three entries.
  std::vector<std::string> folders{At("gone/"), At("A/"), At("gone/")};
  GetSubDirectories2016(folders, true, host);
  // A folder that does not exist is skipped, not removed: only a failed read removes.
  EXPECT_EQ(Relative(folders), (std::vector<std::string>{"gone/", "A/", "gone/", "A/B/"}));
}

TEST_F(FolderTree, FailuresAreReportedUnderTheScansOwnLocationAndTheScanGoesOn) {
  for (const char* f : {"A/a.csv", "A/B/b.csv", "A/C/c.csv"}) File(f);
  bool failed = false;
  // Only the first yield throws, so exactly one step fails.
  host.onYield = [&] {
    if (!failed) {
      failed = true;
      throw std::runtime_error("Out of memory");
    }
  };
  std::vector<std::string> folders{At("A/")};
  GetSubDirectories2016(folders, true, host);
  // The walk continued after the throw and still appended B and C.
  EXPECT_EQ(folders.size(), 3u);
  ASSERT_EQ(host.Arguments("ErrorReport").size(), 1u);
  // The report carries the thrown message under the walk's own location.
  EXPECT_NE(host.Arguments("ErrorReport")[0].find("Application Error|Out of memory\r\nin Tamsquill2021/08/31.AddFolder.GetSubDirectories2016 at line "),
            std::string::npos)
      << host.Arguments("ErrorReport")[0];
}

TEST_F(FolderTree, ChosenFolderWithTrailingSlashGivesCleanPaths) {
  File("A/B/b.csv");
  for (const std::string& path : ScanFolderForFiles(At("A/"), "csv", host)) {
    // Joining names to a path that already ends in a slash must not double the slash.
    EXPECT_EQ(path.find("//"), std::string::npos) << path;
  }
  // The same paths come out with or without the trailing slash.
  EXPECT_EQ(ScanFolderForFiles(At("A/"), "csv", host), ScanFolderForFiles(At("A"), "csv", host));
}

TEST(RootFolder, IsEnteredAndJoinsWithOneSlash) {
  ScriptedHost host;
  // Walks the real root without recursion.
  std::vector<std::string> folders{"/"};
  GetSubDirectories2016(folders, false, host);
  ASSERT_GT(folders.size(), 1u);
  EXPECT_EQ(folders[0], "/");
  for (std::size_t i = 1; i < folders.size(); ++i) {
    // Every child of the root starts with a single slash and ends with one.
    EXPECT_EQ(folders[i].rfind("//", 0), std::string::npos) << folders[i];
    EXPECT_EQ(folders[i].back(), '/');
  }
}

}  // namespace
}  // namespace zavotrel::filelist
