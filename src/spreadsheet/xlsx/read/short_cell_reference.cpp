/*
 * Parses an A1-style reference of capital letters and digits with fixed bounds on both, giving the
 * column in bijective base 26 and the row as written.
 */
#include "spreadsheet/xlsx/read/short_cell_reference.hpp"

namespace zavotrel::spreadsheet {

bool ParseShortCellReference(const char* text, uint32_t& row, uint32_t& column) {
  // Three letters and seven digits stay far below any saturation ParseCellReference applies.
  uint32_t letters = 0;
  int i = 0;
  for (; text[i] >= 'A' && text[i] <= 'Z'; ++i) {
    if (i == 3) return false;
    // Bijective base 26, e.g. "XFD" gives (24 * 26 + 6) * 26 + 4 = 16384.
    letters = letters * 26 + static_cast<uint32_t>(text[i] - 'A' + 1);
  }
  if (i == 0) return false;
  const int digitsStart = i;
  uint32_t number = 0;
  for (; text[i] >= '0' && text[i] <= '9'; ++i) {
    if (i - digitsStart == 7) return false;
    number = number * 10 + static_cast<uint32_t>(text[i] - '0');
  }
  // Lowercase letters, a reference with no digits or anything after the digits fail; "A0" passes
  // with row 0.
  if (i == digitsStart || text[i] != '\0') return false;
  row = number;
  column = letters;
  return true;
}

}  // namespace zavotrel::spreadsheet
