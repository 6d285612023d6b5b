#pragma once
#include <string>

#include "automation/sheet_data.hpp"

namespace zavotrel::automation {

// Writes the workbook as an Office Open XML workbook (.xlsx). The file is written beside the
// destination under a temporary name and renamed over it only when complete, so a failed or
// interrupted save leaves the old file as it was and no damaged file behind.
// Throws AutomationError naming the path on failure.
void WriteXlsxWorkbook(const WorkbookData& workbook, const std::string& path);

}  // namespace zavotrel::automation
