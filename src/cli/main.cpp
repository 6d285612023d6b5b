#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>
#include <variant>

#include "cli/cli_options.hpp"
#include "cli/input_list.hpp"
#include "cli/interrupt.hpp"
#include "cli/standard_streams.hpp"
#include "cli/terminal_host.hpp"
#include "conversion/conversion_run.hpp"
#include "conversion/temporary_file.hpp"
#include "filelist/home_folder.hpp"
#include "host/error_trap.hpp"
#include "spreadsheet/model/core_budget.hpp"

namespace {

using namespace zavotrel;

// -j, else one job per core. Split questions asked on the terminal take one file at a time, so
// that each question belongs to the file it is asked for.
int JobsFor(const cli::CliRequest& request, bool interactive) {
  const cli::SplitChoice& split = request.split;
  const bool asksTerminal = interactive && ((cli::AsksForRows(split.option) && !split.rows) ||
                                            (cli::AsksForColumns(split.option) && !split.columns));
  if (asksTerminal) return 1;
  if (request.jobs > 0) return request.jobs;
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(cli::kMaxJobs)));
}

int UsageError(const std::string& text) {
  std::cerr << text << "\nRun with --help for more information.\n";
  return cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = cli::ParseCommandLine(argc, argv, std::cout, std::cerr);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const cli::CliRequest& request = std::get<cli::CliRequest>(parsed);
  const bool readsStdin = std::count(request.inputs.begin(), request.inputs.end(), cli::kStandardStream) > 0;
  // Standard input that carries a CSV answers no questions.
  const bool interactive = !readsStdin && ::isatty(STDIN_FILENO) == 1;
  // Split questions that nobody could answer are refused before anything is converted.
  if (const std::string unanswered = cli::UnansweredQuestions(request.split, interactive); !unanswered.empty())
    return UsageError(unanswered);
  // A workbook is binary: its bytes on a terminal are noise and can upset the terminal itself.
  if (request.toStdout && ::isatty(STDOUT_FILENO) == 1)
    return UsageError("--output: - writes the workbook to standard output, which is a terminal here; send it to a file "
                      "or a pipe (> out.xlsx), or give a folder");

  // What a killed run left in our temporary folder goes now. Every conversion needs that folder:
  // an unsafe one ends the run before anything is read.
  if (const std::string refused = conversion::RemoveStrayTemporaryFiles(); !refused.empty()) {
    std::cerr << refused << "\n";
    return cli::kExitErrorReported;
  }
  cli::InstallInterruptHandlers();
  // A write past the file-size limit then fails with EFBIG and is reported like a full disk,
  // instead of the signal ending the process with the temporary files left behind.
  ::signal(SIGXFSZ, SIG_IGN);
  // The list of workbooks goes out while the run goes on: a reader that stops reading (| head)
  // must not end the run half way.
  ::signal(SIGPIPE, SIG_IGN);

  // A pipe's data lies in a private folder while the run reads or writes it.
  std::unique_ptr<cli::PipeFolder> pipeFolder;
  std::vector<std::string> inputs = request.inputs;
  try {
    if (readsStdin || request.toStdout) pipeFolder = std::make_unique<cli::PipeFolder>();
    if (readsStdin) {
      std::string name = request.stdinName;
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".xlsx") == 0) name.resize(name.size() - 5);
      // The way back reads a workbook, and must not write its CSV over the copy it reads.
      const bool toCsv = request.mode == host::ConversionMode::ToCsv;
      if (toCsv && name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0) name.resize(name.size() - 4);
      const std::string copy = cli::CopyStandardInput(pipeFolder->Path(), name, toCsv ? ".xlsx" : ".csv");
      std::replace(inputs.begin(), inputs.end(), std::string(cli::kStandardStream), copy);
    }
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return cli::kExitErrorReported;
  }
  if (cli::InterruptRequested()) {
    pipeFolder.reset();
    cli::EndForInterrupt();
  }

  // "--output=~/out" reaches us without the shell's expansion.
  const std::string output = request.toStdout ? pipeFolder->Path() : filelist::ExpandHomeFolder(request.output);
  cli::TerminalHost::Settings settings;
  settings.outputFolder = output;
  settings.mode = request.mode;
  settings.answerYes = request.answerYes;
  settings.quiet = request.quiet;
  settings.progressBar = ::isatty(STDERR_FILENO) == 1;
  settings.interactive = interactive;
  settings.splitOption = request.split.option;
  settings.rowsAnswer = request.split.rows;
  settings.columnsAnswer = request.split.columns;
  settings.options = request.options;
  settings.csvOutput = request.csvOutput;
  settings.numbers = request.numbers;
  settings.verbose = request.verbose;
  settings.listWritten = !request.toStdout;
  if (pipeFolder) settings.hiddenPrefix = pipeFolder->Path() + "/";
  cli::TerminalHost host(std::move(settings));
  host.SetList(cli::BuildInputList(inputs, request.extension, host));
  if (const std::string unmatched = cli::UnmatchedHeaderTexts(request.options, host.List()); !unmatched.empty()) {
    std::cerr << unmatched << "\nRun with --help for more information.\n";
    return cli::kExitUsage;
  }
  if (request.toStdout && request.mode == host::ConversionMode::OneToOne && host.ListCount() > 1)
    return UsageError("--output: - (standard output) takes one workbook; one-to-one of " +
                      std::to_string(host.ListCount()) + " files writes one each");
  if (request.toStdout && request.mode == host::ConversionMode::ToCsv && host.ListCount() > 1)
    return UsageError("--output: - (standard output) takes one workbook's CSV; to-csv of " +
                      std::to_string(host.ListCount()) + " files writes one each");

  // -j N keeps the whole run to N cores; by default it may use all of them.
  const spreadsheet::CoreBudget cores(request.jobs > 0 ? static_cast<unsigned>(request.jobs) : spreadsheet::CoresForThisThread());
  conversion::ConversionRun run(host);
  run.SetJobs(JobsFor(request, interactive));
  try {
    run.PushButton2_Click();
  } catch (const host::RunStopped&) {
    // Every workbook named so far is whole; the temporary files went as the run unwound.
    std::fflush(stdout);
    pipeFolder.reset();
    cli::EndForInterrupt();
  }
  int status = host.ExitStatus();
  if (request.toStdout && host.WrittenCount() == 1) {
    try {
      cli::CopyToStandardOutput(host.LastWritten());
    } catch (const std::exception& error) {
      std::cerr << error.what() << "\n";
      status = std::max(status, cli::kExitErrorReported);
    }
  }
  std::fflush(stdout);
  return status;
}
