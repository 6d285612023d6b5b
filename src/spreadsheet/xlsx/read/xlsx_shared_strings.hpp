#pragma once
#include <memory>
#include <string>

#include "spreadsheet/model/text_store.hpp"
#include "spreadsheet/xlsx/read/xlsx_read_options.hpp"
#include "spreadsheet/xlsx/read/zip_package_reader.hpp"

namespace zavotrel::spreadsheet {

// Reads the shared-string table, one text per item in order. Limited by count, total bytes and
// the length of one cell's text.
std::unique_ptr<TextStore> ReadSharedStrings(ZipPackageReader& package, const std::string& part,
                                             const XlsxReadOptions& options);

}  // namespace zavotrel::spreadsheet
