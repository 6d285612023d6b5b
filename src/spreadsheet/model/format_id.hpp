#pragma once
#include <cstdint>

namespace zavotrel::spreadsheet {

// A number format, by its index in the process-wide format registry. Index 0 is "General".
// Indices are the same for every workbook, so cells move between workbooks without remapping.
using FormatId = uint16_t;
inline constexpr FormatId kGeneralFormat = 0;

}  // namespace zavotrel::spreadsheet
