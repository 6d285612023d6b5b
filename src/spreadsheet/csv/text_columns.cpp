/*
 * Turns a user's list of text columns into sorted, repeat-free 1-based positions, keeping header
 * texts aside until the header record is known. ParseTextColumns splits the list at commas and
 * sorts each item into a letter range, a number range, a single column or a header text. It checks
 * every position against kMaxColumns through CheckedColumn. ResolveTextColumns runs later with the
 * first record's fields, adds the position of each field whose trimmed text equals a header name,
 * and merges those with the parsed positions. Both report bad input by throwing
 * std::invalid_argument.
 */
#include "spreadsheet/csv/text_columns.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>

#include "spreadsheet/model/grid_limits.hpp"

namespace zavotrel::spreadsheet {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A column by letters (A … XFD) or by number (1 … 16384); nothing when the text is neither.
std::optional<uint64_t> ColumnOf(std::string_view text) {
  // Five characters are the most either form needs ("16384"), so longer text is refused before any
  // arithmetic can overflow.
  if (text.empty() || text.size() > 5) return std::nullopt;
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
    if (text.size() > 3) return std::nullopt;
    uint64_t column = 0;
    // Letters count from 1 with no zero digit: "XFD" gives (24*26+6)*26+4 = 16384.
    for (char c : text) column = column * 26 + static_cast<uint64_t>(c - 'A' + 1);
    return column;
  }
  uint64_t number = 0;
  // Any digit string is returned as read, "0" and "99999" included; CheckedColumn judges the
  // range.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
bool AllLetters(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

uint32_t CheckedColumn(uint64_t column, std::string_view item) {
  // Text that ColumnOf refused reaches here as 0 through value_or(0), so it gets the same message
  // as a column past XFD.
  if (column < 1 || column > kMaxColumns)
    throw std::invalid_argument("\"" + std::string(item) + "\" names no column of a sheet (A to XFD, 1 to 16384)");
  return static_cast<uint32_t>(column);
}

}  // namespace

TextColumns ParseTextColumns(std::string_view list, bool headersAllowed) {
  TextColumns result;
  // The comparison is case-sensitive, so only "all" with blanks around it selects every position,
  // and the result then holds no header texts.
  if (Trimmed(list) == kAllTextColumns) {
    for (uint32_t c = 1; c <= kMaxColumns; ++c) result.positions.push_back(c);
    return result;
  }
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = list.find(',', from);
    // With no comma left, npos as the length takes the rest of the list.
    const std::string_view item = Trimmed(list.substr(from, comma == std::string_view::npos ? comma : comma - from));
    if (item.empty()) throw std::invalid_argument("the list of text columns has an empty item");
    // "C:E" by letters, "3-5" by numbers; anything else is one column or one header text.
    const std::size_t colon = item.find(':');
    const std::size_t dash = item.find('-');
    // The first of ':' or '-' splits the item; with neither, min gives npos and left is the whole
    // item.
    const std::string_view left = Trimmed(item.substr(0, std::min(colon, dash)));
    const std::string_view right = colon != std::string_view::npos || dash != std::string_view::npos
                                       ? Trimmed(item.substr(std::min(colon, dash) + 1))
                                       : std::string_view();
    const bool letterRange = colon != std::string_view::npos && AllLetters(left) && AllLetters(right);
    // An item holding a colon is never a number range, so "3:5" or "B-C" falls through to a single
    // column or a header text.
    const bool numberRange = dash != std::string_view::npos && colon == std::string_view::npos && AllDigits(left) && AllDigits(right);
    if (letterRange || numberRange) {
      const auto first = ColumnOf(left), last = ColumnOf(right);
      // Letters beyond three, as in "ABCD:ABCE", give nothing from ColumnOf and are then reported
      // as outside the sheet.
      const uint32_t a = CheckedColumn(first.value_or(0), item), b = CheckedColumn(last.value_or(0), item);
      if (a > b) throw std::invalid_argument("\"" + std::string(item) + "\" runs backwards");
      for (uint32_t c = a; c <= b; ++c) result.positions.push_back(c);
    } else if (AllLetters(item) || AllDigits(item)) {
      result.positions.push_back(CheckedColumn(ColumnOf(item).value_or(0), item));
    } else if (headersAllowed) {
      // Items that mix letters and digits, such as "A1" or "b", also land here as header text.
      result.headers.emplace_back(item);
    } else {
      throw std::invalid_argument("\"" + std::string(item) +
                                  "\" is neither column letters nor a column number (header texts need --header)");
    }
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  std::sort(result.positions.begin(), result.positions.end());
  result.positions.erase(std::unique(result.positions.begin(), result.positions.end()), result.positions.end());
  return result;
}

std::vector<uint32_t> ResolveTextColumns(const TextColumns& columns, const std::vector<std::string>& header) {
  std::vector<uint32_t> positions = columns.positions;
  for (const std::string& name : columns.headers) {
    bool found = false;
    for (std::size_t i = 0; i < header.size(); ++i) {
      // Every matching field is added, so a name that heads two columns selects both.
      if (Trimmed(header[i]) == name) {
        positions.push_back(static_cast<uint32_t>(i + 1));
        found = true;
      }
    }
    if (!found) throw std::invalid_argument("no column is headed \"" + name + "\"");
  }
  std::sort(positions.begin(), positions.end());
  // A position named both directly and through a header would otherwise appear twice.
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return positions;
}

}  // namespace zavotrel::spreadsheet
