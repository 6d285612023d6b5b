#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "spreadsheet/model/sheet_data.hpp"

namespace zavotrel::spreadsheet {

// Parsers for the range texts callers address cells by. Each returns the area on the sheet or
// throws SpreadsheetError when the text is not a valid address or names a place beyond the sheet.

// Whole rows: "3:5" or "7".
CellBounds ParseRowsAddress(std::string_view address);
// Whole columns: "A:C" or "D".
CellBounds ParseColumnsAddress(std::string_view address);
// A cell or a block: "B2", "A1:C3", "$A$1:$C$3" (corners in either order).
CellBounds ParseCellRangeAddress(std::string_view address);

// Column number (1 to 16,384) to letters ("A" … "XFD") and back; 0 for text that names no column.
std::string ColumnName(uint32_t column);
uint32_t ColumnNumber(std::string_view letters);

}  // namespace zavotrel::spreadsheet
