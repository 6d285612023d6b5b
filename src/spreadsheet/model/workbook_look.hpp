#pragma once

namespace zavotrel::spreadsheet {

// How a saved workbook presents its sheets; all off, a workbook looks as it always did.
struct WorkbookLook {
  // The first row of every sheet is bold and frozen and carries an autofilter over the used columns.
  bool headerRow = false;
  // Every column as wide as its widest displayed text.
  bool fitWidths = false;
};

}  // namespace zavotrel::spreadsheet
