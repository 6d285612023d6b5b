/*
 * Adds each cell's text to the sheet's store, reusing the index of an equal text already seen in
 * the same column through a per-column open-addressed table. Store samples each column's first
 * kSample texts, and if under one in kRepeatsWorthLooking repeated, frees that table and adds
 * later texts straight to the store. Reset must come before Store, since store_ starts null.
 */
#include "spreadsheet/csv/column_texts.hpp"

#include <cstring>

#include "spreadsheet/model/text_hash.hpp"

namespace zavotrel::spreadsheet {
namespace {

constexpr uint32_t kSample = 4096;
constexpr uint32_t kRepeatsWorthLooking = 8;  // at least one text in this many repeats
constexpr std::size_t kFirstTableSize = 256;

}  // namespace

void ColumnTexts::Reset(TextStore& store) {
  store_ = &store;
  columns_.clear();
}

uint32_t ColumnTexts::Store(std::string_view text, uint32_t column) {
  if (column >= columns_.size()) columns_.resize(column + std::size_t{1});
  Column& stats = columns_[column];
  if (!stats.lookingUp) return store_->Add(text);
  const uint32_t heldBefore = stats.held;
  const uint32_t index = LookUp(stats, text);
  if (stats.looked < kSample) {
    ++stats.looked;
    stats.found += stats.held == heldBefore;
    // With 4096 and 8, a column needs at least 512 repeats in its first 4096 texts to keep its
    // table.
    if (stats.looked == kSample && stats.found * kRepeatsWorthLooking < stats.looked) {
      stats.lookingUp = false;
      std::vector<Slot>().swap(stats.table);
    }
  }
  return index;
}

uint32_t ColumnTexts::LookUp(Column& column, std::string_view text) {
  // Growing before each insert keeps the table at most half full, so probing always reaches a free
  // slot: 256 slots take 128 texts before doubling.
  if ((column.held + std::size_t{1}) * 2 > column.table.size()) Grow(column);
  // Sizes start at 256 and only double, so the mask wraps indexes.
  const std::size_t mask = column.table.size() - 1;
  const auto hash = static_cast<uint32_t>(HashText(text) >> 32);
  std::size_t i = hash & mask;
  while (column.table[i].entryPlusOne != 0) {
    const Slot& slot = column.table[i];
    if (slot.hash == hash && slot.length == text.size() && std::memcmp(slot.text, text.data(), text.size()) == 0)
      return slot.entryPlusOne - 1;
    i = (i + 1) & mask;
  }
  const uint32_t added = store_->Add(text);
  column.table[i] = Slot{added + 1, hash, static_cast<uint32_t>(text.size()), store_->Get(added).data()};
  ++column.held;
  return added;
}

void ColumnTexts::Grow(Column& column) {
  std::vector<Slot> old = std::move(column.table);
  // Old slots move by their kept hash, without rehashing text.
  column.table.assign(old.empty() ? kFirstTableSize : old.size() * 2, Slot{0, 0, 0, nullptr});
  const std::size_t mask = column.table.size() - 1;
  for (const Slot& slot : old) {
    if (slot.entryPlusOne == 0) continue;
    std::size_t i = slot.hash & mask;
    while (column.table[i].entryPlusOne != 0) i = (i + 1) & mask;
    column.table[i] = slot;
  }
}

}  // namespace zavotrel::spreadsheet
