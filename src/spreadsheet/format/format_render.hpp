#pragma once
#include <string>

#include "spreadsheet/format/format_code.hpp"

namespace zavotrel::spreadsheet {

// Appends the text a number shows under a format, in a column wide enough for it.
void AppendFormattedNumber(std::string& out, double value, const ParsedFormat& format);

// Appends the number in the General format.
void AppendGeneralNumber(std::string& out, double value);

}  // namespace zavotrel::spreadsheet
