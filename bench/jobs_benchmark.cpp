/*
 * Runs the command-line tool on eight generated 100,000-row CSVs with one job and with two, each
 * run writing into its own folder. Both command lines go to MeasureTogether for the same number of
 * rounds, and the result is the median of the per-round speed-ups, checked against 1.7. Peak
 * memory of the two runs is reported as a ratio with no target.
 */
#include "jobs_benchmark.hpp"

namespace zavotrel::bench {
namespace {

// The speed-up is the median of the rounds' own: a second-long run on a shared machine moves by
// more than the margin the target leaves.
constexpr int kRounds = 5;

}  // namespace

BenchResult CliJobsFigures(BenchContext& context) {
  const std::string name = "cli -j 2, 8 x 100k";
  const std::string figure = "speed-up of -j 2 over -j 1";
  // Without the tool the figure is shown as pending with its target.
  if (!context.HaveCli()) return {{Pending(name, figure, ">= 1.7")}, {}};
  const std::vector<std::string> inputs = context.MixedCsvs(8, 100000);
  auto argv = [&](const std::string& jobs, const std::string& folder) {
    std::vector<std::string> args{context.Options().cli, "--output", folder, "--quiet", "--jobs", jobs};
    args.insert(args.end(), inputs.begin(), inputs.end());
    return args;
  };
  const std::string one = context.WorkPath("cli_jobs_1");
  const std::string two = context.WorkPath("cli_jobs_2");
  // Each command line is paired with a callback that resets its output folder.
  const auto measured = context.MeasureTogether({{argv("1", one), [one] { ResetFolder(one); }},
                                                 {argv("2", two), [two] { ResetFolder(two); }}},
                                                context.RoundsAtLeast(kRounds));
  const Measurement& serial = measured[0];
  const Measurement& parallel = measured[1];
  if (!serial.ok) return {{Failed(name, "-j 1", serial.error)}, {}};
  if (!parallel.ok) return {{Failed(name, "-j 2", parallel.error)}, {}};
  // A successful exit that left no workbook in the folder still counts as a failure.
  if (XlsxBytesIn(two) == 0) return {{Failed(name, figure, "-j 2 wrote no workbook")}, {}};
  // Serial over parallel per round: 10 s against 5.5 s is a speed-up of 1.82, which passes.
  return {{AtLeast(name, figure, Seconds(MedianWall(parallel)), Seconds(MedianWall(serial)),
                   MedianRoundRatio(serial, parallel), 1.7),
           Reported(name, "peak memory of -j 2 vs -j 1", Mebibytes(parallel.PeakBytes()), Mebibytes(serial.PeakBytes()),
                    parallel.PeakBytes() / serial.PeakBytes())},
          {}};
}

}  // namespace zavotrel::bench
