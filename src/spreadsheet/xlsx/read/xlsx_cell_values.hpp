#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace zavotrel::spreadsheet {

// Parsers for the small values inside worksheet XML, written by hand for speed: they run once
// or twice per cell.

// "B12" -> row 12, column 2. False when the text is not a cell reference; a reference beyond the
// grid parses, with the row or column above the sheet's limits (saturating), for the caller to refuse.
bool ParseCellReference(std::string_view text, uint32_t& row, uint32_t& column);
// A row number: digits only, saturating like ParseCellReference.
bool ParseRowNumber(std::string_view text, uint32_t& row);
// An xsd:double as spreadsheets write it; surrounding blanks allowed. False for anything else,
// infinities and NaN included. Values too small to represent become 0.
bool ParseXlsxNumber(std::string_view text, double& value);
// An xsd:boolean: 1, 0, true or false.
bool ParseXsdBoolean(std::string_view text, bool& value);

// An ISO 8601 date, date-time or time (t="d" cells) as a serial number of the 1900 date system.
struct IsoDateTime {
  double serial;
  bool hasDate;
  bool hasTime;
};
// Empty when the text is not an ISO date or time, or the date is before 1900, which spreadsheets
// cannot show as a date.
std::optional<IsoDateTime> ParseIsoDateTime(std::string_view text);

}  // namespace zavotrel::spreadsheet
