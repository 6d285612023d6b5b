#pragma once
#include <cstdint>

namespace zavotrel::spreadsheet {

// Reads the reference nearly every cell carries: one to three capital letters, then one to
// seven digits, then the end of the NUL-terminated text ("B12", "XFD1048576"). Gives what
// ParseCellReference gives for it, without measuring the text first. False for any other form,
// which ParseCellReference then takes; row and column are left alone then.
bool ParseShortCellReference(const char* text, uint32_t& row, uint32_t& column);

}  // namespace zavotrel::spreadsheet
