/*
 * Turns a cell into its shown text: numbers through their number format, booleans as TRUE or
 * FALSE, and text from the sheet's store.
 */
#include "automation/cell_display.hpp"

namespace zavotrel::automation {

std::string DisplayText(const SheetData& sheet, const Cell& cell) {
  switch (cell.type) {
    case CellType::Number:
      return FormatNumber(cell.number, cell.format);
    case CellType::Boolean:
      return cell.number != 0 ? "TRUE" : "FALSE";
    case CellType::Text:
      return std::string(sheet.TextOf(cell));
  }
  return {};
}

}  // namespace zavotrel::automation
