#pragma once
#include <cstddef>

#include "spreadsheet/model/sheet_data.hpp"
#include "spreadsheet/xlsx/write/part_writer.hpp"

namespace zavotrel::spreadsheet {

// Assembles xl/workbook.xml: the window and the sheets in order.
void AssembleWorkbook(PartWriter& out, const WorkbookData& workbook, std::size_t activeSheet);

}  // namespace zavotrel::spreadsheet
