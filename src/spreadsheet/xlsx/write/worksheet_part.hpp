#pragma once
#include <cstddef>

#include "spreadsheet/model/sheet_data.hpp"
#include "spreadsheet/model/workbook_look.hpp"
#include "spreadsheet/xlsx/write/part_writer.hpp"
#include "spreadsheet/xlsx/write/save_meter.hpp"
#include "spreadsheet/xlsx/write/shared_strings_part.hpp"
#include "spreadsheet/xlsx/write/styles_part.hpp"

namespace zavotrel::spreadsheet {

// Assembles xl/worksheets/sheetN.xml for the index-th sheet (from 0), streaming its rows;
// the sheet's texts go into `strings` and its number formats into `styles` as they are met.
// With the look's header row, row 1 is bold and frozen and carries an autofilter over
// HeaderFilterArea; with fitted widths, every column gets the width of its widest shown text.
void AssembleWorksheet(PartWriter& out, const SheetData& sheet, std::size_t index, bool selected,
                       const WorkbookLook& look, SharedStrings& strings, Styles& styles, SaveMeter& meter);

// What a header row's autofilter covers: from row 1 to the last used row, over the used columns.
CellBounds HeaderFilterArea(const SheetData& sheet);

}  // namespace zavotrel::spreadsheet
