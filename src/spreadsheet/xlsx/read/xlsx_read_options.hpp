#pragma once
#include <cstdint>
#include <string>

#include "spreadsheet/model/sheet_data.hpp"
#include "spreadsheet/xlsx/read/xlsx_read_limits.hpp"

namespace zavotrel::spreadsheet {

// Parts smaller than this are read and parsed on one thread: handing them over costs more.
inline constexpr uint64_t kScanAheadFromBytes = uint64_t{4} << 20;

// How ReadXlsxWorkbook parses the large parts (worksheets, shared strings). The fast scanner
// hands anything unusual to expat anyway; reading with expat alone lets tests and the fuzzer
// check that both give the same workbook.
struct XlsxReadOptions {
  bool fastScanner = true;
  // Off only for the fuzzer, whose changes to packed XML would otherwise all end as CRC errors.
  bool verifyChecksums = true;
  // Hands the XML parsers at most this many bytes at a time (0: their usual chunks), so that
  // the fuzzer's small inputs still cross chunk boundaries.
  std::size_t readChunkBytes = 0;
  // Large parts are read and scanned on another thread when this thread's conversion may use
  // another core; tests lower it to take that way on small parts.
  uint64_t scanAheadFromBytes = kScanAheadFromBytes;
  // The cells a workbook may hold whatever its size (see xlsx_read_limits.hpp); tests lower it to
  // show the budget on small files.
  uint64_t cellBudgetFloor = kCellBudgetFloor;
  // A workbook this program wrote into its own private folder (one-to-many's intermediate): what
  // it wrote it reads back, however large, so the limits on sizes that guard against hostile
  // packages are off. Checks of form stay.
  bool ownWorkbook = false;
  // The name messages give the workbook, when not its path: the file the user knows it by.
  std::string nameForMessages;
};

WorkbookData ReadXlsxWorkbook(const std::string& path, const XlsxReadOptions& options);
class WorkbookRowListener;
void StreamXlsxWorkbook(const std::string& path, const XlsxReadOptions& options, WorkbookRowListener& listener);

}  // namespace zavotrel::spreadsheet
