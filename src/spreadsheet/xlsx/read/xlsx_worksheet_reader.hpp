#pragma once
#include <string>

#include "spreadsheet/model/sheet_data.hpp"
#include "spreadsheet/model/text_store.hpp"
#include "spreadsheet/xlsx/read/xlsx_read_options.hpp"
#include "spreadsheet/xlsx/read/xlsx_styles.hpp"
#include "spreadsheet/xlsx/read/zip_package_reader.hpp"

namespace zavotrel::spreadsheet {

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

}  // namespace zavotrel::spreadsheet
