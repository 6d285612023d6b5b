#pragma once
#include <cstdint>

#include "spreadsheet/model/format_id.hpp"

namespace zavotrel::spreadsheet {

enum class CellType : uint8_t { Number = 1, Text = 2, Boolean = 3, Formula = 4 };

// One non-empty cell: 16 bytes. A text cell holds the index of its text in the sheet's
// TextStore; a truth value is held as 0 or 1 in `number`. Dates and times are numbers
// (serial days since 1899-12-30) with a date or time format. A formula cell holds the index of
// its formula and stored value, kept together in the store (formula_cell.hpp).
struct Cell {
  uint32_t column;  // 1-based
  CellType type;
  FormatId format;
  union {
    double number;
    uint32_t text;
  };

  static Cell MakeNumber(uint32_t column, double value, FormatId format = kGeneralFormat) {
    Cell c{column, CellType::Number, format, {}};
    c.number = value;
    return c;
  }
  static Cell MakeBoolean(uint32_t column, bool value) {
    Cell c{column, CellType::Boolean, kGeneralFormat, {}};
    c.number = value ? 1.0 : 0.0;
    return c;
  }
  static Cell MakeText(uint32_t column, uint32_t textIndex, FormatId format = kGeneralFormat) {
    Cell c{column, CellType::Text, format, {}};
    c.text = textIndex;
    return c;
  }
  static Cell MakeFormula(uint32_t column, uint32_t storedIndex, FormatId format = kGeneralFormat) {
    Cell c{column, CellType::Formula, format, {}};
    c.text = storedIndex;
    return c;
  }
};
static_assert(sizeof(Cell) == 16);

}  // namespace zavotrel::spreadsheet
