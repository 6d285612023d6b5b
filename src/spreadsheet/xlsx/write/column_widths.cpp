/*
 * Measures cell texts in displayed characters and turns each column's widest measure into a
 * sheet's <cols> element. ColumnWidths calls DisplayWidth while cells are written. ColsXml is
 * called once the rows are done, and MaxColsXmlBytes bounds its size so that room can be set aside
 * for it ahead of the rows.
 */
#include "spreadsheet/xlsx/write/column_widths.hpp"

#include <algorithm>
#include <charconv>

namespace zavotrel::spreadsheet {
namespace {

// East Asian Wide and Fullwidth characters (Unicode's EastAsianWidth W and F), in ranges.
bool IsWide(uint32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
         (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

constexpr double kDigitPixels = 7;
constexpr double kPaddingPixels = 5;
constexpr double kMaxWidth = 255;

}  // namespace

uint32_t DisplayWidth(std::string_view utf8) {
  uint32_t widest = 0, line = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte == '\n') {
      widest = std::max(widest, line);
      line = 0;
      ++i;
      continue;
    }
    if (byte < 0x80) {
      ++line;
      ++i;
      continue;
    }
    // The lead byte gives the sequence length: 0xF0 and up four bytes, 0xE0 three, 0xC0 two, and a
    // stray continuation byte counts as one character of one byte. For example, "é" is C3 A9, so
    // length 2 and c = (0x03 << 6) | 0x29 = 0xE9.
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    uint32_t c = length == 4 ? byte & 0x07 : length == 3 ? byte & 0x0F : byte & 0x1F;
    // A sequence cut short by the end of the text is decoded from the bytes that are there; i
    // still moves by the full length, which ends the loop.
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    line += IsWide(c) ? 2 : 1;
    i += length;
  }
  return std::max(widest, line);
}

std::size_t ColumnWidths::MaxColsXmlBytes(uint32_t lastColumn) {
  // <col min="16384" max="16384" width="254.99609375" customWidth="1"/>
  constexpr std::size_t kMaxColBytes = 44 + 2 * 5 + 12;
  // Assumes a full-length <col> for every column up to lastColumn, even though columns with no
  // text get none.
  return std::string_view("<cols></cols>").size() + std::size_t{lastColumn} * kMaxColBytes;
}

std::string ColumnWidths::ColsXml() const {
  std::string xml;
  // Column 0 is never used; columns count from 1, and a column never widened stays at 0 and gets
  // no <col>.
  for (std::size_t column = 1; column < widest_.size(); ++column) {
    if (widest_[column] == 0) continue;
    // Whole 256ths of a character, as spreadsheets store widths.
    double width = static_cast<int64_t>((widest_[column] * kDigitPixels + kPaddingPixels) / kDigitPixels * 256) / 256.0;
    width = std::min(width, kMaxWidth);
    char number[32];
    const auto end = std::to_chars(number, number + sizeof number, width).ptr;
    // <cols> opens only at the first column with a width, so a sheet with no text yields an empty
    // string rather than an empty element.
    if (xml.empty()) xml = "<cols>";
    xml += "<col min=\"" + std::to_string(column) + "\" max=\"" + std::to_string(column) + "\" width=\"";
    xml.append(number, end);
    xml += "\" customWidth=\"1\"/>";
  }
  if (!xml.empty()) xml += "</cols>";
  return xml;
}

}  // namespace zavotrel::spreadsheet
