/*
 * Measures zavotrel-cli's --split against the reference tool cutting the same CSV, the two taking
 * turns through MeasureTogether. Each pair of measurements becomes three figures: a check that the
 * piece counts match, a pieces-per-second ratio that must reach 10, and the peak memory reported.
 * A further cli-only run cuts the same 20,000-row CSV every ten rows, and the per-row run's peak
 * memory must stay within 10 % of that run's. Without the command line, every figure comes back
 * pending.
 */
#include "split_benchmarks.hpp"

#include <filesystem>

namespace zavotrel::bench {
namespace {

namespace fs = std::filesystem;

// The row count of the per-row CSV, each row of which becomes one piece.
constexpr uint64_t kRowPieces = 20000;
// Memory flat: the same CSV cut into ten times fewer pieces must not need less memory.
constexpr double kFlatMemoryLimit = 1.10;

// Counts only .xlsx entries. A missing or unreadable folder gives 0, because the error_code form
// leaves the iteration empty instead of throwing.
std::size_t XlsxFilesIn(const std::string& folder) {
  std::size_t count = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) count += entry.path().extension() == ".xlsx";
  return count;
}

// Truncates toward zero, so 19999.7 becomes "19999".
std::string Count(double n) { return std::to_string(static_cast<long long>(n)); }
std::string PerSecond(double n) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f/s", n);
  return text;
}

std::vector<std::string> CliSplit(const BenchContext& context, const std::string& split, const std::string& csv,
                                  const std::string& folder) {
  return {context.Options().cli, "--output", folder, "--split", split, "--quiet", "--yes", csv};
}

struct PieceRates {
  Measurement cli;
  Measurement reference;
  std::size_t cliPieces = 0;
  std::size_t referencePieces = 0;
};

// The command line and the reference cutting the same CSV, in turns.
PieceRates MeasurePieces(BenchContext& context, const std::string& label, const std::string& split,
                         const std::string& referenceKind, const std::string& csv) {
  // Each job carries a callback that empties its own output folder. The piece counts are read from
  // these folders after measuring.
  const std::string ours = context.WorkPath("split_" + label + "_cli");
  const std::string theirs = context.WorkPath("split_" + label + "_reference");
  const auto measured = context.MeasureTogether({
      {CliSplit(context, split, csv, ours), [ours] { ResetFolder(ours); }},
      {{context.Options().toolsDir + "/zavotrel-bench-reference", "--pieces", referenceKind, csv, theirs},
       [theirs] { ResetFolder(theirs); }},
  });
  return {measured[0], measured[1], XlsxFilesIn(ours), XlsxFilesIn(theirs)};
}

// Only the first failure is reported, and the cli's failure comes first. The rate is pieces per
// wall second: 20,000 pieces in 4 s is 5,000/s, and against a reference at 400/s that gives a
// ratio of 12.5, which meets the bound of 10. The ratio becomes -1 when the reference rate is 0.
void AddRateFigures(BenchResult& result, const std::string& name, const PieceRates& rates) {
  if (!rates.cli.ok) {
    result.figures.push_back(Failed(name, "zavotrel-cli split", rates.cli.error));
    return;
  }
  if (!rates.reference.ok) {
    result.figures.push_back(Failed(name, "reference pieces", rates.reference.error));
    return;
  }
  const double ours = rates.cliPieces / rates.cli.wallSeconds;
  const double theirs = rates.referencePieces / rates.reference.wallSeconds;
  result.figures.push_back(Check(name, "pieces written vs reference", rates.cliPieces == rates.referencePieces,
                                 Count(rates.cliPieces), Count(rates.referencePieces)));
  result.figures.push_back(AtLeast(name, "pieces per second vs reference", PerSecond(ours), PerSecond(theirs),
                                   theirs > 0 ? ours / theirs : -1, 10.0));
  result.figures.push_back(Reported(name, "peak memory vs reference", Mebibytes(rates.cli.PeakBytes()),
                                    Mebibytes(rates.reference.PeakBytes()),
                                    rates.cli.PeakBytes() / rates.reference.PeakBytes()));
  result.notes.push_back(name + ": zavotrel-cli " + Seconds(rates.cli.wallSeconds) + " (CPU " +
                         Seconds(rates.cli.cpuSeconds) + ") for " + Count(rates.cliPieces) +
                         " pieces, converting the CSV included; reference " + Seconds(rates.reference.wallSeconds) +
                         " (CPU " + Seconds(rates.reference.cpuSeconds) + ")");
}

}  // namespace

// The per-row CSV and its measurement are kept, because the memory figure reuses both.
BenchResult SplitFigures(BenchContext& context) {
  const std::string rowsName = "split by row 20,000 x 10";
  const std::string cellsName = "split by cell 200 x 50";
  const std::string memoryName = "split memory";
  if (!context.HaveCli())
    return {{Pending(rowsName, "pieces per second vs reference", ">= 10.00"),
             Pending(cellsName, "pieces per second vs reference", ">= 10.00"),
             Pending(memoryName, "peak memory 20,000 vs 2,000 pieces", "<= 1.10")},
            {}};

  BenchResult result;
  const std::string rowsCsv = context.MixedCsv(kRowPieces, 10);
  const PieceRates rows = MeasurePieces(context, "rows", "rows=1", "rows", rowsCsv);
  AddRateFigures(result, rowsName, rows);
  // Splitting by cells yields one piece per non-empty cell of the 200 × 50 CSV.
  AddRateFigures(result, cellsName, MeasurePieces(context, "cells", "cells", "cells", context.MixedCsv(200, 50)));

  // The same CSV cut into 2,000 pieces of ten rows: only the number of pieces differs.
  const std::string fewer = context.WorkPath("split_rows10_cli");
  const Measurement tenRows = context.Measure(CliSplit(context, "rows=10", rowsCsv, fewer), 0,
                                              [fewer] { ResetFolder(fewer); });
  // Adds one Failed figure: the ten-row run's error when that run failed, otherwise the per-row
  // run's error.
  if (!tenRows.ok || !rows.cli.ok) {
    result.figures.push_back(Failed(memoryName, "zavotrel-cli split", tenRows.ok ? rows.cli.error : tenRows.error));
    return result;
  }
  const std::size_t fewerPieces = XlsxFilesIn(fewer);
  // The ratio is the per-row peak over the ten-row peak. For example, 110 MiB against 100 MiB
  // gives 1.10, which is just within kFlatMemoryLimit.
  result.figures.push_back(AtMost(memoryName,
                                  "peak memory " + Count(rows.cliPieces) + " vs " + Count(fewerPieces) + " pieces",
                                  Mebibytes(rows.cli.PeakBytes()), Mebibytes(tenRows.PeakBytes()),
                                  rows.cli.PeakBytes() / tenRows.PeakBytes(), kFlatMemoryLimit));
  result.notes.push_back(memoryName + ": the 20,000-row CSV cut by every row (" + Count(rows.cliPieces) +
                         " pieces) and by every 10 rows (" + Count(fewerPieces) + " pieces), " +
                         Seconds(rows.cli.wallSeconds) + " and " + Seconds(tenRows.wallSeconds));
  return result;
}

}  // namespace zavotrel::bench
