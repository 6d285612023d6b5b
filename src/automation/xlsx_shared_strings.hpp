#pragma once
#include <string>

#include "automation/text_store.hpp"
#include "automation/zip_package_reader.hpp"

namespace zavotrel::automation {

// Reads the shared-string table into `table`, one text per item in order. Limited by count,
// total bytes and the length of one cell's text.
void ReadSharedStrings(ZipPackageReader& package, const std::string& part, TextStore& table);

}  // namespace zavotrel::automation
