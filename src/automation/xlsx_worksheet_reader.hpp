#pragma once
#include <string>

#include "automation/sheet_data.hpp"
#include "automation/text_store.hpp"
#include "automation/xlsx_read_options.hpp"
#include "automation/xlsx_styles.hpp"
#include "automation/zip_package_reader.hpp"

namespace zavotrel::automation {

// What a worksheet part needs from the rest of the workbook.
struct WorksheetContext {
  const TextStore& sharedStrings;
  CellStyleFormats& styles;
  bool date1904 = false;  // serials of date formats are shifted to the 1900 system
  const XlsxReadOptions& options;
};

// Streams one worksheet part into `sheet`: every cell with a value, its type and number format.
// Formula cells keep their cached value. Throws PackageReadError for a damaged part.
void ReadWorksheet(ZipPackageReader& package, const std::string& part, const WorksheetContext& context,
                   SheetData& sheet);

}  // namespace zavotrel::automation
