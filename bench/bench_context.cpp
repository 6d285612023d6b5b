/*
 * Keeps what the harness shares across benchmarks: its options, the inputs made so far and cached
 * sets of measurements. Each input builder derives a file path from its parameters and records it
 * in generated_, so a second request in the same run returns the path without making the file
 * again. The mixed and decimal-comma files come from the generator tool run as a child process,
 * while the one-digit and joined files are written here. MeasureTogether runs every job's child
 * process round by round, interleaving the jobs, and folds the rounds into one Measurement per
 * job; Measure and MeasureOnce build on it. The free helpers at the end call std::filesystem with
 * error codes, so a missing file or folder yields 0 or is ignored rather than throwing.
 */
#include "bench_context.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace zavotrel::bench {

namespace fs = std::filesystem;

// create_directories throws on failure, so a context is never built without both folders; main
// constructs it inside its try block and exits with 1 on that error.
BenchContext::BenchContext(BenchOptions options) : options_(std::move(options)) {
  fs::create_directories(options_.dataDir);
  fs::create_directories(options_.workDir);
}

// The path must be non-empty and executable by this process (access with X_OK); callers treat
// false as "the command line is not built yet".
bool BenchContext::HaveCli() const { return !options_.cli.empty() && access(options_.cli.c_str(), X_OK) == 0; }

std::string BenchContext::MixedCsv(uint64_t rows, uint32_t columns, uint64_t seed) {
  // The path encodes rows, columns and seed, e.g. 100000 rows, 10 columns, seed 1 gives
  // mixed_100000x10_seed1.csv, so each distinct shape gets its own cached file.
  const std::string path = options_.dataDir + "/mixed_" + std::to_string(rows) + "x" + std::to_string(columns) +
                           "_seed" + std::to_string(seed) + ".csv";
  // generated_ is used only as a set of paths made in this run; key and value are the same string.
  if (generated_.count(path)) return path;
  // Written anew in every run, so a changed generator never leaves stale inputs behind.
  const ChildRun run = RunChild({options_.toolsDir + "/zavotrel-bench-gen", std::to_string(rows), path,
                                 std::to_string(seed), "--columns", std::to_string(columns)});
  // The generator's captured output goes into the exception, which main or the benchmark's own
  // catch turns into a failed figure.
  if (!run.Succeeded()) throw std::runtime_error("generating " + path + " failed: " + run.output);
  generated_[path] = path;
  return path;
}

std::vector<std::string> BenchContext::MixedCsvs(uint64_t files, uint64_t rows) {
  std::vector<std::string> inputs;
  // Seeds run from 1 to files with 10 columns each, so files=3 yields the seed1, seed2 and seed3
  // files.
  for (uint64_t seed = 1; seed <= files; ++seed) inputs.push_back(MixedCsv(rows, 10, seed));
  return inputs;
}

std::string BenchContext::JoinedMixedCsv(uint64_t files, uint64_t rows) {
  const std::string path = WorkPath("joined_" + std::to_string(files) + "x" + std::to_string(rows) + ".csv");
  if (generated_.count(path)) return path;
  {
    // The inner block closes the stream before the path is recorded, so the joined file is
    // complete when returned.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Each input's bytes are copied unchanged, one after another, in seed order.
    for (const auto& input : MixedCsvs(files, rows)) out << std::ifstream(input, std::ios::binary).rdbuf();
    if (!out) throw std::runtime_error("writing " + path + " failed");
  }
  generated_[path] = path;
  return path;
}

std::string BenchContext::DecimalCommaCsv(uint64_t rows) {
  // Always seed 1, so it holds the same values as MixedCsv(rows) with default arguments, only
  // written differently.
  const std::string path = options_.dataDir + "/mixed_" + std::to_string(rows) + "_decimal_comma.csv";
  if (generated_.count(path)) return path;
  const ChildRun run = RunChild({options_.toolsDir + "/zavotrel-bench-gen", std::to_string(rows), path, "1", "--decimal-comma"});
  if (!run.Succeeded()) throw std::runtime_error("generating " + path + " failed: " + run.output);
  generated_[path] = path;
  return path;
}

std::string BenchContext::OneDigitCsv(uint64_t rows, uint32_t columns) {
  const std::string path = options_.dataDir + "/digits_" + std::to_string(rows) + "x" + std::to_string(columns) + ".csv";
  if (generated_.count(path)) return path;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string line;
  for (uint64_t r = 0; r < rows; ++r) {
    line.clear();
    for (uint32_t c = 0; c < columns; ++c) {
      // Digits cycle 1 to 9 by row plus column: row 0 of 3 columns is "1,2,3", row 8 is "9,1,2"
      // because (8+1)%9 is 0.
      line += static_cast<char>('1' + (r + c) % 9);
      // A comma separates columns and the last column ends the line instead.
      line += c + 1 < columns ? ',' : '\n';
    }
    out << line;
  }
  // Flushing before the check makes a failed write show up here and not at destruction.
  if (!out.flush()) throw std::runtime_error("writing " + path + " failed");
  generated_[path] = path;
  return path;
}

