#pragma once
#include <string>

#include "spreadsheet/model/sheet_data.hpp"

namespace zavotrel::spreadsheet {

// Reads an Office Open XML workbook (.xlsx, .xlsm, .xltx, .xlt …) written by any mainstream
// writer: every worksheet in workbook order with its numbers, texts (shared and inline), truth
// values and number formats. Damaged or hostile packages give an SpreadsheetError naming the
// file; entry count, expanded size and compression ratio are limited so memory stays bounded.
WorkbookData ReadXlsxWorkbook(const std::string& path);

}  // namespace zavotrel::spreadsheet
