#pragma once
#include "benchmarks.hpp"

namespace zavotrel::bench {

// zavotrel-cli converting 8 CSVs of 100,000 rows one-to-one with -j 2 against -j 1.
BenchResult CliJobsFigures(BenchContext& context);

}  // namespace zavotrel::bench
