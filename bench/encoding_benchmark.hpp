#pragma once
#include "benchmarks.hpp"

namespace zavotrel::bench {

// Deciding the code page of a 10 MB Windows-1250 CSV, against 5 ms per file: detection reads a
// bounded start of the file, so its cost does not grow with the file.
BenchResult CodePageDetectionFigures(BenchContext& context);

}  // namespace zavotrel::bench
