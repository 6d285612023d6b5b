#include "spreadsheet/model/row_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "spreadsheet/model/sheet_data.hpp"

namespace zavotrel::spreadsheet {
namespace {

using Rows = std::vector<std::vector<uint32_t>>;  // the columns of each row, as a plain model

Rows ColumnsOf(const SheetData& sheet) {
  Rows rows(sheet.RowCount());
  for (uint32_t r = 1; r <= sheet.RowCount(); ++r)
    for (const Cell& cell : sheet.Row(r)) rows[r - 1].push_back(cell.column);
  return rows;
}

// Random puts, erases and whole-row writes against a plain vector-of-vectors model: rows move,
// leave garbage and get compacted, and every row must still read back as the model holds it.
// A second sheet shares the rows through a paste and must not see the later changes.
TEST(RowTable, MixedEditsMatchAPlainModel) {
  std::mt19937 random(7);
  SheetData sheet("Sheet1");
  Rows model;
  SheetData snapshot("Sheet2");
  Rows snapshotModel;
  for (int step = 0; step < 200000; ++step) {
    const uint32_t row = 1 + random() % 300;
    if (model.size() < row) model.resize(row);
    auto& cells = model[row - 1];
    const uint32_t column = 1 + random() % 64;
    switch (random() % 10) {
      case 0: {  // a whole row, sorted, without repeats
        std::vector<Cell> fresh;
        cells.clear();
        for (uint32_t c = 1; c <= 64; ++c) {
          if (random() % 3 != 0) continue;
          fresh.push_back(Cell::MakeNumber(c, c));
          cells.push_back(c);
        }
        sheet.SetRow(row, fresh);
        break;
      }
      case 1:
      case 2:
      case 3: {
        sheet.Erase(row, column);
        std::erase(cells, column);
        break;
      }
      default: {
        sheet.Put(row, Cell::MakeNumber(column, column));
        if (!std::binary_search(cells.begin(), cells.end(), column))
          cells.insert(std::lower_bound(cells.begin(), cells.end(), column), column);
      }
    }
    if (step == 100000) {
      snapshot.PasteFrom(sheet, CellBounds{1, 1, 300, 64}, 1, 1);
      snapshotModel = model;
    }
  }
  Rows got = ColumnsOf(sheet);
  got.resize(model.size());
  EXPECT_EQ(got, model);
  std::size_t count = 0;
  for (const auto& cells : model) count += cells.size();
  EXPECT_EQ(sheet.CellCount(), count);
  for (uint32_t r = 1; r <= sheet.RowCount(); ++r)
    for (const Cell& cell : sheet.Row(r)) EXPECT_EQ(cell.number, cell.column);

  Rows kept = ColumnsOf(snapshot);
  kept.resize(snapshotModel.size());
  EXPECT_EQ(kept, snapshotModel);
}

// Rows written in order, as the readers write them, sit side by side without spare room.
TEST(RowTable, RowsWrittenInOrderTakeNoSpareRoom) {
  RowTable table;
  const std::vector<Cell> row(10, Cell::MakeNumber(1, 1));
  for (uint32_t r = 0; r < 100000; ++r) table.Assign(r, row);
  EXPECT_EQ(table.CellCount(), 1000000u);
  const RowTable copy(table);
  EXPECT_EQ(copy.Row(99999).size(), 10u);
  EXPECT_EQ(copy.Row(99999).data() - copy.Row(99998).data(), 10);
}

}  // namespace
}  // namespace zavotrel::spreadsheet
