#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zavotrel::spreadsheet {

// Columns whose fields are kept as text exactly as read, with the text number format: by
// position, and by the text of their header cell (the first record).
struct TextColumns {
  std::vector<uint32_t> positions;  // 1-based, sorted, no repeats
  std::vector<std::string> headers;

  bool Empty() const { return positions.empty() && headers.empty(); }
};

// The list that keeps every field as text.
inline constexpr std::string_view kAllTextColumns = "all";

// Reads a list such as "A,C:E", "1,3-5" or "Customer ID,B", or "all" for every column: upper-case letters up to XFD name
// columns, numbers and number ranges name positions, anything else is a header text (only when
// `headersAllowed`). Blanks around items are ignored. Throws std::invalid_argument, saying
// which item is wrong, for an empty list or item, a column outside the sheet or a backward range.
TextColumns ParseTextColumns(std::string_view list, bool headersAllowed);

// The positions of `columns` for a file whose first record is `header`; throws
// std::invalid_argument naming the first header text that no field of `header` equals.
std::vector<uint32_t> ResolveTextColumns(const TextColumns& columns, const std::vector<std::string>& header);

}  // namespace zavotrel::spreadsheet
