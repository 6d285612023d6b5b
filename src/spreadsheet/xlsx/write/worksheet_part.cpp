/*
 * Streams one sheet into its XML part: the view and frozen header, then the rows and cells, then
 * the column widths and the autofilter. Cells are written through a raw pointer into room the
 * PartWriter lends, and that room is committed and renewed whenever less than one cell's worst
 * case is left. Texts are handed to the shared strings as they are first met, and number formats
 * to the styles, so both are complete only after every sheet has been written. Column widths are
 * measured while the cells go out but belong before the rows, so their room is reserved first and
 * filled at the end.
 */
#include "spreadsheet/xlsx/write/worksheet_part.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "spreadsheet/format/cell_display.hpp"
#include "spreadsheet/xlsx/write/column_widths.hpp"

#include "spreadsheet/model/formula_cell.hpp"
#include "spreadsheet/model/grid_limits.hpp"
#include "spreadsheet/xlsx/write/xml_escape.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"

namespace zavotrel::spreadsheet {

namespace {
// The most bytes one cell or one row tag takes, <c r="XFD1048576" s="65535" t="s"><v>…</v></c>.
constexpr std::size_t kMaxCellBytes = 96;
// Numbers of up to 11 characters in General are shown in as many; longer ones are rounded.
constexpr std::size_t kPlainGeneralChars = 11;
}  // namespace

// The area always starts at row 1, the header, even when the first used row is lower; its columns
// and last row follow the used cells.
CellBounds HeaderFilterArea(const SheetData& sheet) {
  const CellBounds used = sheet.UsedBounds();
  return {1, used.firstColumn, used.lastRow, used.lastColumn};
}

void AssembleWorksheet(PartWriter& out, const SheetData& sheet, std::size_t index, bool selected,
                       const WorkbookLook& look, SharedStrings& strings, Styles& styles, SaveMeter& meter) {
  const CellBounds bounds = sheet.UsedBounds();
  const std::size_t cellCount = sheet.CellCount();
  const bool header = look.headerRow && cellCount > 0;
  // The size hint allows 32 bytes per row plus the worst cell size per cell. For example, 10 rows
  // with 50 cells give 1024 + 320 + 4800 = 6144.
  out.Begin("xl/" + SheetPartName(index), 1024 + uint64_t{sheet.RowCount()} * 32 + uint64_t{cellCount} * kMaxCellBytes);
  out.Append(kXmlDeclaration);
  out.Append("<worksheet");
  out.Append(kSheetNamespaces);
  out.Append("><dimension ref=\"");
  out.Append(CellName(bounds.firstRow, bounds.firstColumn));
  // A one-cell range is written as that cell alone, such as A1.
  if (bounds.lastRow != bounds.firstRow || bounds.lastColumn != bounds.firstColumn) {
    out.Append(":");
    out.Append(CellName(bounds.lastRow, bounds.lastColumn));
  }
  out.Append(selected ? "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\""
                      : "\"/><sheetViews><sheetView workbookViewId=\"0\"");
  // The header row stays in view: the pane below it scrolls.
  out.Append(header ? "><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
                      "<selection pane=\"bottomLeft\"/></sheetView></sheetViews>"
                    : "/></sheetViews>");
  out.Append("<sheetFormatPr defaultRowHeight=\"15\"/>");
  // The widths go before the rows but are known only after them: room is left for them.
  std::optional<ColumnWidths> widths;
  // Widths are measured only when asked for and only when there is a cell to measure.
  if (look.fitWidths && cellCount > 0) {
    widths.emplace();
    out.Reserve(ColumnWidths::MaxColsXmlBytes(bounds.lastColumn));
  }
  out.Append(cellCount == 0 ? "<sheetData/>" : "<sheetData>");
  std::string shown;  // a formatted number's displayed text, reused

  const ColumnName* columnNames = ColumnNames();
  const TextStore* store = sheet.SharedTexts().get();
  uint32_t storeNumber = 0;
  // slots maps each index in the sheet's text store to its shared-string slot plus one; 0 means
  // the text has not been added yet.
  std::vector<uint32_t>& slots = strings.SlotsFor(store, storeNumber);
  // Remembers the last non-bold format and its xf, so a run of cells in one format calls XfFor
  // only once.
  FormatId lastFormat = kGeneralFormat;
  uint32_t lastXf = 0;

  char* p = out.Room(kMaxCellBytes);
  char* limit = out.Limit();
  // An empty sheet skips the loop entirely, and rows without cells write nothing.
  for (uint32_t r = 1; r <= sheet.RowCount() && cellCount > 0; ++r) {
    const auto cells = sheet.Row(r);
    if (cells.empty()) continue;
    // The limit is checked only for rows that hold cells, so empty rows past it do not fail.
    if (r > kMaxRows) throw SpreadsheetError("sheet \"" + sheet.Name() + "\" has cells below the last row " + std::to_string(kMaxRows));
    // Progress counts rows across all sheets, starting from the rows of the sheets written before.
    if (r % SaveMeter::kEvery == 0 && meter.Watched()) meter.RowsDone(meter.rowsBefore + r);
    char row[16];
    // The row number as text, made once and copied into every cell reference of the row.
    const auto rowLength = static_cast<std::size_t>(std::to_chars(row, row + sizeof row, r).ptr - row);

    if (static_cast<std::size_t>(limit - p) < kMaxCellBytes) {
      out.Commit(p);
      p = out.Room(kMaxCellBytes);
      limit = out.Limit();
    }
    p = Put(p, "<row r=\"");
    p = Put(p, {row, rowLength});
    p = Put(p, "\">");
    // Only row 1 of a sheet with a header row is bold.
    const bool boldRow = header && r == 1;

    uint32_t previousColumn = 0;
    for (const Cell& cell : cells) {
      if (static_cast<std::size_t>(limit - p) < kMaxCellBytes) {
        out.Commit(p);
        p = out.Room(kMaxCellBytes);
        limit = out.Limit();
      }
      // Columns must rise strictly within a row and stay within the grid; a repeated or
      // out-of-order column throws.
      if (cell.column <= previousColumn || cell.column > kMaxColumns)
        throw SpreadsheetError("sheet \"" + sheet.Name() + "\" has a misplaced cell at " + CellName(r, cell.column));
      previousColumn = cell.column;

      const ColumnName& name = columnNames[cell.column];
      p = Put(p, "<c r=\"");
      // The whole fixed-size letters array is copied, but p advances only by its length; the bytes
      // past it lie beyond p and are overwritten or left uncommitted.
      std::memcpy(p, name.letters, sizeof name.letters);
      p += name.length;
      std::memcpy(p, row, rowLength);
      p += rowLength;
      *p++ = '"';
      // Bold cells always carry s, because even General has its own nonzero bold xf; plain General
      // cells need no s, since their xf is 0.
      if (boldRow) {
        p = Put(p, " s=\"");
        p = std::to_chars(p, p + 8, styles.XfFor(cell.format, true)).ptr;
        *p++ = '"';
      } else if (cell.format != kGeneralFormat) {
        if (cell.format != lastFormat) {
          lastFormat = cell.format;
          lastXf = styles.XfFor(cell.format);
        }
        p = Put(p, " s=\"");
        p = std::to_chars(p, p + 8, lastXf).ptr;
        *p++ = '"';
      }
      switch (cell.type) {
        case CellType::Number:
          if (std::isfinite(cell.number)) {
            p = Put(p, "><v>");
            char* const digits = p;
            p = PutNumber(p, cell.number);
            if (widths) {
              const auto written = static_cast<std::size_t>(p - digits);
              // A General number of up to 11 characters is shown as written, so its length is its
              // width; anything else is formatted first and then measured.
              if (cell.format == kGeneralFormat && written <= kPlainGeneralChars) {
                widths->Plain(cell.column, written);
              } else {
                DisplayTextInto(shown, sheet, cell);
                widths->Text(cell.column, shown);
              }
            }
          } else {
            // No number can say this; show it the way a failed calculation shows.
            p = Put(p, " t=\"e\"><v>#NUM!");
            // 5 is the length of #NUM!.
            if (widths) widths->Plain(cell.column, 5);
          }
          break;
        case CellType::Boolean:
          p = Put(p, cell.number != 0 ? " t=\"b\"><v>1" : " t=\"b\"><v>0");
          // TRUE takes 4 characters and FALSE takes 5.
          if (widths) widths->Plain(cell.column, cell.number != 0 ? 4 : 5);
          break;
        case CellType::Text: {
          if (cell.text >= slots.size())
            throw SpreadsheetError("sheet \"" + sheet.Name() + "\" refers to a missing text at " + CellName(r, cell.column));
          uint32_t& slot = slots[cell.text];
          // The first reference adds the text to the shared strings, and later references reuse
          // its slot.
          if (slot == 0) slot = strings.Add(storeNumber, cell.text, r, cell.column);
          strings.CountReference();
          if (widths) widths->Text(cell.column, store->Get(cell.text));
          p = Put(p, " t=\"s\"><v>");
          // Slots count from 1 so that 0 can mean unused, which makes the shared-string index one
          // less.
          p = std::to_chars(p, p + 12, slot - 1).ptr;
          break;
        }
        case CellType::Formula: {
          if (!store || cell.text >= slots.size())
            throw SpreadsheetError("sheet \"" + sheet.Name() + "\" refers to a missing formula at " + CellName(r, cell.column));
          const FormulaParts parts = DecodeFormula(store->Get(cell.text));
          // Other kinds of cached value write no t attribute, and None writes no value below
          // either.
          if (parts.kind == StoredValue::Text) p = Put(p, " t=\"str\"");
          if (parts.kind == StoredValue::Boolean) p = Put(p, " t=\"b\"");
          if (parts.kind == StoredValue::Error) p = Put(p, " t=\"e\"");
          // Formulas and their texts have no bound as small as other cells: room is made for them.
          out.Commit(p);
          p = out.Room(MaxEscapedSize(parts.formula.size() + parts.value.size()) + kMaxCellBytes);
          limit = out.Limit();
          bool preserveSpace = false;
          p = Put(p, "><f>");
          p = EscapeText(parts.formula, p, preserveSpace);
          p = Put(p, "</f>");
          if (parts.kind != StoredValue::None) {
            p = Put(p, "<v>");
            p = EscapeText(parts.value, p, preserveSpace);
            p = Put(p, "</v>");
          }
          p = Put(p, "</c>");
          if (widths) {
            DisplayTextInto(shown, sheet, cell);
            widths->Text(cell.column, shown);
          }
          // The formula case closes its own cell, so the shared closing below is skipped.
          continue;  // closed above
        }
        default:
          throw SpreadsheetError("sheet \"" + sheet.Name() + "\" has a cell of unknown type at " + CellName(r, cell.column));
      }
      p = Put(p, "</v></c>");
    }
    p = Put(p, "</row>");
  }
  out.Commit(p);
  // The next sheet's progress continues from here.
  meter.rowsBefore += sheet.RowCount();

  out.Append(cellCount == 0 ? "" : "</sheetData>");
  // The cols element goes into the room reserved before sheetData.
  if (widths) out.FillReserved(widths->ColsXml());
  if (header) {
    const CellBounds area = HeaderFilterArea(sheet);
    out.Append("<autoFilter ref=\"");
    out.Append(CellName(area.firstRow, area.firstColumn) + ":" + CellName(area.lastRow, area.lastColumn));
    out.Append("\"/>");
  }
  out.Append(
      "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
      "</worksheet>");
  out.End();
}

}  // namespace zavotrel::spreadsheet
