#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "spreadsheet/model/text_store.hpp"

namespace zavotrel::spreadsheet {

// Puts the texts of a sheet's cells into its store as they are read, keeping a text that repeats
// in its column once. Each column looks its texts up in a table of its own, which stays small
// enough to be quick for the columns that do repeat (dates, codes, names); a column whose texts
// hardly ever repeat (IDs, amounts kept as text) stops looking after a sample of its texts, as
// the lookups would cost more than the few repeats save.
class ColumnTexts {
 public:
  // Starts again for the texts of another sheet.
  void Reset(TextStore& store);
  // The index of `text` in the store, for a cell in `column`.
  uint32_t Store(std::string_view text, uint32_t column);

 private:
  // A stored text's bytes are kept beside its index: comparing them then touches only texts of
  // this column, not the store's index of every text of the sheet.
  struct Slot {
    uint32_t entryPlusOne;  // 0 = free
    uint32_t hash;
    uint32_t length;
    const char* text;
  };
  struct Column {
    std::vector<Slot> table;  // open addressing, at most half full
    uint32_t held = 0;
    uint32_t looked = 0;  // over the sample
    uint32_t found = 0;
    bool lookingUp = true;
  };
  uint32_t LookUp(Column& column, std::string_view text);
  static void Grow(Column& column);

  TextStore* store_ = nullptr;
  std::vector<Column> columns_;
};

}  // namespace zavotrel::spreadsheet
