#pragma once
#include <cstddef>

#include "spreadsheet/xlsx/write/part_writer.hpp"

namespace zavotrel::spreadsheet {

// Assembles _rels/.rels: the workbook and the document properties.
void AssemblePackageRelationships(PartWriter& out);
// Assembles xl/_rels/workbook.xml.rels: the sheets, then styles and shared strings.
void AssembleWorkbookRelationships(PartWriter& out, std::size_t sheetCount, bool sharedStrings);

}  // namespace zavotrel::spreadsheet
