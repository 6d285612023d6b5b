#include "conversion/split_cells_blocks.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "conversion/split_helpers.hpp"
#include "conversion/split_session.hpp"
#include "host/error_trap.hpp"
#include "spreadsheet/model/grid_limits.hpp"

namespace zavotrel::conversion {
namespace {

// The first column from `from` on that holds a cell in `row` of the sheet; 0 when there is none.
// Empty cells show no text, so the cell walk steps over them rather than looking at each one: a
// sheet whose used range reaches far to the right and down would otherwise take hours.
int32_t NextStoredColumn(const spreadsheet::Worksheet& sheet, int32_t row, int32_t from) {
  const auto cells = sheet.Data().Row(static_cast<uint32_t>(row));
  const auto at = std::lower_bound(cells.begin(), cells.end(), static_cast<uint32_t>(from),
                                   [](const spreadsheet::Cell& cell, uint32_t column) { return cell.column < column; });
  return at == cells.end() ? 0 : static_cast<int32_t>(at->column);
}

}  // namespace

void SplitFileByEachCell(host::Host& host, const SplitSource& source) {
  host::Trap trap(host, host::ErrorLocation(kSplitModule, "SplitFileByEachCell"));
  SplitSession session(host, trap, source);
  session.DropHeaderLook();
  session.Open(100);
  bool counterSpent = false;  // no further piece could be named
  for (const auto& sheet : session.Sheets(110)) {
    if (counterSpent) break;
    session.SetSheet(sheet);
    trap.Run(112, [&] { host.Yield(); });
    const SplitSession::LastUsed last = session.ReadLastUsed(114);
    // The bounds are taken once, when the loops start.
    int32_t row = 0;
    trap.Run(118, [&] { row = 1; });
    while (row >= 1 && row <= last.row && !counterSpent) {
      trap.Run(120, [&] { host.Yield(); });
      int32_t column = 0;
      trap.Run(122, [&] { column = NextStoredColumn(*sheet, row, 1); });
      while (column >= 1 && column <= last.column) {
        trap.Run(124, [&] { host.Yield(); });
        std::string text;
        trap.Run(126, [&] { text = sheet->Cells(row, column).Text(); });
        if (!text.empty()) {
          trap.Run(128, [&] { sheet->Activate(); });
          session.AddPiece(130);
          session.AfterCopy(132);
          const auto onto = session.ActivatePiece(138);
          bool filled = false;
          if (onto) filled = trap.Run(142, [&] { onto->Cells(1, 1).SetValue(text); });
          if (!session.SavePiece(144, filled)) {
            counterSpent = true;
            break;
          }
        }
        if (!trap.Run(156, [&] { column = NextStoredColumn(*sheet, row, host::NextCounter(column)); })) break;
      }
      if (!trap.Run(158, [&] { row = host::NextCounter(row); })) break;
    }
  }
  session.Close(160);
}

void SplitFileByEveryXRowYCol(host::Host& host, const SplitSource& source, int32_t rows, int32_t columns) {
  host::Trap trap(host, host::ErrorLocation(kSplitModule, "SplitFileByEveryXRowYCol"));
  SplitSession session(host, trap, source);
  session.Open(100);
  bool counterSpent = false;  // no further piece could be named
  for (const auto& sheet : session.Sheets(110)) {
    if (counterSpent) break;
    session.SetSheet(sheet);
    trap.Run(112, [&] { host.Yield(); });
    const SplitSession::LastUsed last = session.ReadLastUsed(114);
    bool empty = false;
    trap.Run(118, [&] { empty = last.row == 1 && last.column == 1 && sheet->Cells(1, 1).Text().empty(); });
    if (empty) continue;

    // With a header row, every block is the header cells of its columns and `rows` data rows
    // under them; a sheet that is only the header still gives a piece per strip.
    const bool header = session.RepeatsHeader();
    const int32_t lastRow = header ? std::max(last.row, 2) : last.row;
    // Starts are wider than sizes: after the last block they may lie past the sheet.
    int64_t stripStart = 0;
    int32_t stripIndex = 0;
    trap.Run(120, [&] { stripStart = 1; });
    trap.Run(122, [&] { stripIndex = 1; });
    bool moreStrips = false;
    trap.Run(124, [&] {
      if (rows < 1 || columns < 1) throw std::invalid_argument("Invalid procedure call or argument");
      moreStrips = stripStart <= last.column;
    });
    while (moreStrips && !counterSpent) {
      trap.Run(126, [&] { host.Yield(); });
      int64_t blockStart = 0;
      int32_t blockIndex = 0;
      trap.Run(128, [&] { blockStart = header ? 2 : 1; });
      trap.Run(130, [&] { blockIndex = 1; });
      session.SetHeader(header ? std::optional<spreadsheet::CellBounds>(
                                     {1, static_cast<uint32_t>(stripStart), 1,
                                      static_cast<uint32_t>(PieceEnd(stripIndex, columns, spreadsheet::kMaxColumns))})
                               : std::nullopt);
      bool moreBlocks = false;
      trap.Run(132, [&] { moreBlocks = blockStart <= lastRow; });
      while (moreBlocks) {
        trap.Run(134, [&] { host.Yield(); });
        session.AddPiece(136);
        trap.Run(138, [&] { sheet->Activate(); });
        // Blocks end at the sheet's edge even when a size reaches beyond it.
        const bool copied = trap.Run(140, [&] {
          const int32_t lastColumn = PieceEnd(stripIndex, columns, spreadsheet::kMaxColumns);
          const int32_t blockEnd = header ? PieceEnd(blockIndex, rows, spreadsheet::kMaxRows - 1) + 1
                                          : PieceEnd(blockIndex, rows, spreadsheet::kMaxRows);
          sheet->Range(ColumnLetters(static_cast<int32_t>(stripStart)) + std::to_string(blockStart) + ":" + ColumnLetters(lastColumn) +
                       std::to_string(blockEnd))
              .Copy();
        });
        // A block start that cannot move on would never pass the last row: the strip is done.
        const bool advanced = trap.Run(142, [&] { blockStart = Advance(blockStart, rows); });
        if (!session.PasteAndSavePiece(144, copied)) {
          counterSpent = true;
          break;
        }
        if (!trap.Run(170, [&] { blockIndex = host::NextCounter(blockIndex); }) || !advanced) break;
        trap.Run(132, [&] { moreBlocks = blockStart <= lastRow; });
      }
      if (!trap.Run(172, [&] { stripStart = Advance(stripStart, columns); })) break;
      if (!trap.Run(174, [&] { stripIndex = host::NextCounter(stripIndex); })) break;
      trap.Run(124, [&] { moreStrips = stripStart <= last.column; });
    }
  }
  session.Close(176);
}

}  // namespace zavotrel::conversion
