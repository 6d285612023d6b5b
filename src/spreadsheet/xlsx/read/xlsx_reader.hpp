#pragma once
#include <string>
#include <vector>

#include "spreadsheet/model/sheet_data.hpp"
#include "spreadsheet/xlsx/read/xlsx_worksheet_reader.hpp"

namespace zavotrel::spreadsheet {

// Reads an Office Open XML workbook (.xlsx, .xlsm, .xltx, .xlt …) written by any mainstream
// writer: every worksheet in workbook order with its numbers, texts (shared and inline), truth
// values and number formats. Damaged or hostile packages give an SpreadsheetError naming the
// file; entry count, expanded size and compression ratio are limited so memory stays bounded.
WorkbookData ReadXlsxWorkbook(const std::string& path);

// Takes a workbook's worksheets row by row, none of them kept (StreamXlsxWorkbook).
class WorkbookRowListener : public RowListener {
 public:
  // The worksheets' names in workbook order, before any row.
  virtual void OnSheets(const std::vector<std::string>& names) = 0;
  // Whether sheet `index` of those named is read; its rows follow, then EndSheet.
  virtual bool BeginSheet(std::size_t index) = 0;
  virtual void EndSheet() {}
};

// Reads the workbook as ReadXlsxWorkbook does, with its checks and limits, but hands each row to
// `listener` as it is read. What the listener throws goes on to the caller as it is; so does
// RowsOutOfOrder, for a sheet whose rows only a whole read can put in order.
void StreamXlsxWorkbook(const std::string& path, WorkbookRowListener& listener);

}  // namespace zavotrel::spreadsheet
