#pragma once
#include <cstddef>

#include "spreadsheet/xlsx/write/part_writer.hpp"

namespace zavotrel::spreadsheet {

// Assembles [Content_Types].xml: the type of every part the package holds.
void AssembleContentTypes(PartWriter& out, std::size_t sheetCount, bool sharedStrings);

}  // namespace zavotrel::spreadsheet
