#pragma once
#include <string>

#include "spreadsheet/model/sheet_data.hpp"

namespace zavotrel::spreadsheet {

// Writes the workbook as an Office Open XML workbook (.xlsx). The file is written beside the
// destination under a temporary name and renamed over it only when complete, so a failed or
// interrupted save leaves the old file as it was and no damaged file behind.
// Throws SpreadsheetError naming the path on failure.
void WriteXlsxWorkbook(const WorkbookData& workbook, const std::string& path);

}  // namespace zavotrel::spreadsheet
