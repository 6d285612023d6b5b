/*
 * Checks natural sorting of names and two home-folder helpers. One replaces a leading tilde with a
 * given home folder; the other picks the first existing folder from a list.
 */
#include "filelist/natural_order.hpp"

#include <gtest/gtest.h>

#include "filelist/home_folder.hpp"
#include "support/test_support.hpp"

namespace zavotrel::filelist {
namespace {

TEST(NaturalOrder, NumbersByValueLettersWithoutCaseAndAFixedOrderForTies) {
  std::vector<std::string> names{"file10.csv", "b", "file2.csv", "File1.csv", "file002.csv", "a10b", "a9c",
                                 "A", "a", "x99999999999999999999", "x100000000000000000000", "_", "0", "~"};
  // Digit runs compare by value, so a9c precedes a10b and the 21-digit number follows the 20-digit
  // one. A and a tie without case and A then comes first, and file002 precedes file2 although
  // their values are equal.
  SortNaturally(names);
  EXPECT_EQ(names, (std::vector<std::string>{"0", "_", "A", "a", "a9c", "a10b", "b", "File1.csv", "file002.csv",
                                             "file2.csv", "file10.csv", "x99999999999999999999",
                                             "x100000000000000000000", "~"}));
  // A strict order: never both ways, never for equal names.
  EXPECT_FALSE(NaturalLess("a", "a"));
  // file002 and file2 have equal values, yet exactly one direction of the comparison holds.
  EXPECT_TRUE(NaturalLess("file002", "file2") != NaturalLess("file2", "file002"));
}

TEST(HomeFolder, ALeadingTildeIsTheHomeFolder) {
  struct Case {
    const char* typed;
    const char* home;
    const char* expected;
  };
  // Only a tilde alone or followed by a slash is replaced. A user name after it, a tilde
  // elsewhere, a leading space and an empty text all pass through, and home / gives a single
  // slash.
  for (const Case& c : std::initializer_list<Case>{{"~", "/home/ann", "/home/ann"},
                                                    {"~/out/", "/home/ann", "/home/ann/out/"},
                                                    {"~/", "/", "/"},
                                                    {"~ann/out", "/home/ann", "~ann/out"},
                                                    {"/srv/~/x", "/home/ann", "/srv/~/x"},
                                                    {" ~/out", "/home/ann", " ~/out"},
                                                    {"", "/home/ann", ""}}) {
    EXPECT_EQ(ExpandHomeFolder(c.typed, c.home), c.expected) << c.typed;
  }
}

TEST(HomeFolder, TheFirstExistingFolderWinsAndTheLastIsTheFallBack) {
  zavotrel::testing::TempDir dir;
  const std::string missing = dir.File("missing");
  // missing does not exist, so the temporary folder wins before / is reached.
  EXPECT_EQ(FirstExistingFolder({missing, dir.Path().string(), "/"}), dir.Path().string());
  // When none of the folders exists, the last entry is returned anyway.
  EXPECT_EQ(FirstExistingFolder({missing, missing + "2"}), missing + "2");
}

}  // namespace
}  // namespace zavotrel::filelist
