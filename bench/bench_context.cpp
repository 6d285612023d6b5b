#include "bench_context.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace zavotrel::bench {

namespace fs = std::filesystem;

BenchContext::BenchContext(BenchOptions options) : options_(std::move(options)) {
  fs::create_directories(options_.dataDir);
  fs::create_directories(options_.workDir);
}

bool BenchContext::HaveCli() const { return !options_.cli.empty() && access(options_.cli.c_str(), X_OK) == 0; }

std::string BenchContext::MixedCsv(uint64_t rows, uint32_t columns, uint64_t seed) {
  const std::string path = options_.dataDir + "/mixed_" + std::to_string(rows) + "x" + std::to_string(columns) +
                           "_seed" + std::to_string(seed) + ".csv";
  if (generated_.count(path)) return path;
  // Written anew in every run, so a changed generator never leaves stale inputs behind.
  const ChildRun run = RunChild({options_.toolsDir + "/zavotrel-bench-gen", std::to_string(rows), path,
                                 std::to_string(seed), "--columns", std::to_string(columns)});
  if (!run.Succeeded()) throw std::runtime_error("generating " + path + " failed: " + run.output);
  generated_[path] = path;
  return path;
}

Measurement BenchContext::Measure(const std::vector<std::string>& argv, int runs,
                                  const std::function<void()>& beforeEach) {
  Measurement best;
  const int count = runs > 0 ? runs : options_.runs;
  for (int i = 0; i < count; ++i) {
    if (beforeEach) beforeEach();
    ChildRun run = RunChild(argv);
    if (!run.Succeeded()) {
      Measurement failed;
      std::string message = run.output.empty() ? "exit code " + std::to_string(run.exitCode) : run.output;
      while (!message.empty() && message.back() == '\n') message.pop_back();
      failed.error = fs::path(argv.front()).filename().string() + ": " + message;
      return failed;
    }
    best.peakRssKb = std::max(best.peakRssKb, run.peakRssKb);
    if (!best.ok || run.wallSeconds < best.wallSeconds) {
      best.ok = true;
      best.wallSeconds = run.wallSeconds;
      best.cpuSeconds = run.cpuSeconds;
      best.output = std::move(run.output);
    }
  }
  return best;
}

const Measurement& BenchContext::MeasureOnce(const std::string& key, const std::function<Measurement()>& measure) {
  auto it = measured_.find(key);
  if (it == measured_.end()) it = measured_.emplace(key, measure()).first;
  return it->second;
}

double FileBytes(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : static_cast<double>(size);
}

void RemoveFile(const std::string& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

void ResetFolder(const std::string& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
  fs::create_directories(path);
}

}  // namespace zavotrel::bench
