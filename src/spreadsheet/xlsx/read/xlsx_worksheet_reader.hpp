#pragma once
#include <string>

#include "spreadsheet/model/sheet_data.hpp"
#include "spreadsheet/model/text_store.hpp"
#include "spreadsheet/xlsx/read/xlsx_read_options.hpp"
#include "spreadsheet/xlsx/read/xlsx_styles.hpp"
#include "spreadsheet/xlsx/read/zip_package_reader.hpp"

namespace zavotrel::spreadsheet {

// How many cells the sheets of a workbook may hold together, and how many they hold so far.
struct CellBudget {
  uint64_t limit = 0;
  uint64_t held = 0;
};

// What a worksheet part needs from the rest of the workbook.
struct WorksheetContext {
  const TextStore& sharedStrings;
  CellStyleFormats& styles;
  bool date1904 = false;  // serials of date formats are shifted to the 1900 system
  const XlsxReadOptions& options;
  CellBudget* cells = nullptr;  // none: no limit
};

// Streams one worksheet part into `sheet`: every cell with a value, its type and number format.
// Formula cells keep their cached value. Throws PackageReadError for a damaged part, and for
// cells past the context's budget.
void ReadWorksheet(ZipPackageReader& package, const std::string& part, const WorksheetContext& context,
                   SheetData& sheet);

}  // namespace zavotrel::spreadsheet
