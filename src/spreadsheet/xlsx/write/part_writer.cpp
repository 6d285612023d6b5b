/*
 * Holds PartWriter's reserve-and-fill steps and the small helpers for naming columns, cells and
 * sheet parts and for writing numbers. The column letter table is built once, on first use, and
 * shared from then on.
 */
#include "spreadsheet/xlsx/write/part_writer.hpp"

#include <vector>

#include "spreadsheet/model/grid_limits.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"

namespace zavotrel::spreadsheet {

// Flushing first puts the reserved room exactly after everything appended so far.
void PartWriter::Reserve(std::size_t bytes) {
  Flush();
  zip_.Reserve(bytes);
  reserved_ = bytes;
}

void PartWriter::FillReserved(std::string_view xml) {
  // The reserved room has a fixed size, so shorter XML is padded with spaces. For example, a
  // reserve of 80 with 60 bytes of XML adds 20 spaces.
  if (xml.size() > reserved_) throw SpreadsheetError("the reserved room in " + name_ + " is too small");
  std::string padded(xml);
  padded.resize(reserved_, ' ');
  zip_.FillReserved(padded);
}

const ColumnName* ColumnNames() {
  static const std::vector<ColumnName> names = [] {
    std::vector<ColumnName> table(kMaxColumns + 1);
    for (uint32_t column = 1; column <= kMaxColumns; ++column) {
      char reversed[3];
      uint8_t length = 0;
      // Letters are counted from 1, not from 0. Column 28 gives 'B' (27 % 26 = 1), then n = 27 /
      // 26 = 1 gives 'A', and reversed that is "AB".
      for (uint32_t n = column; n > 0; n = (n - 1) / 26) reversed[length++] = static_cast<char>('A' + (n - 1) % 26);
      ColumnName& name = table[column];
      name.length = length;
      for (uint8_t i = 0; i < length; ++i) name.letters[i] = reversed[length - 1 - i];
    }
    return table;
  }();
  return names.data();
}

std::string CellName(uint32_t row, uint32_t column) {
  std::string name;
  if (column >= 1 && column <= kMaxColumns) {
    const ColumnName& c = ColumnNames()[column];
    name.assign(c.letters, c.length);
  } else {
    name = "column " + std::to_string(column) + ", row ";
  }
  return name + std::to_string(row);
}

char* PutNumber(char* p, double value) {
  // Within ±1e15 the cast to int64 is defined. Whole values then go out as digits, so 1e15 is
  // written as sixteen digits rather than the shorter "1e+15".
  if (value >= -1e15 && value <= 1e15) {
    const auto whole = static_cast<int64_t>(value);
    if (static_cast<double>(whole) == value) return std::to_chars(p, p + 24, whole).ptr;
  }
  return std::to_chars(p, p + 32, value).ptr;
}

std::string SheetPartName(std::size_t index) { return "worksheets/sheet" + std::to_string(index + 1) + ".xml"; }

}  // namespace zavotrel::spreadsheet
