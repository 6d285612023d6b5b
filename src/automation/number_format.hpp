#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zavotrel::automation {

// A number format, by its index in the process-wide format registry. Index 0 is "General".
// Indices are the same for every workbook, so cells move between workbooks without remapping.
using FormatId = uint16_t;
inline constexpr FormatId kGeneralFormat = 0;

// Returns the index of a format code, registering it on first use. Thread-safe.
FormatId InternFormat(std::string_view code);
// The format code of a registered index ("General" for 0).
std::string FormatCode(FormatId id);

// The spreadsheet formats with fixed numbers (0 to 49) that workbooks refer to without
// spelling out their code: the code for a number, or empty when the number has none.
std::string_view BuiltinFormatCode(int builtinId);
// The fixed number of a format code, or -1 when the code is not one of them.
int BuiltinFormatId(std::string_view code);

// True when the format shows a number as a date and/or time.
bool IsDateTimeFormat(FormatId id);

// The text a cell shows for a number under a format, in a column wide enough for it.
std::string FormatNumber(double value, FormatId format);
// The same for the General format: up to 15 significant digits, scientific notation only for
// very large or very small magnitudes.
std::string FormatGeneralNumber(double value);

}  // namespace zavotrel::automation
