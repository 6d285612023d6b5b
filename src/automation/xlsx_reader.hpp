#pragma once
#include <string>

#include "automation/sheet_data.hpp"

namespace zavotrel::automation {

// Reads an Office Open XML workbook (.xlsx, .xlsm, .xltx, .xlt …) written by any mainstream
// writer: every worksheet in workbook order with its numbers, texts (shared and inline), truth
// values and number formats. Damaged or hostile packages give an AutomationError naming the
// file; entry count, expanded size and compression ratio are limited so memory stays bounded.
WorkbookData ReadXlsxWorkbook(const std::string& path);

}  // namespace zavotrel::automation
