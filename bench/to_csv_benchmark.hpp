#pragma once
#include "benchmarks.hpp"

namespace zavotrel::bench {

// zavotrel-cli --mode to-csv on a workbook of 100,000 mixed rows against LibreOffice's and
// ssconvert's conversion to CSV, and its peak memory at 1,000,000 rows against 100,000.
BenchResult CliToCsvFigures(BenchContext& context);

}  // namespace zavotrel::bench