std::vector<Measurement> BenchContext::MeasureTogether(const std::vector<Job>& jobs, int runs) {
  // One Measurement per job, in the jobs' order, which callers index by position.
  std::vector<Measurement> best(jobs.size());
  std::vector<bool> failed(jobs.size(), false);
  // runs of 0 or less falls back to the run-wide count from the options.
  const int rounds = runs > 0 ? runs : options_.runs;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      // A job that failed once is skipped in every later round; the others go on.
      if (failed[j]) continue;
      ChildRun run;
      try {
        // beforeEach runs right before its own job in each round, so removing an output file here
        // leaves only this round's file afterwards.
        if (jobs[j].beforeEach) jobs[j].beforeEach();
        run = RunChild(jobs[j].argv);
      } catch (const std::exception& e) {
        // A throw from beforeEach or RunChild is caught and its text put in run.output, which the
        // failure branch below uses as the message.
        run.output = e.what();
      }
      if (!run.Succeeded()) {
        // With no output the exit code stands in, e.g. "exit code 3"; trailing newlines are
        // trimmed so the message fits one line.
        std::string message = run.output.empty() ? "exit code " + std::to_string(run.exitCode) : run.output;
        while (!message.empty() && message.back() == '\n') message.pop_back();
        // Resetting drops any rounds that had succeeded before, so a failed job always reports ok
        // false with only its error.
        best[j] = Measurement{};
        // The error is prefixed with the program's file name, e.g. "zavotrel-bench-reference: …".
        best[j].error = fs::path(jobs[j].argv.front()).filename().string() + ": " + message;
        failed[j] = true;
        continue;
      }
      Measurement& m = best[j];
      // Peak memory is the highest over all successful rounds, independent of which round was
      // fastest.
      m.peakRssKb = std::max(m.peakRssKb, run.peakRssKb);
      m.wallEach.push_back(run.wallSeconds);
      // The first success or any faster round replaces wall, CPU time and output together, so they
      // always describe the same run.
      if (!m.ok || run.wallSeconds < m.wallSeconds) {
        m.ok = true;
        m.wallSeconds = run.wallSeconds;
        m.cpuSeconds = run.cpuSeconds;
        m.output = std::move(run.output);
      }
    }
  }
  return best;
}

namespace {

// Takes a copy because it sorts. Odd counts give the middle value ({3,1,2} gives 2), even counts
// the mean of the two middle ones ({4,1,3,2} gives 2.5); empty gives 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

// Rounds pair up by index and stop at the shorter list; a round whose b time is 0 is left out, so
// an empty result gives a median of 0.
double MedianRoundRatio(const Measurement& a, const Measurement& b) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < a.wallEach.size() && i < b.wallEach.size(); ++i)
    if (b.wallEach[i] > 0) ratios.push_back(a.wallEach[i] / b.wallEach[i]);
  return Median(std::move(ratios));
}

double MedianWall(const Measurement& m) { return Median(m.wallEach); }

Measurement BenchContext::Measure(const std::vector<std::string>& argv, int runs,
                                  const std::function<void()>& beforeEach) {
  // A single-job MeasureTogether, so a failure comes back as a Measurement with ok false, not as
  // an exception.
  return MeasureTogether({{argv, beforeEach}}, runs).front();
}

const std::vector<Measurement>& BenchContext::MeasureOnce(const std::string& key,
                                                          const std::function<std::vector<Measurement>()>& measure) {
  auto it = measured_.find(key);
  // measure runs only on the first request for a key. std::map keeps references to its elements
  // valid through later insertions, so the returned reference stays usable for the context's life,
  // even when measure itself calls MeasureOnce for another key.
  if (it == measured_.end()) it = measured_.emplace(key, measure()).first;
  return it->second;
}

double FileBytes(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  // Any error, a missing file included, reads as 0 bytes, which callers check for.
  return error ? 0 : static_cast<double>(size);
}

double XlsxBytesIn(const std::string& folder) {
  double total = 0;
  std::error_code error;
  // Not recursive: only .xlsx files directly in the folder count; a folder that cannot be opened
  // gives 0.
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".xlsx") total += FileBytes(entry.path().string());
  return total;
}

void RemoveFile(const std::string& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

void ResetFolder(const std::string& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
  // Errors from the removal are ignored, but create_directories without an error code throws if
  // the folder cannot be made.
  fs::create_directories(path);
}

}  // namespace zavotrel::bench
