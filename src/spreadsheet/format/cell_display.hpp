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
// What the cell shows in a spreadsheet that writes the decimal comma: the marks between two digits
// of a number swap (1,234.5 shows 1.234,5); dates and times keep the separators their format spells.
void DisplayTextWithDecimalCommaInto(std::string& out, const SheetData& sheet, const Cell& cell);

// The cell's value in full rather than as shown: numbers with every digit they need to read back
// the same (shortest round trip), dates and times under a date format in ISO 8601 (2020-01-05,
// 2020-01-05T13:30:00, 13:30:00; the time of day only when there is one; times past a day as
// hours, 36:00:00), TRUE or FALSE, and texts as they are. Serials no calendar can show stay numbers.
void RawValueTextInto(std::string& out, const SheetData& sheet, const Cell& cell);

}  // namespace zavotrel::spreadsheet
