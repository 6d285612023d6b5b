#pragma once
#include "spreadsheet/model/sheet_data.hpp"
#include "spreadsheet/xlsx/write/part_writer.hpp"

namespace zavotrel::spreadsheet {

// Assembles docProps/app.xml: the program and the sheet names.
void AssembleAppProperties(PartWriter& out, const WorkbookData& workbook);
// Assembles docProps/core.xml: created and modified, both now.
void AssembleCoreProperties(PartWriter& out);

}  // namespace zavotrel::spreadsheet
