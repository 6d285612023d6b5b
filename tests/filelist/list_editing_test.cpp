/*
 * Checks the small list-editing helpers and the in-memory settings store: swapping two entry
 * texts, refusing removal or clearing while busy, exact path lookup, and how defaults are turned
 * into text.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "filelist/input_file_list.hpp"
#include "filelist/list_editing.hpp"
#include "settings/memory_settings_store.hpp"

namespace zavotrel::filelist {
namespace {

TEST(ExchangeEntryTexts, ExchangesOnlyDifferentTexts) {
  std::string dragged = "/a.csv", target = "/b.csv";
  // The swap returns true and exchanges both texts; equal texts return false.
  EXPECT_TRUE(ExchangeEntryTexts(dragged, target));
  EXPECT_EQ(dragged, "/b.csv");
  EXPECT_EQ(target, "/a.csv");
  std::string twin = "/b.csv";
  EXPECT_FALSE(ExchangeEntryTexts(dragged, twin));
}

TEST(ListEditing, RemovalAndClearingAreRefusedWhileBusy) {
  MemoryFileList list({"/a", "/b", "/c"});
  // Busy refuses even a valid selection; no selection, or index 4 in a three-entry list, is
  // refused too.
  EXPECT_FALSE(RemoveSelectedUnlessBusy(list, 2, true));
  EXPECT_FALSE(ClearUnlessBusy(list, true));
  EXPECT_FALSE(RemoveSelectedUnlessBusy(list, std::nullopt, false));
  EXPECT_FALSE(RemoveSelectedUnlessBusy(list, 4, false));
  EXPECT_EQ(list.Count(), 3);
  // Selections count from 1, so selection 2 removes /b.
  EXPECT_TRUE(RemoveSelectedUnlessBusy(list, 2, false));
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/a", "/c"}));
  EXPECT_TRUE(ClearUnlessBusy(list, false));
  EXPECT_FALSE(RemoveSelectedUnlessBusy(list, 1, false));  // empty list
}

TEST(ListContainsPath, ComparesExactly) {
  MemoryFileList list({"/data/A.csv", "/data/b.csv"});
  EXPECT_TRUE(ListContainsPath(list, "/data/b.csv"));
  // A difference in letter case or a trailing space makes a different path.
  EXPECT_FALSE(ListContainsPath(list, "/data/a.csv"));
  EXPECT_FALSE(ListContainsPath(list, "/data/b.csv "));
}

TEST(SettingsStore, DefaultsBecomeTextAndAStoredEmptyTextWins) {
  settings::MemorySettingsStore store;
  // Number and truth defaults come back as text, with True and False capitalised.
  EXPECT_EQ(store.ReadWithNumberDefault("Option1", 1), "1");
  EXPECT_EQ(store.ReadWithNumberDefault("Option2", 0), "0");
  EXPECT_EQ(store.ReadWithTruthDefault("Snapshot", false), "False");
  EXPECT_EQ(store.ReadWithTruthDefault("Snapshot", true), "True");
  EXPECT_EQ(store.Read("Extension", "csv"), "csv");
  store.Write("Text1", "");
  // A stored empty text is returned instead of any default.
  EXPECT_EQ(store.Read("Text1", "/home/u/Desktop/"), "");
  EXPECT_EQ(store.ReadWithNumberDefault("Text1", 1), "");
}

}  // namespace
}  // namespace zavotrel::filelist
