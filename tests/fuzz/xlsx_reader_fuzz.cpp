// Any input gives a workbook or an SpreadsheetError; never a crash, a hang or another exception.
// Each input is also read with checksums off, once with the fast scanner and once with expat
// alone, so that the fuzzer's changes to packed XML reach the parsers, and the two readings
// must give the same workbook. Those two readings hand the parsers a few bytes at a time (how
// many follows from the input's size), so that small inputs cross chunk boundaries too. The fast
// scanner reads once on the parser's thread and once ahead of it on another.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz_input_file.hpp"
#include "spreadsheet/model/core_budget.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/xlsx/read/xlsx_read_options.hpp"
#include "spreadsheet/xlsx/read/xlsx_reader.hpp"

namespace {

using zavotrel::spreadsheet::SpreadsheetError;
using zavotrel::spreadsheet::Cell;
using zavotrel::spreadsheet::CellType;
using zavotrel::spreadsheet::SheetData;
using zavotrel::spreadsheet::WorkbookData;
using zavotrel::spreadsheet::XlsxReadOptions;

struct Outcome {
  std::optional<WorkbookData> book;
  std::string error;
};

Outcome Read(const std::string& path, const XlsxReadOptions& options) {
  Outcome outcome;
  try {
    outcome.book = zavotrel::spreadsheet::ReadXlsxWorkbook(path, options);
  } catch (const SpreadsheetError& error) {
    outcome.error = error.what();
  }
  return outcome;
}

[[noreturn]] void Differ(const std::string& what) {
  std::fprintf(stderr, "fast scanner and expat disagree: %s\n", what.c_str());
  std::abort();
}

bool SameCell(const SheetData& a, const Cell& x, const SheetData& b, const Cell& y) {
  if (x.column != y.column || x.type != y.type || x.format != y.format) return false;
  if (x.type == CellType::Text) return a.TextOf(x) == b.TextOf(y);
  return std::memcmp(&x.number, &y.number, sizeof x.number) == 0;
}

void Compare(const Outcome& fast, const Outcome& expat) {
  if (fast.book.has_value() != expat.book.has_value()) Differ("one failed: " + fast.error + " | " + expat.error);
  if (!fast.book) {
    if (fast.error != expat.error) Differ("errors: " + fast.error + " | " + expat.error);
    return;
  }
  const WorkbookData& a = *fast.book;
  const WorkbookData& b = *expat.book;
  if (a.sheets.size() != b.sheets.size() || a.activeSheet != b.activeSheet) Differ("sheet lists");
  for (std::size_t s = 0; s < a.sheets.size(); ++s) {
    const SheetData& x = *a.sheets[s];
    const SheetData& y = *b.sheets[s];
    if (x.Name() != y.Name() || x.RowCount() != y.RowCount()) Differ("sheet " + x.Name());
    for (uint32_t r = 1; r <= x.RowCount(); ++r) {
      const auto rowA = x.Row(r);
      const auto rowB = y.Row(r);
      if (rowA.size() != rowB.size()) Differ("row " + std::to_string(r) + " of " + x.Name());
      for (std::size_t c = 0; c < rowA.size(); ++c)
        if (!SameCell(x, rowA[c], y, rowB[c])) Differ("a cell in row " + std::to_string(r) + " of " + x.Name());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& path = zavotrel::fuzz::WriteInputFile(data, size, ".xlsx");
  Read(path, XlsxReadOptions{});
  const std::size_t chunk = 1 + size % 61;
  const Outcome expat = Read(path, XlsxReadOptions{false, false, chunk});
  Compare(Read(path, XlsxReadOptions{true, false, chunk}), expat);
  XlsxReadOptions ahead{true, false, chunk};
  ahead.scanAheadFromBytes = 0;
  const zavotrel::spreadsheet::CoreBudget cores(2);
  Compare(Read(path, ahead), expat);
  return 0;
}
