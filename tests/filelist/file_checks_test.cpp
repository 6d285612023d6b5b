/*
 * Tests the filelist helpers against a fixture folder holding a plain file, dotfiles, read-only
 * files, folders, file and folder links, a dangling link and a FIFO. FileAttributes returns a
 * bitmask: archive 32, directory 16, hidden 2, read-only 1 and link 1024. FileCanBeOpened accepts
 * only readable regular files, links included. ListFolderFiles lists matching plain files,
 * dotfiles among them. NameHasOddCharacters flags controls, '?' and malformed UTF-8.
 * WildcardMatches matches patterns case-insensitively, even beyond ASCII.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "filelist/file_attributes.hpp"
#include "filelist/file_checks.hpp"
#include "filelist/list_folder_files.hpp"
#include "filelist/name_characters.hpp"
#include "filelist/wildcard_match.hpp"
#include "support/test_support.hpp"

namespace zavotrel::filelist {
namespace {

namespace fs = std::filesystem;
using zavotrel::testing::TempDir;
using zavotrel::testing::WriteFile;

class FileChecks : public ::testing::Test {
 protected:
  FileChecks() {
    WriteFile(dir.File("plain.csv"), "a");
    WriteFile(dir.File(".hidden"), "a");
    WriteFile(dir.File(".locked"), "a");
    // Clearing every write bit makes ".locked" read-only; for "locked.csv" only the owner's bit is
    // cleared, and that alone already counts as read-only.
    fs::permissions(dir.File(".locked"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    WriteFile(dir.File("locked.csv"), "a");
    fs::permissions(dir.File("locked.csv"), fs::perms::owner_write, fs::perm_options::remove);
    fs::create_directory(dir.File("folder"));
    fs::create_directory(dir.File(".hiddenfolder"));
    fs::create_symlink(dir.File("plain.csv"), dir.File("link.csv"));
    fs::create_directory_symlink(dir.File("folder"), dir.File("folderlink"));
    fs::create_symlink(dir.File("missing"), dir.File("dangling"));
    // A FIFO, so the open check can be run on something that would block a plain open for reading.
    mkfifo(dir.File("pipe").c_str(), 0600);
  }
  TempDir dir;
};

// The values add up from the bits: ".locked" is 32 + 2 + 1 = 35, and ".hiddenfolder" is 16 + 2 =
// 18.
TEST_F(FileChecks, AttributeValuesFollowTheMapping) {
  const struct {
    const char* name;
    int value;
  } cases[] = {
      {"plain.csv", 32},           // archive
      {".hidden", 34},             // hidden + archive: the value the scan skips
      {".locked", 35},             // read-only + hidden + archive: kept
      {"locked.csv", 33},          // read-only + archive
      {"folder", 16},              // directory
      {"folder/", 16},             // a trailing "/" names the same folder
      {".hiddenfolder", 18},       // hidden + directory, never 22: system is never set
      {"link.csv", 1024 + 32},     // a link followed for its type
      {"folderlink/", 1024 + 16},  // the link is seen even through a trailing "/"
      {"dangling", 1024},
  };
  for (const auto& c : cases) EXPECT_EQ(FileAttributes(dir.File(c.name)), c.value) << c.name;
  // A missing path or an empty one throws instead of returning a value.
  EXPECT_THROW(FileAttributes(dir.File("missing")), std::system_error);
  EXPECT_THROW(FileAttributes(""), std::system_error);
}

TEST_F(FileChecks, OnlyRegularFilesCanBeOpened) {
  EXPECT_TRUE(FileCanBeOpened(dir.File("plain.csv")));
  EXPECT_TRUE(FileCanBeOpened(dir.File(".locked")));
  EXPECT_TRUE(FileCanBeOpened(dir.File("link.csv")));
  EXPECT_FALSE(FileCanBeOpened(dir.File("folder")));
  EXPECT_FALSE(FileCanBeOpened(dir.File("dangling")));
  EXPECT_FALSE(FileCanBeOpened(dir.File("missing")));
  // Opening a FIFO for reading waits for a writer, so the check must decide without a blocking
  // open.
  EXPECT_FALSE(FileCanBeOpened(dir.File("pipe")));  // and it must not block
  // /dev/null is a device, not a regular file, so it is refused.
  EXPECT_FALSE(FileCanBeOpened("/dev/null"));
  EXPECT_FALSE(FileCanBeOpened(""));
  // A NUL would silently cut the path short to a file that exists.
  EXPECT_FALSE(FileCanBeOpened(dir.File("plain.csv") + std::string(1, '\0') + "x"));
  // PathExists refuses an embedded NUL as well, and it accepts folders.
  EXPECT_FALSE(PathExists(dir.File("plain.csv") + std::string(1, '\0') + "x"));
  EXPECT_TRUE(PathExists(dir.File("folder")));
  EXPECT_FALSE(PathExists(""));
}

TEST_F(FileChecks, UnreadableFileCannotBeOpened) {
  fs::permissions(dir.File("plain.csv"), fs::perms::none);
  zavotrel::testing::UnprivilegedFileAccess asOrdinaryUser(dir.Path());
  EXPECT_FALSE(FileCanBeOpened(dir.File("plain.csv")));
}

TEST_F(FileChecks, ListFolderFilesFiltersByPatternAndKeepsHiddenFiles) {
  WriteFile(dir.File("UPPER.CSV"), "a");
  WriteFile(dir.File("noextension"), "a");
  // Without this folder, "sub.csv" would match "*.csv".
  fs::create_directory(dir.File("sub.csv"));  // a folder is never listed, whatever its name
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  // The file link is listed, and the match ignores case.
  EXPECT_EQ(sorted(ListFolderFiles(dir.Path().string(), "*.csv")),
            (std::vector<std::string>{"UPPER.CSV", "link.csv", "locked.csv", "plain.csv"}));
  // "*.*" takes every plain file, including dotfiles and names with no '.', but never folders,
  // folder links, the dangling link or the FIFO.
  EXPECT_EQ(sorted(ListFolderFiles(dir.Path().string() + "/", "*.*")),
            (std::vector<std::string>{".hidden", ".locked", "UPPER.CSV", "link.csv", "locked.csv", "noextension",
                                      "plain.csv"}));
  EXPECT_TRUE(ListFolderFiles(dir.File("missing"), "*.*").empty());
  EXPECT_TRUE(ListFolderFiles(dir.Path().string(), "*.xlsx").empty());
}

// Odd means C0 and C1 control characters, DEL, '?' or bytes that are not well-formed UTF-8; other
// non-ASCII letters pass.
TEST(NameHasOddCharacters, ControlCharactersQuestionMarksAndBadBytesAreOdd) {
  const struct {
    std::string name;
    bool odd;
  } cases[] = {
      {"", false},
      {"Report 2021.csv", false},
      {"Данные", false},
      {"日本", false},
      {"café\xc2\xa0x", false},  // U+00A0 is just past the control range
      {"a?b", true},
      {"tab\there", true},
      {std::string("nul\0x", 5), true},
      {"del\x7f", true},
      {"c1\xc2\x80", true},  // U+0080
      {"c1\xc2\x9f", true},  // U+009F
      {"bad\xff", true},
      {"cut\xe6\x97", true},   // truncated sequence
      {"long\xc0\xaf", true},  // overlong "/"
  };
  for (const auto& c : cases) EXPECT_EQ(NameHasOddCharacters(c.name), c.odd) << c.name;
}

// "*.*" matches any name, and "a.*" matches a bare "a". Bytes that are not valid UTF-8 are
// compared as they are.
TEST(WildcardMatches, FollowsDirectorySearchRules) {
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.csv", "data.csv", true},
      {"*.csv", "DATA.CSV", true},
      {"*.CSV", "data.Csv", true},
      {"*.csv", "data.csv.bak", false},
      {"*.csv", "datacsv", false},
      {"*.csv", ".csv", true},
      {"*.*", "noextension", true},  // "*.*" is every file
      {"*.*", ".hidden", true},
      {"*.*", "a.b.c", true},
      {"a.*", "a", true},
      {"a.*", "ab", false},
      {"*.c?v", "x.csv", true},
      {"*.c?v", "x.cv", false},
      {"*.txt", "ДАННЫЕ.TXT", true},
      {"*данные*", "ДАННЫЕ.csv", true},
      {"*é*", "CAFÉ", true},
      {"*.csv", "bad\xff.csv", true},
      {"*\xff*", "bad\xff.csv", true},
      {"*\xfe*", "bad\xff.csv", false},
  };
  for (const auto& c : cases) EXPECT_EQ(WildcardMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(WildcardMatches, ManyStarsDoNotTakeExponentialTime) {
  // Eleven stars against 200 'a' and no 'b' would backtrack without end under naive matching; the
  // test expects the call to return false quickly.
  EXPECT_FALSE(WildcardMatches("*a*a*a*a*a*a*a*a*a*a*a*b", std::string(200, 'a')));
}

}  // namespace
}  // namespace zavotrel::filelist
