#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/run_record.hpp"
#include "host/error_trap.hpp"
#include "host/host.hpp"

namespace zavotrel::conversion {

// A sheet name as part of a file name: "/" and control characters (NUL among them) become "_",
// "." and ".." become "_", and the name is cut to whole characters within 200 bytes, so that it
// can never leave the output folder nor make a name too long.
std::string SheetNameForFile(std::string_view sheetName);

// The way back: the worksheets of workbook `input` as CSV files in the host's output folder, each
// row written as it is read. One file "book.csv" for a workbook of one sheet, for the sheet the
// options pick, or for every sheet joined one after another; else "book-Sheet.csv" per sheet.
// Names taken earlier in the run become "name (2)" …; each file replaces an older one only once
// it is complete. Throws std::runtime_error for an input that is no workbook, a sheet not found,
// a cell the encoding cannot hold (naming sheet and cell) and a failed write; host::RunStopped
// when the host's Yield stops the run, with no file half written.
void WorkbookToCsv(host::Host& host, const std::string& input, RunRecord& record);

// WorkbookToCsvListEntry's statement count.
inline constexpr int kWorkbookToCsvStatements = 6;
// One turn of the to-CSV loop for list entry `index`: hourglass, progress value and caption,
// yield, then WorkbookToCsv under `trap`.
void WorkbookToCsvListEntry(host::Host& host, host::Trap& trap, int32_t index, int firstStatement, RunRecord& record);

}  // namespace zavotrel::conversion
