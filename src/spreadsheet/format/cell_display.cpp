#include "spreadsheet/format/cell_display.hpp"

#include <charconv>

#include "spreadsheet/format/number_format.hpp"
#include "spreadsheet/model/formula_cell.hpp"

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
    case CellType::Formula: {
      // What the formula last gave, as its writer stored it; nothing when none was stored.
      const FormulaParts parts = DecodeFormula(sheet.TextOf(cell));
      double number = 0;
      switch (parts.kind) {
        case StoredValue::Number:
          if (std::from_chars(parts.value.data(), parts.value.data() + parts.value.size(), number).ec == std::errc()) {
            FormatNumberInto(out, number, cell.format);
          } else {
            out.assign(parts.value);
          }
          return;
        case StoredValue::Boolean:
          out.assign(parts.value == "1" ? "TRUE" : "FALSE");
          return;
        case StoredValue::Text:
        case StoredValue::Error:
          out.assign(parts.value);
          return;
        case StoredValue::None:
          break;
      }
      break;
    }
  }
  out.clear();
}

std::string DisplayText(const SheetData& sheet, const Cell& cell) {
  std::string text;
  DisplayTextInto(text, sheet, cell);
  return text;
}

}  // namespace zavotrel::spreadsheet
