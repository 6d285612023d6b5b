// zavotrel-bench: runs the benchmarks and prints every figure as a ratio against the reference
// measured in the same run, with PASS or FAIL against its target.
//
//   zavotrel-bench [--data DIR] [--work DIR] [--runs N] [--only NAME,…] [--quick] [--cli PATH] [--list]
//   zavotrel-bench --task convert IN.csv OUT.xlsx | --task readback IN.xlsx   (the measured work itself)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "bench_context.hpp"
#include "benchmarks.hpp"
#include "engine_tasks.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zavotrel::bench;

// Exit code 2 for any bad command line, distinct from 1 for a run that could not proceed.
int Usage() {
  std::fprintf(stderr,
               "usage: zavotrel-bench [--data DIR] [--work DIR] [--runs N] [--only NAME,...] [--quick] [--cli PATH] "
               "[--list]\n"
               "       zavotrel-bench --task convert IN.csv OUT.xlsx\n"
               "       zavotrel-bench --task readback IN.xlsx\n"
               "       zavotrel-bench --task flush IN.csv FOLDER COUNT\n");
  return 2;
}

// argv[1] is "--task" and argv[2] the task's name; each task needs its exact argument count,
// otherwise usage is printed.
int RunTask(int argc, char** argv) {
  const std::string task = argc > 2 ? argv[2] : "";
  if (task == "convert" && argc == 5) return RunConvertTask(argv[3], argv[4]);
  if (task == "readback" && argc == 4) return RunReadBackTask(argv[3]);
  if (task == "flush" && argc == 6) return RunFlushTask(argv[3], argv[4], std::atoi(argv[5]));
  return Usage();
}

// The machine is shared, so the load it had is part of the result.
std::string LoadAverage() {
  // Reads the first three fields of /proc/loadavg (1, 5 and 15 minute averages); if it cannot be
  // read the result is just two spaces.
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// Empty names are dropped, so "convert,,readback," gives {convert, readback}.
std::set<std::string> SplitNames(const std::string& list) {
  std::set<std::string> names;
  std::stringstream stream(list);
  for (std::string name; std::getline(stream, name, ',');)
    if (!name.empty()) names.insert(name);
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  // Task mode comes first, so a child started with --task skips option parsing and never builds a
  // context or creates folders.
  if (argc > 1 && std::string(argv[1]) == "--task") return RunTask(argc, argv);

  // The running binary's real path locates the generator and reference tools, and the default data
  // and work folders, next to it.
  const fs::path self = fs::canonical("/proc/self/exe");
  BenchOptions options;
  options.self = self.string();
  options.toolsDir = self.parent_path().string();
  options.dataDir = (self.parent_path() / "data").string();
  options.workDir = (self.parent_path() / "work").string();
  options.cli = ZAVOTREL_BENCH_CLI_PATH;
  std::set<std::string> only;
  bool quick = false;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but comes last falls through to the final else and prints
    // usage.
    const bool hasValue = i + 1 < argc;
    if (arg == "--data" && hasValue) {
      options.dataDir = argv[++i];
    } else if (arg == "--work" && hasValue) {
      options.workDir = argv[++i];
    } else if (arg == "--runs" && hasValue) {
      // atoi gives 0 for non-numeric text, which the check below rejects along with negative
      // counts.
      options.runs = std::atoi(argv[++i]);
      if (options.runs < 1) return Usage();
    } else if (arg == "--only" && hasValue) {
      only = SplitNames(argv[++i]);
    } else if (arg == "--cli" && hasValue) {
      options.cli = argv[++i];
    } else if (arg == "--quick") {
      quick = true;
    } else if (arg == "--list") {
      list = true;
    } else {
      return Usage();
    }
  }

  const auto benchmarks = AllBenchmarks();
  if (list) {
    for (const auto& b : benchmarks) std::printf("%-16s %s\n", b.name.c_str(), b.what.c_str());
    return 0;
  }

  std::vector<Figure> figures;
  std::vector<std::string> notes;
  bool errors = false;
  try {
    // Built inside the try so a failure to create the data or work folder ends the run with code
    // 1.
    BenchContext context(options);
    std::printf("Times: wall clock of a child process per run (start-up included), best of %d runs.\n"
                "Memory: peak resident set (ru_maxrss from wait4) of that child, the highest of the runs.\n"
                "Read back takes every cell's Text by walking each sheet's rows in the model and calling\n"
                "DisplayText per cell, as a fast caller would (not Cells(r, c).Text() per cell).\n"
                "Every ratio is ours / against, measured in this run; where two of our own runs are\n"
                "compared (decimal comma, workbook options, -j), it is the median of each round's own ratio,\n"
                "over 9, 9 and 5 rounds, beside the median times. Load average at start: %s\n\n",
                options.runs, LoadAverage().c_str());
    // Flushing makes the header appear before the progress lines on stderr and before any child
    // runs.
    std::fflush(stdout);
    for (const auto& benchmark : benchmarks) {
      // An --only list decides alone, overriding --quick; without it, --quick skips the benchmarks
      // marked large.
      if (!only.empty() ? !only.count(benchmark.name) : (quick && benchmark.large)) continue;
      std::fprintf(stderr, "running %s: %s\n", benchmark.name.c_str(), benchmark.what.c_str());
      BenchResult result;
      try {
        // An exception escaping a benchmark becomes a single failed figure for it, and the loop
        // goes on to the next benchmark.
        result = benchmark.run(context);
      } catch (const std::exception& e) {
        result.figures.push_back(Failed(benchmark.name, "setting up", e.what()));
      }
      // Any figure with an Error verdict makes the whole run exit with 1 at the end.
      for (const Figure& f : result.figures) errors |= f.verdict == Verdict::Error;
      figures.insert(figures.end(), result.figures.begin(), result.figures.end());
      notes.insert(notes.end(), result.notes.begin(), result.notes.end());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zavotrel-bench: %s\n", e.what());
    return 1;
  }

  PrintTable(figures);
  if (!notes.empty()) {
    std::printf("\nWhere the time goes:\n");
    for (const auto& note : notes) std::printf("  %s\n", note.c_str());
  }
  int passed = 0;
  int targets = 0;
  for (const Figure& f : figures) {
    // Only Pass and Fail count as targets; figures with any other verdict are left out of both
    // counts.
    targets += f.verdict == Verdict::Pass || f.verdict == Verdict::Fail;
    passed += f.verdict == Verdict::Pass;
  }
  std::printf("\n%d of %d targets met.\n", passed, targets);
  // Missed targets are findings, not failures of the run; only a benchmark that could not run fails it.
  return errors ? 1 : 0;
}
