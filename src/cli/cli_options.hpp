#pragma once
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "cli/split_choice.hpp"
#include "host/host.hpp"
#include "spreadsheet/csv/number_convention.hpp"

namespace zavotrel::cli {

// What one call of zavotrel-cli asks for.
struct CliRequest {
  std::vector<std::string> inputs;  // files and folders, in the order given
  std::string output;
  host::ConversionMode mode = host::ConversionMode::OneToOne;
  std::string extension = "csv";  // for folders given as inputs; "*" for every file
  bool answerYes = false;
  bool quiet = false;
  SplitChoice split;  // one-to-many: the split entry and the answers to its questions
  spreadsheet::ConventionChoice numbers;  // --locale, --dates
  bool verbose = false;  // names each file's number convention

  // Batches and pipes.
  int jobs = 0;          // files converted at once; 0: one per core
  std::string stdinName = "stdin";  // the workbook name of "-" (standard input)
  bool toStdout = false;  // "-o -": the one workbook goes to standard output
  host::WorkbookOptions options;
  host::CsvOutputOptions csvOutput;  // --mode to-csv
};

// The input that stands for standard input, and the output folder that stands for standard output.
inline constexpr const char* kStandardStream = "-";

inline constexpr int kExitConverted = 0;
inline constexpr int kExitErrorReported = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kMaxJobs = 64;

// Parses the command line. Gives the request, or the exit status when there is nothing to run:
// 0 after --help or --version (written to `out`), kExitUsage after a usage error (written to
// `err`).
std::variant<CliRequest, int> ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                               std::ostream& err);

// For --text-columns with header texts: the usage error for the first file whose first record
// has no field equal to one of them, or nothing when every file has them all.
std::string UnmatchedHeaderTexts(const host::WorkbookOptions& options, const std::vector<std::string>& files);

}  // namespace zavotrel::cli
