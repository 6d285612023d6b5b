/*
 * Exercises SheetData and its TextStore. Interning returns one index per distinct text, while
 * plain adds stay outside the lookup. Used bounds are checked for an empty sheet and for content
 * away from A1. PasteFrom hands an empty target the source's text store itself but copies texts
 * into a sheet that already holds some. The last test shows that rows shared by a whole-sheet
 * paste split on the first write, so neither sheet sees the other's later changes.
 */
#include "spreadsheet/model/sheet_data.hpp"

#include <gtest/gtest.h>

namespace zavotrel::spreadsheet {
namespace {

TEST(TextStore, InternReturnsTheSameIndexForEqualTexts) {
  TextStore store;
  const uint32_t a = store.Intern("alpha");
  store.Add("alpha");  // a plain add is never found by Intern
  EXPECT_EQ(store.Intern("alpha"), a);
  EXPECT_NE(store.Intern("beta"), a);
  const std::string big(3'000'000, 'x');  // longer than a shared block
  const uint32_t b = store.Intern(big);
  // Interning 100000 more texts after a and b were handed out grows the store; their indexes must
  // still give back their texts.
  for (int i = 0; i < 100000; ++i) store.Intern("t" + std::to_string(i));
  EXPECT_EQ(store.Get(a), "alpha");
  EXPECT_EQ(store.Get(b), big);
  EXPECT_EQ(store.Intern("t99999"), store.Intern("t99999"));
}

TEST(SheetData, UsedBoundsOfEmptySheetIsA1AndTracksOffsetContent) {
  SheetData sheet("Sheet1");
  CellBounds empty = sheet.UsedBounds();
  EXPECT_EQ(empty.lastRow, 1u);
  EXPECT_EQ(empty.lastColumn, 1u);
  sheet.PutText(3, 4, "x");
  // Put takes the row and a cell that carries its own column, here 2, so the bounds run from row 3
  // to 5 and from column 2 to 4.
  sheet.Put(5, Cell::MakeNumber(2, 1.5));
  CellBounds b = sheet.UsedBounds();
  EXPECT_EQ(b.firstRow, 3u);
  EXPECT_EQ(b.firstColumn, 2u);
  EXPECT_EQ(b.lastRow, 5u);
  EXPECT_EQ(b.lastColumn, 4u);
}

TEST(SheetData, PasteSharesTextsIntoAnEmptySheetAndCopiesThemOtherwise) {
  SheetData source("Sheet1");
  source.PutText(1, 1, "a");
  source.PutText(1, 2, "b");
  source.PutText(2, 2, "c");

  SheetData fresh("Sheet1");
  // The bounds read first row, first column, last row, last column: rows 1 and 2 of column 2 only,
  // so b lands at A1 and c at A2.
  fresh.PasteFrom(source, {1, 2, 2, 2}, 1, 1);
  EXPECT_EQ(fresh.SharedTexts(), source.SharedTexts());
  ASSERT_NE(fresh.Find(1, 1), nullptr);
  EXPECT_EQ(fresh.TextOf(*fresh.Find(1, 1)), "b");
  EXPECT_EQ(fresh.TextOf(*fresh.Find(2, 1)), "c");
  EXPECT_EQ(fresh.Find(1, 2), nullptr);

  SheetData busy("Sheet1");
  busy.PutText(1, 1, "old");
  busy.PutText(1, 5, "keep");
  busy.PasteFrom(source, {1, 1, 2, 2}, 1, 1);
  // busy already held texts of its own, so the pasted texts are copied into its store rather than
  // sharing the source's.
  EXPECT_NE(busy.SharedTexts(), source.SharedTexts());
  EXPECT_EQ(busy.TextOf(*busy.Find(1, 1)), "a");
  EXPECT_EQ(busy.TextOf(*busy.Find(1, 5)), "keep");
  EXPECT_EQ(busy.TextOf(*busy.Find(2, 2)), "c");
  EXPECT_EQ(busy.Find(2, 1), nullptr);  // the empty source cell clears what it covers
}

}  // namespace
}  // namespace zavotrel::spreadsheet

namespace zavotrel::spreadsheet {
namespace {

TEST(SheetData, AWholeSheetPasteSharesCellsUntilEitherSideChanges) {
  SheetData source("Sheet1");
  source.PutText(1, 1, "a");
  source.Put(2, Cell::MakeNumber(2, 7));
  SheetData copy("Sheet1");
  copy.PasteFrom(source, source.UsedBounds(), 1, 1);
  EXPECT_EQ(copy.Row(1).data(), source.Row(1).data());  // shared, not copied

  copy.Put(2, Cell::MakeNumber(2, 8));
  source.Erase(1, 1);
  EXPECT_EQ(copy.Find(2, 2)->number, 8);
  EXPECT_EQ(source.Find(2, 2)->number, 7);
  ASSERT_NE(copy.Find(1, 1), nullptr);
  EXPECT_EQ(copy.TextOf(*copy.Find(1, 1)), "a");
  EXPECT_EQ(source.Find(1, 1), nullptr);
}

}  // namespace
}  // namespace zavotrel::spreadsheet
