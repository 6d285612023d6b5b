/*
 * Keeps each row's cells as one run inside large pages and hands out room only from the end of the
 * newest page. A row that must grow either extends in place or moves to fresh room. The room it
 * leaves is reclaimed at once when it was the newest allocation, and otherwise counted as garbage.
 * Assign, Insert and Erase keep liveCells_ equal to the cells held in rows and end by compacting,
 * which rebuilds the table through the copy constructor.
 */
#include "spreadsheet/model/row_table.hpp"

#include <algorithm>
#include <cstring>

namespace zavotrel::spreadsheet {
namespace {

// Pages grow from small to large, so that a sheet of a few cells stays small and a big one needs
// few allocations; 64 Ki cells are 1 MiB.
constexpr uint32_t kFirstPageCells = 256;
constexpr uint32_t kLargestPageCells = 64 * 1024;
// Garbage below this many cells is never worth a compaction.
constexpr std::size_t kTolerableGarbage = 64 * 1024;

void CopyCells(Cell* to, const Cell* from, std::size_t count) {
  // memmove is used because Insert and Erase shift cells within one run, where source and target
  // overlap. A zero count skips the call, so an empty row's null pointer never reaches it.
  if (count > 0) std::memmove(to, from, count * sizeof(Cell));
}

}  // namespace

RowTable::RowTable(const RowTable& other) : rows_(other.rows_.size()) {
  for (uint32_t r = 0; r < other.Size(); ++r) {
    const auto cells = other.Row(r);
    if (cells.empty()) continue;
    // Each row gets exactly its count, filled into fresh pages in order, so the copy has no
    // garbage.
    rows_[r] = Allocate(static_cast<uint32_t>(cells.size()));
    rows_[r].count = static_cast<uint32_t>(cells.size());
    CopyCells(MutableRow(r).data(), cells.data(), cells.size());
  }
  liveCells_ = other.liveCells_;
}

RowTable::Span RowTable::Allocate(uint32_t capacity) {
  if (pages_.empty() || pages_.back().capacity - pages_.back().used < capacity) {
    // Page sizes double from 256 up to 64 Ki cells, and a larger request gets a page of its own
    // size. Room left at the end of the old page is not counted as garbage.
    const uint32_t grown = pages_.empty() ? kFirstPageCells : std::min(kLargestPageCells, pages_.back().capacity * 2);
    Page page;
    page.capacity = std::max(grown, capacity);
    page.cells.reset(new Cell[page.capacity]);
    pages_.push_back(std::move(page));
  }
  Page& page = pages_.back();
  Span span{static_cast<uint32_t>(pages_.size() - 1), page.used, 0, capacity};
  page.used += capacity;
  return span;
}

void RowTable::Release(Span& span) {
  if (span.capacity == 0) return;
  Page& newest = pages_.back();
  // Only the newest allocation can be handed back, since Allocate always takes from the end of the
  // newest page.
  if (span.page == pages_.size() - 1 && span.offset + span.capacity == newest.used) {
    newest.used -= span.capacity;  // the last allocation: its room is free again at once
  } else {
    garbageCells_ += span.capacity;
  }
  liveCells_ -= span.count;
  span = Span{};
}

void RowTable::Assign(uint32_t row, std::span<const Cell> cells) {
  if (row >= rows_.size()) rows_.resize(std::size_t{row} + 1);
  Span& span = rows_[row];
  if (cells.size() > span.capacity) {
    Release(span);
    span = Allocate(static_cast<uint32_t>(cells.size()));
  }
  liveCells_ = liveCells_ - span.count + cells.size();
  span.count = static_cast<uint32_t>(cells.size());
  CopyCells(pages_.empty() ? nullptr : pages_[span.page].cells.get() + span.offset, cells.data(), cells.size());
  if (span.count == 0) Release(span);
  CompactIfWasteful();
}

void RowTable::Insert(uint32_t row, std::size_t at, std::span<const Cell> cells) {
  if (cells.empty()) return;
  if (row >= rows_.size()) rows_.resize(std::size_t{row} + 1);
  Span& span = rows_[row];
  const std::size_t needed = std::size_t{span.count} + cells.size();
  if (needed > span.capacity) {
    // The capacity test comes first. An empty Span sits at page 0, offset 0 and could look like
    // the newest allocation, and pages_.size() - 1 would wrap with no pages.
    const bool growsInPlace = span.capacity > 0 && span.page == pages_.size() - 1 &&
                              span.offset + span.capacity == pages_.back().used &&
                              pages_.back().capacity - span.offset >= needed;
    if (growsInPlace) {
      pages_.back().used = static_cast<uint32_t>(span.offset + needed);
      span.capacity = static_cast<uint32_t>(needed);
    } else {
      // Moved with room to spare, so that a row filled cell by cell moves only now and then.
      const uint32_t capacity = static_cast<uint32_t>(std::max<std::size_t>({needed, std::size_t{span.count} * 2, 4}));
      // For a row of 10 cells growing by 1, room is made for 20.
      Span moved = Allocate(capacity);
      const Cell* from = span.count == 0 ? nullptr : pages_[span.page].cells.get() + span.offset;
      CopyCells(pages_[moved.page].cells.get() + moved.offset, from, span.count);
      moved.count = span.count;
      Release(span);
      liveCells_ += moved.count;
      span = moved;
    }
  }
  Cell* base = pages_[span.page].cells.get() + span.offset;
  // The tail from `at` moves right first, then the new cells fill the gap. `at` must not exceed
  // the row's count.
  CopyCells(base + at + cells.size(), base + at, span.count - at);
  CopyCells(base + at, cells.data(), cells.size());
  span.count = static_cast<uint32_t>(needed);
  liveCells_ += cells.size();
  CompactIfWasteful();
}

void RowTable::Erase(uint32_t row, std::size_t first, std::size_t last) {
  if (row >= rows_.size() || first >= last) return;
  Span& span = rows_[row];
  Cell* base = pages_[span.page].cells.get() + span.offset;
  CopyCells(base + first, base + last, span.count - last);
  span.count -= static_cast<uint32_t>(last - first);
  liveCells_ -= last - first;
  if (span.count == 0) Release(span);
  CompactIfWasteful();
}

void RowTable::CompactIfWasteful() {
  // Both limits must be passed. 100,000 garbage cells with 50,000 live ones compact, but with
  // 200,000 live ones they do not.
  if (garbageCells_ <= kTolerableGarbage || garbageCells_ <= liveCells_) return;
  RowTable compact(*this);
  // The old pages stay in `compact` and are freed with it. liveCells_ is unchanged because the
  // copy holds the same cells.
  rows_.swap(compact.rows_);
  pages_.swap(compact.pages_);
  garbageCells_ = 0;
}

}  // namespace zavotrel::spreadsheet
