#pragma once
#include <string>

#include "spreadsheet/model/sheet_data.hpp"

namespace zavotrel::spreadsheet {

// What a cell shows in a column wide enough for it: a number under its format, TRUE or FALSE,
// or the text itself.
std::string DisplayText(const SheetData& sheet, const Cell& cell);
// The same, written into `out` (its old contents replaced), for callers that take the text of many
// cells and reuse one string's storage.
void DisplayTextInto(std::string& out, const SheetData& sheet, const Cell& cell);

}  // namespace zavotrel::spreadsheet
