#pragma once
#include <memory>
#include <string>

#include "automation/text_store.hpp"
#include "automation/xlsx_read_options.hpp"
#include "automation/zip_package_reader.hpp"

namespace zavotrel::automation {

// Reads the shared-string table, one text per item in order. Limited by count, total bytes and
// the length of one cell's text.
std::unique_ptr<TextStore> ReadSharedStrings(ZipPackageReader& package, const std::string& part,
                                             const XlsxReadOptions& options);

}  // namespace zavotrel::automation
