#include "spreadsheet/model/sheet_data.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "spreadsheet/model/grid_limits.hpp"

namespace zavotrel::spreadsheet {
namespace {

auto ColumnLess = [](const Cell& cell, uint32_t column) { return cell.column < column; };

}  // namespace

SheetData::SheetData(std::string name) : name_(std::move(name)), rows_(std::make_shared<RowTable>()) {}

SheetData::RowTable& SheetData::OwnRows() {
  if (rows_.use_count() > 1) rows_ = std::make_shared<RowTable>(*rows_);
  return *rows_;
}

TextStore& SheetData::Texts() {
  if (!texts_) texts_ = std::make_shared<TextStore>();
  return *texts_;
}

const Cell* SheetData::Find(uint32_t row, uint32_t column) const {
  auto cells = Row(row);
  auto it = std::lower_bound(cells.begin(), cells.end(), column, ColumnLess);
  return it != cells.end() && it->column == column ? &*it : nullptr;
}

std::vector<Cell>& SheetData::MutableRow(uint32_t row) {
  RowTable& rows = OwnRows();
  if (row > rows.size()) rows.resize(row);
  return rows[row - 1];
}

void SheetData::SetRow(uint32_t row, std::vector<Cell> cells) {
  if (cells.empty() && row > rows_->size()) return;
  MutableRow(row) = std::move(cells);
}

void SheetData::Put(uint32_t row, const Cell& cell) {
  auto& cells = MutableRow(row);
  auto it = std::lower_bound(cells.begin(), cells.end(), cell.column, ColumnLess);
  if (it != cells.end() && it->column == cell.column)
    *it = cell;
  else
    cells.insert(it, cell);
}

void SheetData::Erase(uint32_t row, uint32_t column) {
  if (row < 1 || row > rows_->size()) return;
  auto& cells = OwnRows()[row - 1];
  auto it = std::lower_bound(cells.begin(), cells.end(), column, ColumnLess);
  if (it != cells.end() && it->column == column) cells.erase(it);
}

void SheetData::PutText(uint32_t row, uint32_t column, std::string_view text, FormatId format) {
  Put(row, Cell::MakeText(column, Texts().Add(text), format));
}

void SheetData::PasteFrom(const SheetData& source, const CellBounds& area, uint32_t destRow,
                          uint32_t destColumn) {
  const uint32_t height = area.lastRow - area.firstRow + 1;
  const uint32_t width = area.lastColumn - area.firstColumn + 1;
  // Clear the destination area first: a paste replaces what it covers, empty cells included.
  for (uint32_t r = destRow; r < destRow + height && r <= rows_->size(); ++r) {
    if (Row(r).empty()) continue;
    auto& cells = OwnRows()[r - 1];
    auto first = std::lower_bound(cells.begin(), cells.end(), destColumn, ColumnLess);
    auto last = std::lower_bound(first, cells.end(), destColumn + width, ColumnLess);
    cells.erase(first, last);
  }
  if (source.Empty()) return;

  // The usual whole-sheet paste: share the source's rows instead of copying every cell.
  if (Empty() && destRow == area.firstRow && destColumn == area.firstColumn) {
    const CellBounds used = source.UsedBounds();
    if (area.firstRow <= used.firstRow && area.firstColumn <= used.firstColumn && area.lastRow >= used.lastRow &&
        area.lastColumn >= used.lastColumn) {
      rows_ = source.rows_;
      texts_ = source.texts_;
      return;
    }
  }

  // Texts: share the source's store when we have none of our own in use, else copy the texts.
  const bool shareTexts = !texts_ || texts_ == source.texts_ || Empty();
  if (shareTexts) texts_ = source.texts_;
  std::unordered_map<uint32_t, uint32_t> copiedTexts;

  const uint32_t lastSourceRow = std::min(area.lastRow, source.RowCount());
  const int64_t columnShift = int64_t{destColumn} - area.firstColumn;
  for (uint32_t r = area.firstRow; r <= lastSourceRow; ++r) {
    auto cells = source.Row(r);
    auto first = std::lower_bound(cells.begin(), cells.end(), area.firstColumn, ColumnLess);
    auto last = std::lower_bound(first, cells.end(), area.lastColumn + 1, ColumnLess);
    if (first == last) continue;
    auto& target = MutableRow(destRow + (r - area.firstRow));
    std::vector<Cell> moved(first, last);
    for (Cell& cell : moved) {
      cell.column = static_cast<uint32_t>(cell.column + columnShift);
      if (cell.type == CellType::Text && !shareTexts) {
        auto [it, inserted] = copiedTexts.try_emplace(cell.text, 0);
        if (inserted) it->second = Texts().Add(source.TextOf(cell));
        cell.text = it->second;
      }
    }
    if (target.empty()) {
      target = std::move(moved);
    } else {
      auto at = std::lower_bound(target.begin(), target.end(), moved.front().column, ColumnLess);
      target.insert(at, moved.begin(), moved.end());
    }
  }
}

bool SheetData::Empty() const {
  return std::all_of(rows_->begin(), rows_->end(), [](const auto& cells) { return cells.empty(); });
}

CellBounds SheetData::UsedBounds() const {
  CellBounds bounds;
  bool any = false;
  for (uint32_t r = 1; r <= rows_->size(); ++r) {
    const auto& cells = (*rows_)[r - 1];
    if (cells.empty()) continue;
    if (!any) {
      bounds = {r, cells.front().column, r, cells.back().column};
      any = true;
    } else {
      bounds.lastRow = r;
      bounds.firstColumn = std::min(bounds.firstColumn, cells.front().column);
      bounds.lastColumn = std::max(bounds.lastColumn, cells.back().column);
    }
  }
  return bounds;
}

std::size_t SheetData::CellCount() const {
  std::size_t count = 0;
  for (const auto& cells : *rows_) count += cells.size();
  return count;
}

SheetData& WorkbookData::AddSheet() {
  for (std::size_t n = sheets.size() + 1;; ++n) {
    std::string name = "Sheet" + std::to_string(n);
    bool taken = std::any_of(sheets.begin(), sheets.end(), [&](const auto& s) { return s->Name() == name; });
    if (!taken) {
      sheets.push_back(std::make_shared<SheetData>(std::move(name)));
      return *sheets.back();
    }
  }
}

}  // namespace zavotrel::spreadsheet
