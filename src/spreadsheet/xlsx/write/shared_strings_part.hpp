#pragma once
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "spreadsheet/model/grid_limits.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/model/text_store.hpp"
#include "spreadsheet/text/utf8.hpp"
#include "spreadsheet/xlsx/write/part_writer.hpp"
#include "spreadsheet/xlsx/write/save_meter.hpp"

namespace zavotrel::spreadsheet {

// Texts become shared strings, one per distinct (store, text index); stores intern their texts,
// so this deduplicates without hashing any text.
class SharedStrings {
 public:
  SharedStrings() = default;
  SharedStrings(const SharedStrings&) = delete;
  SharedStrings& operator=(const SharedStrings&) = delete;
  // The slot tables go back to the pool with only the slots this workbook used cleared, so a
  // small workbook whose cells share a large store (a piece cut from a big sheet) costs what it
  // uses, not the size of the store.
  ~SharedStrings() {
    for (const StoredText& used : order_) stores_[used.store].slots[used.text] = 0;
    for (StoreSlots& slots : stores_)
      if (slots.slots.capacity() <= kPooledSlotsLimit) SlotPool().push_back(std::move(slots.slots));
  }

  // The store's slots, one per text: its shared string index + 1, or 0 before first use.
  // Made on first use; `storeNumber` names the store for Add.
  std::vector<uint32_t>& SlotsFor(const TextStore* store, uint32_t& storeNumber) {
    for (storeNumber = 0; storeNumber < stores_.size(); ++storeNumber)
      if (stores_[storeNumber].store == store) return stores_[storeNumber].slots;
    std::vector<uint32_t> slots;
    if (!SlotPool().empty()) {
      slots = std::move(SlotPool().back());
      SlotPool().pop_back();
    }
    slots.resize(store ? store->Size() : 0, 0);  // all zero: pooled tables come back cleared
    stores_.push_back({store, std::move(slots)});
    return stores_.back().slots;
  }

  uint32_t Add(uint32_t storeNumber, uint32_t text, uint32_t row, uint32_t column) {
    const std::string_view value = stores_[storeNumber].store->Get(text);
    if (value.size() > kMaxCellChars && Utf16Length(value) > kMaxCellChars)
      throw SpreadsheetError("cell " + CellName(row, column) + " holds a text longer than 32,767 characters");
    order_.push_back({storeNumber, text});
    textBytes_ += value.size();
    return static_cast<uint32_t>(order_.size());
  }

  void CountReference() { ++references_; }

  // Assembles xl/sharedStrings.xml.
  void Assemble(PartWriter& out, const SaveMeter& meter) const;

 private:
  struct StoreSlots {
    const TextStore* store;
    std::vector<uint32_t> slots;
  };
  // Larger tables are freed: a huge workbook's table is not worth keeping after its save.
  static constexpr std::size_t kPooledSlotsLimit = std::size_t{1} << 22;
  // Cleared slot tables of earlier workbooks, per thread.
  static std::vector<std::vector<uint32_t>>& SlotPool() {
    thread_local std::vector<std::vector<uint32_t>> pool;
    return pool;
  }
  struct StoredText {
    uint32_t store;  // index in stores_
    uint32_t text;
  };
  std::deque<StoreSlots> stores_;  // a deque keeps earlier slot tables in place
  std::vector<StoredText> order_;  // shared strings in order of first use
  uint64_t references_ = 0;
  uint64_t textBytes_ = 0;
};

}  // namespace zavotrel::spreadsheet
