#pragma once
#include <string>

#include "automation/sheet_data.hpp"

namespace zavotrel::automation {

// How ReadXlsxWorkbook parses the large parts (worksheets, shared strings). The fast scanner
// hands anything unusual to expat anyway; reading with expat alone lets tests and the fuzzer
// check that both give the same workbook.
struct XlsxReadOptions {
  bool fastScanner = true;
  // Off only for the fuzzer, whose changes to packed XML would otherwise all end as CRC errors.
  bool verifyChecksums = true;
};

WorkbookData ReadXlsxWorkbook(const std::string& path, const XlsxReadOptions& options);

}  // namespace zavotrel::automation
