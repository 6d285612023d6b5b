#pragma once
#include <cstdint>

namespace zavotrel::spreadsheet {

// The grid of one worksheet, as every mainstream spreadsheet program has it.
inline constexpr uint32_t kMaxRows = 1048576;
inline constexpr uint32_t kMaxColumns = 16384;
// Longest text a cell may hold, in characters (UTF-16 code units, as spreadsheets count them).
inline constexpr uint32_t kMaxCellChars = 32767;

}  // namespace zavotrel::spreadsheet
