/*
 * Holds a sheet's cells in a RowTable and its texts in a TextStore, both behind shared pointers,
 * so a paste can share another sheet's data instead of copying it. Rows are 1-based here and
 * 0-based in the table. Each row's cells stay sorted by column, which every lower_bound relies on.
 * Lookups read the table as it is, and each cell change goes through OwnRows, which first copies a
 * table still shared.
 */
#include "spreadsheet/model/sheet_data.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "spreadsheet/model/formula_cell.hpp"
#include "spreadsheet/model/grid_limits.hpp"

namespace zavotrel::spreadsheet {
namespace {

auto ColumnLess = [](const Cell& cell, uint32_t column) { return cell.column < column; };

}  // namespace

SheetData::SheetData(std::string name) : name_(std::move(name)), rows_(std::make_shared<RowTable>()) {}

RowTable& SheetData::OwnRows() {
  // The copy keeps every row's cells in the same order, so a position found in the shared table
  // before this call still names the same cell after it.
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

void SheetData::SetRow(uint32_t row, std::span<const Cell> cells) {
  // A row past the table's end is already empty, so nothing is resized for it.
  if (cells.empty() && row > rows_->Size()) return;
  OwnRows().Assign(row - 1, cells);
}

void SheetData::Put(uint32_t row, const Cell& cell) {
  RowTable& rows = OwnRows();
  if (row > rows.Size()) rows.Resize(row);
  auto cells = rows.MutableRow(row - 1);
  auto it = std::lower_bound(cells.begin(), cells.end(), cell.column, ColumnLess);
  if (it != cells.end() && it->column == cell.column)
    *it = cell;
  else
    rows.Insert(row - 1, static_cast<std::size_t>(it - cells.begin()), std::span<const Cell>(&cell, 1));
}

void SheetData::Erase(uint32_t row, uint32_t column) {
  if (row < 1 || row > rows_->Size()) return;
  // The lookup uses the shared table, so erasing a cell that is not there never forces a copy.
  auto cells = rows_->Row(row - 1);
  auto it = std::lower_bound(cells.begin(), cells.end(), column, ColumnLess);
  if (it == cells.end() || it->column != column) return;
  const auto at = static_cast<std::size_t>(it - cells.begin());
  OwnRows().Erase(row - 1, at, at + 1);
}

void SheetData::PutText(uint32_t row, uint32_t column, std::string_view text, FormatId format) {
  Put(row, Cell::MakeText(column, Texts().Add(text), format));
}

void SheetData::PasteFrom(const SheetData& source, const CellBounds& area, uint32_t destRow,
                          uint32_t destColumn) {
  const uint32_t height = area.lastRow - area.firstRow + 1;
  const uint32_t width = area.lastColumn - area.firstColumn + 1;
  // Clear the destination area first: a paste replaces what it covers, empty cells included.
  for (uint32_t r = destRow; r < destRow + height && r <= rows_->Size(); ++r) {
    auto cells = Row(r);
    if (cells.empty()) continue;
    // Only columns destColumn to destColumn + width - 1 are cleared, and rows past the table's end
    // hold nothing.
    auto first = std::lower_bound(cells.begin(), cells.end(), destColumn, ColumnLess);
    auto last = std::lower_bound(first, cells.end(), destColumn + width, ColumnLess);
    if (first != last)
      OwnRows().Erase(r - 1, static_cast<std::size_t>(first - cells.begin()), static_cast<std::size_t>(last - cells.begin()));
  }
  if (source.Empty()) return;

  // The usual whole-sheet paste: share the source's rows instead of copying every cell.
  if (Empty() && destRow == area.firstRow && destColumn == area.firstColumn) {
    const CellBounds used = source.UsedBounds();
    if (area.firstRow <= used.firstRow && area.firstColumn <= used.firstColumn && area.lastRow >= used.lastRow &&
        area.lastColumn >= used.lastColumn) {
      // This happens only when the sheet is empty and the paste lands in place covering every used
      // cell, so the result equals the source. The first later change copies through OwnRows.
      rows_ = source.rows_;
      texts_ = source.texts_;
      return;
    }
  }

  // Texts: share the source's store when we have none of our own in use, else copy the texts.
  const bool shareTexts = !texts_ || texts_ == source.texts_ || Empty();
  // With shared stores, or no cells here, source text ids are valid as they are. Otherwise
  // copiedTexts maps each source id to its new one, so a text used by many cells is added once.
  if (shareTexts) texts_ = source.texts_;
  std::unordered_map<uint32_t, uint32_t> copiedTexts;

  const uint32_t lastSourceRow = std::min(area.lastRow, source.RowCount());
  const int64_t columnShift = int64_t{destColumn} - area.firstColumn;
  const int64_t rowShift = int64_t{destRow} - area.firstRow;
  std::vector<Cell> moved;
  for (uint32_t r = area.firstRow; r <= lastSourceRow; ++r) {
    auto cells = source.Row(r);
    auto first = std::lower_bound(cells.begin(), cells.end(), area.firstColumn, ColumnLess);
    auto last = std::lower_bound(first, cells.end(), area.lastColumn + 1, ColumnLess);
    if (first == last) continue;
    moved.assign(first, last);
    for (Cell& cell : moved) {
      cell.column = static_cast<uint32_t>(cell.column + columnShift);
      // A moved formula gets a new text entry holding its shifted formula. With both shifts 0 it
      // takes the next branch instead. Pasting A1 into C2 shifts by 1 row and 2 columns, so
      // "A1+$B$1" becomes "C2+$B$1".
      if (cell.type == CellType::Formula && (rowShift != 0 || columnShift != 0)) {
        // A formula moves as a spreadsheet program moves it: its relative references with it.
        const FormulaParts parts = DecodeFormula(source.TextOf(cell));
        cell.text = Texts().Add(EncodeFormula(parts.kind, parts.value, ShiftFormula(parts.formula, rowShift, columnShift)));
      } else if ((cell.type == CellType::Text || cell.type == CellType::Formula) && !shareTexts) {
        auto [it, inserted] = copiedTexts.try_emplace(cell.text, 0);
        if (inserted) it->second = Texts().Add(source.TextOf(cell));
        cell.text = it->second;
      }
    }
    // Sources and targets may be one table: the cells are copied out before the target changes.
    const uint32_t target = destRow + (r - area.firstRow);
    auto targetCells = Row(target);
    // The destination columns were cleared above, so no cell of the target row lies among the
    // moved ones, and inserting them as one block keeps the row sorted.
    auto at = std::lower_bound(targetCells.begin(), targetCells.end(), moved.front().column, ColumnLess);
    OwnRows().Insert(target - 1, static_cast<std::size_t>(at - targetCells.begin()), moved);
  }
}

bool SheetData::Empty() const { return rows_->CellCount() == 0; }

CellBounds SheetData::UsedBounds() const {
  CellBounds bounds;
  bool any = false;
  for (uint32_t r = 1; r <= rows_->Size(); ++r) {
    const auto cells = rows_->Row(r - 1);
    if (cells.empty()) continue;
    if (!any) {
      // Rows are sorted, so a row's first and last cells give its column extent. With no cells,
      // the bounds stay default-constructed.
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

std::size_t SheetData::CellCount() const { return rows_->CellCount(); }

SheetData& WorkbookData::AddSheet() {
  // Names are tried from the sheet count plus one upward, skipping those in use. With Sheet1 and
  // Sheet3 present, Sheet3 is taken and Sheet4 is added.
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
