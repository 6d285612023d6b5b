#pragma once
#include <functional>
#include <string>
#include <vector>

#include "bench_context.hpp"
#include "figure_table.hpp"

namespace zavotrel::bench {

// What one benchmark found: its table lines and notes on where the time went.
struct BenchResult {
  std::vector<Figure> figures;
  std::vector<std::string> notes;
};

struct Benchmark {
  std::string name;  // for --only
  std::string what;
  bool large = false;  // skipped by --quick
  std::function<BenchResult(BenchContext&)> run;
};

// Every benchmark, in the order they run and print.
std::vector<Benchmark> AllBenchmarks();

}  // namespace zavotrel::bench
