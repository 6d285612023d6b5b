#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zavotrel::spreadsheet {

// The width of a displayed text in characters of the default font, as spreadsheets count column
// widths: one per character, two for a wide East Asian one; the widest line of a text with line
// breaks.
uint32_t DisplayWidth(std::string_view utf8);

// The widest displayed text of every column, gathered while a sheet's cells are written.
class ColumnWidths {
 public:
  // The text is never shorter in characters than in bytes' worth of width, so a text with no
  // more bytes than the column's widest so far cannot widen it and is not measured.
  void Text(uint32_t column, std::string_view utf8) {
    if (column >= widest_.size()) widest_.resize(column + std::size_t{1}, 0);
    if (utf8.size() > widest_[column]) Widen(column, DisplayWidth(utf8));
  }
  // A text known to be one character per byte (numbers as written, TRUE, FALSE).
  void Plain(uint32_t column, std::size_t characters) {
    if (column >= widest_.size()) widest_.resize(column + std::size_t{1}, 0);
    Widen(column, static_cast<uint32_t>(characters));
  }
  uint32_t Widest(uint32_t column) const { return column < widest_.size() ? widest_[column] : 0; }

  // <cols> with a fitted width for every column that shows anything: the characters at the
  // default font's 7-pixel digits plus 5 pixels of padding, at most 255.
  std::string ColsXml() const;
  // The most bytes ColsXml takes for columns up to `lastColumn`.
  static std::size_t MaxColsXmlBytes(uint32_t lastColumn);

 private:
  void Widen(uint32_t column, uint32_t width) {
    if (width > widest_[column]) widest_[column] = width;
  }
  std::vector<uint32_t> widest_;  // by column
};

}  // namespace zavotrel::spreadsheet
