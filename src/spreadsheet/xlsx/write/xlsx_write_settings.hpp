#pragma once
#include <string>

#include "spreadsheet/model/sheet_data.hpp"

namespace zavotrel::spreadsheet {

// Writer settings that only tests and measurements change; WriteXlsxWorkbook uses the defaults.
struct XlsxWriteSettings {
  // ISA-L deflate level: 1 keeps files within a quarter of what zlib's default level gives, at
  // several times its speed.
  int deflateLevel = 1;
  // ZIP64 records for every entry and the archive end, even when nothing needs them.
  bool forceZip64 = false;
};

void WriteXlsxWorkbook(const WorkbookData& workbook, const std::string& path, const XlsxWriteSettings& settings);

}  // namespace zavotrel::spreadsheet
