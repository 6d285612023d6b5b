#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "spreadsheet/model/cell.hpp"

namespace zavotrel::spreadsheet {

// The cells of a sheet, row by row, without an allocation per row: cells live in large pages
// and a row is a run of cells inside one page. A million rows cost a million 16-byte row records
// and a few hundred page allocations, instead of a million small vectors with their headers and
// spare capacity. Rows are 0-based here.
//
// A row that must grow where it lies has no room is moved to the end of the newest page with
// room to spare, so that filling one row cell by cell stays linear; the place it left is garbage
// until the table is compacted, which happens when garbage outweighs the cells in use.
class RowTable {
 public:
  RowTable() = default;
  // A compact copy: the copy holds no garbage and no spare room.
  RowTable(const RowTable& other);
  RowTable& operator=(const RowTable&) = delete;

  uint32_t Size() const { return static_cast<uint32_t>(rows_.size()); }
  void Resize(uint32_t rows) { rows_.resize(rows); }

  std::span<const Cell> Row(uint32_t row) const {
    const Span& s = rows_[row];
    return s.count == 0 ? std::span<const Cell>() : std::span<const Cell>(pages_[s.page].cells.get() + s.offset, s.count);
  }
  std::span<Cell> MutableRow(uint32_t row) {
    const Span& s = rows_[row];
    return s.count == 0 ? std::span<Cell>() : std::span<Cell>(pages_[s.page].cells.get() + s.offset, s.count);
  }

  // Replaces a row's cells.
  void Assign(uint32_t row, std::span<const Cell> cells);
  // Inserts cells before position `at` of a row.
  void Insert(uint32_t row, std::size_t at, std::span<const Cell> cells);
  // Removes the cells [first, last) of a row.
  void Erase(uint32_t row, std::size_t first, std::size_t last);

  std::size_t CellCount() const { return liveCells_; }

 private:
  struct Span {
    uint32_t page = 0;
    uint32_t offset = 0;
    uint32_t count = 0;
    uint32_t capacity = 0;
  };
  struct Page {
    std::unique_ptr<Cell[]> cells;
    uint32_t capacity = 0;
    uint32_t used = 0;
  };

  // Room for `capacity` cells at the end of the newest page, starting a new page when it has
  // too little left.
  Span Allocate(uint32_t capacity);
  void Release(Span& span);
  void CompactIfWasteful();

  std::vector<Span> rows_;
  std::vector<Page> pages_;
  std::size_t liveCells_ = 0;
  std::size_t garbageCells_ = 0;  // places left behind by moved or shrunk rows
};

}  // namespace zavotrel::spreadsheet
