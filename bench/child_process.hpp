#pragma once
#include <string>
#include <vector>

namespace zavotrel::bench {

// One run of a program in a child process of its own, so that its peak memory is its own.
struct ChildRun {
  bool started = false;
  int exitCode = -1;       // -1 when the child died of a signal or never started
  double wallSeconds = 0;  // from fork to reaping, process start-up included
  double cpuSeconds = 0;   // user + system
  long peakRssKb = 0;      // ru_maxrss of the child as wait4 reports it
  std::string output;      // standard output and standard error, interleaved

  bool Succeeded() const { return started && exitCode == 0; }
};

// Runs argv[0] (a path) with the arguments and waits for it.
ChildRun RunChild(const std::vector<std::string>& argv);

// The value of a "key=value" line in a child's output: as text (empty when missing) or as a
// number (0 when missing).
std::string OutputText(const std::string& output, const std::string& key);
double OutputValue(const std::string& output, const std::string& key);

}  // namespace zavotrel::bench
