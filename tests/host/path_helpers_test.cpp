/*
 * Checks the path helpers against tables of cases: splitting a path into file name and folder at
 * its last slash, dropping the last extension, collapsing doubled slashes in one pass, building
 * the output workbook path, telling folders from files and links, and deleting files while
 * ignoring failures. The filesystem cases work inside a TempDir, and ScriptedHost records each
 * host call in calls, so the tests can see the Yield made before each deletion.
 */
#include "host/path_helpers.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "conversion/convert_one_file.hpp"
#include "support/scripted_host.hpp"
#include "support/test_support.hpp"

namespace zavotrel::host {
namespace {

using testing::ScriptedHost;
using testing::TempDir;
using testing::WriteFile;

TEST(PathHelpers, FileNameAndFolder) {
  struct Case {
    const char* path;
    const char* fileName;
    const char* folder;
  };
  // A path ending in a slash has an empty file name; a name without any slash has an empty folder;
  // the folder keeps its trailing slash.
  const Case cases[] = {
      {"/data/report.final.csv", "report.final.csv", "/data/"},
      {"report.csv", "report.csv", ""},
      {"/data/", "", "/data/"},
      {"/", "", "/"},
      {"", "", ""},
      {"a/b/c", "c", "a/b/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNameOf(c.path), c.fileName) << c.path;
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
  }
}

TEST(PathHelpers, BaseName) {
  // Only the last dot counts, and a dot at the first character is not an extension, so .csv stays
  // whole, while archive. loses its trailing dot.
  const std::pair<const char*, const char*> cases[] = {
      {"report.final.csv", "report.final"},
      {"report", "report"},
      {".csv", ".csv"},
      {"", ""},
      {"archive.", "archive"},
      {"a.b", "a"},
      {".hidden.csv", ".hidden"},
  };
  for (const auto& [name, base] : cases) EXPECT_EQ(BaseNameOf(name), base) << name;
}

// Each pair of slashes after the start becomes one, while slashes at the very start always shrink
// to a single root slash, and a lone slash stays as it is.
TEST(PathHelpers, CollapseBackslashesJoinsDoubledSeparatorsInOnePass) {
  const std::pair<const char*, const char*> cases[] = {
      {"out//report.xlsx", "out/report.xlsx"},
      {"out/report.xlsx", "out/report.xlsx"},
      {"out///report.xlsx", "out//report.xlsx"},  // one pass: three become two
      {"out////report.xlsx", "out//report.xlsx"},
      {"/out//report.xlsx", "/out/report.xlsx"},
      {"//server/share//x", "/server/share/x"},  // no network form: one root separator
      {"///x", "/x"},
      {"/", "/"},
      {"//", "/"},
      {"", ""},
  };
  for (const auto& [path, collapsed] : cases) EXPECT_EQ(CollapseBackslashes(path), collapsed) << path;
}

TEST(PathHelpers, OutputWorkbookPath) {
  struct Case {
    const char* folder;
    const char* input;
    const char* output;
  };
  // The folder gets a slash only when it lacks one, and since .csv has no extension by
  // BaseNameOf's rule, it becomes .csv.xlsx.
  const Case cases[] = {
      {"/tmp/out/", "/data/report.final.csv", "/tmp/out/report.final.xlsx"},
      {"/tmp/out", "/data/report.csv", "/tmp/out/report.xlsx"},
      {"/", "/data/x.csv", "/x.xlsx"},
      {"out", "/data/noext", "out/noext.xlsx"},
      {"out/", "/data/.csv", "out/.csv.xlsx"},
  };
  for (const Case& c : cases) EXPECT_EQ(conversion::OutputWorkbookFor(c.folder, c.input), c.output) << c.folder << " " << c.input;
}

TEST(PathHelpers, FolderExistsOnlyForFolders) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "sub");
  WriteFile(dir.File("file.csv"), "x");
  std::filesystem::create_directory_symlink(dir.Path() / "sub", dir.Path() / "link-to-sub");
  std::filesystem::create_symlink(dir.Path() / "gone", dir.Path() / "dangling");
  // Links count by what they name: a link to a folder is a folder and a dangling link is not; a
  // path that runs through a file is never a folder.
  const std::pair<std::string, bool> cases[] = {
      {dir.File("sub"), true},
      {dir.File("sub") + "/", true},
      {dir.File("link-to-sub"), true},
      {dir.File("file.csv"), false},
      {dir.File("file.csv") + "/x", false},
      {dir.File("missing"), false},
      {dir.File("dangling"), false},
      {"", false},
  };
  for (const auto& [path, exists] : cases) EXPECT_EQ(FolderExists(path), exists) << path;
}

TEST(PathHelpers, DeleteFileQuietlyYieldsThenDeletesReadOnlyFilesToo) {
  TempDir dir;
  const std::string plain = dir.File("plain.xlsx");
  const std::string readOnly = dir.File("read-only.xlsx");
  WriteFile(plain, "x");
  WriteFile(readOnly, "x");
  // Mode 0444 makes the file read-only; the test expects it deleted all the same.
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  ScriptedHost host;
  DeleteFileQuietly(host, plain);
  DeleteFileQuietly(host, readOnly);
  EXPECT_FALSE(std::filesystem::exists(plain));
  EXPECT_FALSE(std::filesystem::exists(readOnly));
  // Each call yields to the host once, whether the file is read-only or not.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Yield", "Yield"}));
}

TEST(PathHelpers, DeleteFileQuietlyIgnoresEveryFailure) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "folder");
  WriteFile(dir.File("target.csv"), "kept");
  std::filesystem::create_symlink(dir.Path() / "target.csv", dir.Path() / "link.csv");
  ScriptedHost host;
  // Only the first Yield throws; the later calls must still run, and no failure may turn into an
  // ErrorReport.
  host.FailOn("Yield", 1, "the window is gone");
  EXPECT_NO_THROW(DeleteFileQuietly(host, dir.File("missing.csv")));
  EXPECT_NO_THROW(DeleteFileQuietly(host, dir.File("folder")));
  EXPECT_NO_THROW(DeleteFileQuietly(host, ""));
  DeleteFileQuietly(host, dir.File("link.csv"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "folder"));
  EXPECT_FALSE(std::filesystem::is_symlink(dir.Path() / "link.csv"));
  EXPECT_EQ(testing::ReadFile(dir.File("target.csv")), "kept");  // a link goes, not what it names
  EXPECT_EQ(host.ErrorReports(), 0);
}

TEST(PathHelpers, DeleteFileQuietlyDeletesAndStillLetsAStopThrough) {
  TempDir dir;
  WriteFile(dir.File("temp.csv"), "x");
  ScriptedHost host;
  // Every Yield throws RunStopped, which, unlike the failures above, escapes DeleteFileQuietly;
  // the file is gone all the same.
  host.onYield = [] { throw RunStopped{}; };
  EXPECT_THROW(DeleteFileQuietly(host, dir.File("temp.csv")), RunStopped);
  EXPECT_FALSE(std::filesystem::exists(dir.File("temp.csv")));
}

}  // namespace
}  // namespace zavotrel::host
