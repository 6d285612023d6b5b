#include "spreadsheet/format/cell_display.hpp"

#include "spreadsheet/format/number_format.hpp"

namespace zavotrel::spreadsheet {

void DisplayTextInto(std::string& out, const SheetData& sheet, const Cell& cell) {
  switch (cell.type) {
    case CellType::Number:
      FormatNumberInto(out, cell.number, cell.format);
      return;
    case CellType::Boolean:
      out.assign(cell.number != 0 ? "TRUE" : "FALSE");
      return;
    case CellType::Text:
      out.assign(sheet.TextOf(cell));
      return;
  }
  out.clear();
}

std::string DisplayText(const SheetData& sheet, const Cell& cell) {
  std::string text;
  DisplayTextInto(text, sheet, cell);
  return text;
}

}  // namespace zavotrel::spreadsheet
