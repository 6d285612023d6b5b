#pragma once
#include "benchmarks.hpp"

namespace zavotrel::bench {

// zavotrel-cli converting the 100,000-row file with each workbook option (header row, fitted
// widths, text columns) against the plain conversion, in turns.
BenchResult CliWorkbookOptionsFigures(BenchContext& context);

// zavotrel-cli joining 20 CSVs of 10,000 rows with a sheet per file, against the reference
// writing the joined text.
BenchResult CliSheetPerFileFigures(BenchContext& context);

}  // namespace zavotrel::bench
