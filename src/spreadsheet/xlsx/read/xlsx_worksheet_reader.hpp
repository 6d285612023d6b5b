#pragma once
#include <span>
#include <stdexcept>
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

// Takes a worksheet's rows one at a time as the part is read, so that no row is kept.
class RowListener {
 public:
  virtual ~RowListener() = default;
  // `cells` are sorted by column; their texts are in `texts`, valid until the next call.
  virtual void OnRow(uint32_t row, std::span<const Cell> cells, const SheetData& texts) = 0;
  // A formula cell without a stored value, handed on as a text cell of "=" and its formula.
  virtual void OnFormulaWithoutValue(uint32_t /*row*/, uint32_t /*column*/) {}
};

// A part whose rows go back up, or whose cells name another row than their own: rows cannot be
// handed on as they come. The caller reads the sheet whole instead.
struct RowsOutOfOrder : std::runtime_error {
  RowsOutOfOrder() : std::runtime_error("the rows of a sheet are not in order") {}
};

// Streams one worksheet part to `listener`, row by row, with the same cells ReadWorksheet gives.
// Throws RowsOutOfOrder as soon as a row cannot be handed on in order.
void StreamWorksheet(ZipPackageReader& package, const std::string& part, const WorksheetContext& context,
                     const std::string& sheetName, RowListener& listener);

}  // namespace zavotrel::spreadsheet
