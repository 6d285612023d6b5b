#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/model/cell.hpp"
#include "spreadsheet/model/row_table.hpp"
#include "spreadsheet/model/text_store.hpp"
#include "spreadsheet/model/workbook_look.hpp"

namespace zavotrel::spreadsheet {

// The smallest rectangle holding every non-empty cell; 1-based and inclusive.
// An empty sheet has the bounds of A1 alone, as spreadsheets report it.
struct CellBounds {
  uint32_t firstRow = 1;
  uint32_t firstColumn = 1;
  uint32_t lastRow = 1;
  uint32_t lastColumn = 1;
};

// The cells of one worksheet, row by row; each row's cells are sorted by column.
class SheetData {
 public:
  explicit SheetData(std::string name);

  const std::string& Name() const { return name_; }
  void Rename(std::string name) { name_ = std::move(name); }

  // The texts of this sheet's cells; created on first use.
  TextStore& Texts();
  const std::shared_ptr<TextStore>& SharedTexts() const { return texts_; }
  std::string_view TextOf(const Cell& cell) const { return texts_->Get(cell.text); }

  // Rows are 1-based. A row that was never written reads as empty.
  uint32_t RowCount() const { return rows_->Size(); }
  std::span<const Cell> Row(uint32_t row) const {
    return row >= 1 && row <= rows_->Size() ? rows_->Row(row - 1) : std::span<const Cell>();
  }
  const Cell* Find(uint32_t row, uint32_t column) const;

  // Replaces a whole row; `cells` must be sorted by column without repeats. Text indices refer to Texts().
  void SetRow(uint32_t row, std::span<const Cell> cells);
  // Puts one cell, replacing what was there. Its text index refers to Texts().
  void Put(uint32_t row, const Cell& cell);
  void Erase(uint32_t row, uint32_t column);
  // Puts a text cell, adding the text to this sheet's store.
  void PutText(uint32_t row, uint32_t column, std::string_view text, FormatId format = kGeneralFormat);

  // Copies the cells of `source` inside `area` so that the area's top-left lands at
  // (destRow, destColumn). Cells of this sheet inside the destination area are cleared first.
  // Texts are shared with the source when this sheet holds no texts of its own yet; a paste of
  // everything onto an empty sheet at the same place shares the cells too, until either changes.
  void PasteFrom(const SheetData& source, const CellBounds& area, uint32_t destRow, uint32_t destColumn);

  bool Empty() const;
  CellBounds UsedBounds() const;
  std::size_t CellCount() const;

 private:
  // The rows, copied first when another sheet shares them.
  RowTable& OwnRows();

  std::string name_;
  std::shared_ptr<TextStore> texts_;
  std::shared_ptr<RowTable> rows_;
};

// A workbook's sheets in order, with the index of the active one.
// Sheets are shared so that a copied range stays readable while it sits on the clipboard.
struct WorkbookData {
  std::vector<std::shared_ptr<SheetData>> sheets;
  std::size_t activeSheet = 0;
  WorkbookLook look;

  SheetData& AddSheet();  // appended as "SheetN" with the next free N
};

}  // namespace zavotrel::spreadsheet
