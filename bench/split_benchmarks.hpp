#pragma once
#include "benchmarks.hpp"

namespace zavotrel::bench {

// One CSV converted and cut into many workbooks by zavotrel-cli (one-to-many with --split),
// against the reference writing the same pieces: pieces per second by every row of a
// 20,000 × 10 CSV and by each cell of a 200 × 50 one, and peak memory at 2,000 and 20,000
// pieces. Pending while the command line is not built.
BenchResult SplitFigures(BenchContext& context);

}  // namespace zavotrel::bench
