/*
 * Turns the range texts callers use into sheet areas, and converts column numbers to letters and
 * back. Each parser splits the text at its first colon and reads both halves with the row, column
 * or cell reader. If either half fails, it throws through one error path. Reversed corners are put
 * in order, so a returned area never has a first row or column past its last.
 */
#include "spreadsheet/model/range_address.hpp"

#include <charconv>

#include "spreadsheet/model/grid_limits.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"

namespace zavotrel::spreadsheet {
namespace {

[[noreturn]] void Invalid(std::string_view address) {
  throw SpreadsheetError("The range \"" + std::string(address) + "\" is not a valid reference on a sheet of " +
                        std::to_string(kMaxRows) + " rows and " + std::to_string(kMaxColumns) + " columns.");
}

std::pair<std::string_view, std::string_view> SplitAtColon(std::string_view address) {
  const auto colon = address.find(':');
  // Without a colon, both corners are the whole text, so "7" becomes 7:7. Only the first colon
  // splits, so in "1:2:3" the second half "2:3" then fails to read.
  if (colon == std::string_view::npos) return {address, address};
  return {address.substr(0, colon), address.substr(colon + 1)};
}

std::string_view DropDollar(std::string_view part) {
  if (!part.empty() && part.front() == '$') part.remove_prefix(1);
  return part;
}

// Digits only, 1 to kMaxRows; 0 otherwise.
uint32_t RowNumber(std::string_view digits) {
  digits = DropDollar(digits);
  // More than seven digits cannot be a row within kMaxRows. The end check rejects "7A", from_chars
  // takes no sign, and leading zeros pass, so "007" is 7.
  if (digits.empty() || digits.size() > 7) return 0;
  uint32_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size() || value < 1 || value > kMaxRows) return 0;
  return value;
}

// "B7", "$B$7" -> (row, column); (0, 0) when invalid.
std::pair<uint32_t, uint32_t> CellReference(std::string_view text) {
  // One "$" is dropped here and RowNumber drops another, so "$B$7" reads as letters "B" and row 7.
  text = DropDollar(text);
  std::size_t letters = 0;
  while (letters < text.size() && ((text[letters] >= 'A' && text[letters] <= 'Z') || (text[letters] >= 'a' && text[letters] <= 'z')))
    ++letters;
  const uint32_t column = ColumnNumber(text.substr(0, letters));
  const uint32_t row = RowNumber(text.substr(letters));
  if (column == 0 || row == 0) return {0, 0};
  return {row, column};
}

}  // namespace

std::string ColumnName(uint32_t column) {
  std::string name;
  while (column > 0) {
    // Columns count from 1 with no zero digit, hence the -1. For 28, 27 % 26 gives "B", then 27 /
    // 26 = 1 gives "A", making "AB". Zero gives an empty name.
    const uint32_t digit = (column - 1) % 26;
    name.insert(name.begin(), static_cast<char>('A' + digit));
    column = (column - 1) / 26;
  }
  return name;
}

uint32_t ColumnNumber(std::string_view letters) {
  letters = DropDollar(letters);
  if (letters.empty() || letters.size() > 3) return 0;
  uint32_t column = 0;
  for (char c : letters) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return 0;
    column = column * 26 + static_cast<uint32_t>(c - 'A' + 1);
  }
  // "XFD" is 24*676 + 6*26 + 4 = 16,384, the last column, so "XFE" yields 0.
  return column <= kMaxColumns ? column : 0;
}

CellBounds ParseRowsAddress(std::string_view address) {
  auto [first, last] = SplitAtColon(address);
  uint32_t a = RowNumber(first), b = RowNumber(last);
  if (a == 0 || b == 0) Invalid(address);
  if (a > b) std::swap(a, b);
  return {a, 1, b, kMaxColumns};
}

CellBounds ParseColumnsAddress(std::string_view address) {
  auto [first, last] = SplitAtColon(address);
  uint32_t a = ColumnNumber(first), b = ColumnNumber(last);
  if (a == 0 || b == 0) Invalid(address);
  if (a > b) std::swap(a, b);
  return {1, a, kMaxRows, b};
}

CellBounds ParseCellRangeAddress(std::string_view address) {
  auto [first, last] = SplitAtColon(address);
  auto [r1, c1] = CellReference(first);
  auto [r2, c2] = CellReference(last);
  // CellReference gives (0, 0) for any failure, so checking the rows also covers the columns.
  if (r1 == 0 || r2 == 0) Invalid(address);
  return {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

}  // namespace zavotrel::spreadsheet
