/*
 * Holds two cli benchmarks. The first times each workbook option against the plain conversion of
 * the same 100,000-row CSV, using medians over at least nine rounds. The second times many-to-one
 * with a sheet per file on 20 CSVs against the reference converting the joined text, where the
 * ratio of wall seconds must be at most 0.25.
 */
#include "workbook_options_benchmark.hpp"

#include "bench_context.hpp"
#include "figure_table.hpp"

namespace zavotrel::bench {
namespace {

constexpr uint64_t kRows = 100000;
constexpr double kOptionBudget = 1.10;  // an option costs at most 10 % over the plain conversion
// A tenth of a 0.2-second run is within what a shared machine's noise moves one run: each ratio
// is the median of the rounds' own, over more rounds than usual.
constexpr int kOptionRounds = 9;

// The option flags go between the fixed flags and the input, and the input always comes last.
std::vector<std::string> CliCommand(const BenchContext& context, std::vector<std::string> options,
                                    const std::string& input, const std::string& folder) {
  std::vector<std::string> argv{context.Options().cli, "--output", folder, "--quiet", "--yes"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(input);
  return argv;
}

}  // namespace

BenchResult CliWorkbookOptionsFigures(BenchContext& context) {
  const std::string name = "cli workbook options 100k";
  struct Option {
    const char* figure;
    std::vector<std::string> flags;
  };
  const Option options[] = {
      {"--header vs plain", {"--header"}},
      {"--fit-widths vs plain", {"--fit-widths"}},
      {"--text-columns A,C:E vs plain", {"--text-columns", "A,C:E"}},
  };
  // Only the first option's figure is given as pending.
  if (!context.HaveCli()) return {{Pending(name, options[0].figure, "<= 1.10")}, {}};
  const std::string csv = context.MixedCsv(kRows);
  const std::string plainFolder = context.WorkPath("cli_option_0");
  // Built once and paired with each option, so the plain runs are measured anew against every
  // option.
  const BenchContext::Job plain{CliCommand(context, {}, csv, plainFolder), [plainFolder] { ResetFolder(plainFolder); }};
  BenchResult result;
  for (std::size_t i = 0; i < std::size(options); ++i) {
    // Each option against plain runs of its own, each round one of each, one right after the other.
    const std::string folder = context.WorkPath("cli_option_" + std::to_string(i + 1));
    const auto measured = context.MeasureTogether(
        {plain, {CliCommand(context, options[i].flags, csv, folder), [folder] { ResetFolder(folder); }}},
        context.RoundsAtLeast(kOptionRounds));
    // A plain failure returns at once and drops figures already added for earlier options; an
    // option's own failure only adds a Failed figure.
    if (!measured[0].ok) return {{Failed(name, "plain conversion", measured[0].error)}, {}};
    const Measurement& run = measured[1];
    if (!run.ok) {
      result.figures.push_back(Failed(name, options[i].figure, run.error));
      continue;
    }
    // For example, a median of 0.21 s against 0.20 s gives about 1.05, within kOptionBudget.
    result.figures.push_back(AtMost(name, options[i].figure, Seconds(MedianWall(run)), Seconds(MedianWall(measured[0])),
                                    MedianRoundRatio(run, measured[0]), kOptionBudget));
  }
  return result;
}

BenchResult CliSheetPerFileFigures(BenchContext& context) {
  const std::string name = "cli sheet per file 20 x 10k";
  const std::string figure = "zavotrel-cli vs reference on the joined text";
  if (!context.HaveCli()) return {{Pending(name, figure, "<= 0.25")}, {}};
  const std::vector<std::string> inputs = context.MixedCsvs(20, 10000);
  const std::string folder = context.WorkPath("cli_sheet_per_file");
  std::vector<std::string> argv{context.Options().cli, "--output", folder, "--mode", "many-to-one", "--sheet-per-file",
                                "--quiet", "--yes"};
  argv.insert(argv.end(), inputs.begin(), inputs.end());
  const std::string joined = context.JoinedMixedCsv(20, 10000);
  const std::string referenceOut = context.WorkPath("reference_joined.xlsx");
  const auto measured = context.MeasureTogether({{argv, [folder] { ResetFolder(folder); }},
                                                 {{context.Options().toolsDir + "/zavotrel-bench-reference", joined, referenceOut}, [referenceOut] { RemoveFile(referenceOut); }}});
  if (!measured[0].ok) return {{Failed(name, figure, measured[0].error)}, {}};
  if (!measured[1].ok) return {{Failed(name, "reference conversion", measured[1].error)}, {}};
  // For example, 0.5 s against 2.5 s gives 0.2, which passes the bound of 0.25.
  return {{AtMost(name, figure, Seconds(measured[0].wallSeconds), Seconds(measured[1].wallSeconds),
                  measured[0].wallSeconds / measured[1].wallSeconds, 0.25)},
          {}};
}

}  // namespace zavotrel::bench
