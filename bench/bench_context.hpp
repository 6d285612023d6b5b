#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "child_process.hpp"

namespace zavotrel::bench {

struct BenchOptions {
  std::string dataDir;   // generated CSV files
  std::string workDir;   // outputs of the measured programs
  std::string toolsDir;  // where zavotrel-bench-gen and zavotrel-bench-reference are
  std::string self;      // this harness, started again with --task for engine work
  std::string cli;       // zavotrel-cli; may not exist yet
  int runs = 3;
};

// The best of several runs of one program: least wall time (and its CPU time and output), and
// the highest peak memory of all runs.
struct Measurement {
  bool ok = false;
  std::string error;  // what went wrong when !ok
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long peakRssKb = 0;
  std::string output;  // of the fastest run
  std::vector<double> wallEach;  // every run's wall time, one per round

  double PeakBytes() const { return peakRssKb * 1024.0; }
};

// The median over the rounds of a's time over b's in the same round. Two programs that differ by
// a few per cent are compared this way: runs next to each other share the machine's state,
// which on a shared machine moves from second to second by more than that.
double MedianRoundRatio(const Measurement& a, const Measurement& b);
// The median of a program's wall times over the rounds, shown beside such a ratio.
double MedianWall(const Measurement& m);

// What the benchmarks share: tool paths, generated inputs, and measurements that more than one
// benchmark compares with, each made once per harness run.
class BenchContext {
 public:
  explicit BenchContext(BenchOptions options);

  const BenchOptions& Options() const { return options_; }
  std::string WorkPath(const std::string& name) const { return options_.workDir + "/" + name; }
  bool HaveCli() const;

  // The mixed CSV of the given shape, generated on first use in this run.
  std::string MixedCsv(uint64_t rows, uint32_t columns = 10, uint64_t seed = 1);
  // The same values as a program set to a European locale writes them (1.234,56; 05.01.2020).
  std::string DecimalCommaCsv(uint64_t rows);
  // A CSV of one-digit numbers, rows by columns, written on first use in this run.
  std::string OneDigitCsv(uint64_t rows, uint32_t columns);
  // The mixed CSVs of `files` × `rows` (seeds 1 to `files`), and their text joined into one
  // file for the reference, whose work joining is not; both made on first use in this run.
  std::vector<std::string> MixedCsvs(uint64_t files, uint64_t rows);
  std::string JoinedMixedCsv(uint64_t files, uint64_t rows);

  // Rounds for a comparison that needs at least `rounds`, or the run's own count when more.
  int RoundsAtLeast(int rounds) const { return std::max(rounds, options_.runs); }

  // A program to measure, and what to do before each of its runs (remove the previous output, say).
  struct Job {
    std::vector<std::string> argv;
    std::function<void()> beforeEach;
  };
  // Runs the jobs in turn, `runs` rounds (Options().runs when 0), so that the programs compared
  // with each other share whatever load the machine has. A job that fails is not run again and
  // its measurement says why.
  std::vector<Measurement> MeasureTogether(const std::vector<Job>& jobs, int runs = 0);
  Measurement Measure(const std::vector<std::string>& argv, int runs = 0, const std::function<void()>& beforeEach = {});
  // Measurements made once per key and reused by every benchmark that compares with them.
  const std::vector<Measurement>& MeasureOnce(const std::string& key,
                                              const std::function<std::vector<Measurement>()>& measure);

 private:
  BenchOptions options_;
  std::map<std::string, std::string> generated_;
  std::map<std::string, std::vector<Measurement>> measured_;
};

// File helpers the benchmarks use.
double FileBytes(const std::string& path);  // 0 when missing
double XlsxBytesIn(const std::string& folder);  // of the .xlsx files directly in it
void RemoveFile(const std::string& path);
// Removes a folder with everything in it and makes it again, empty.
void ResetFolder(const std::string& path);

}  // namespace zavotrel::bench
