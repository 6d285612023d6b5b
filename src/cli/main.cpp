#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <variant>

#include "cli/cli_options.hpp"
#include "cli/input_list.hpp"
#include "cli/interrupt.hpp"
#include "cli/terminal_host.hpp"
#include "conversion/conversion_run.hpp"
#include "conversion/temporary_file.hpp"
#include "filelist/home_folder.hpp"

int main(int argc, char** argv) {
  using namespace zavotrel;
  auto parsed = cli::ParseCommandLine(argc, argv, std::cout, std::cerr);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const cli::CliRequest& request = std::get<cli::CliRequest>(parsed);
  const bool interactive = ::isatty(STDIN_FILENO) == 1;
  // Split questions that nobody could answer are refused before anything is converted.
  if (const std::string unanswered = cli::UnansweredQuestions(request.split, interactive); !unanswered.empty()) {
    std::cerr << unanswered << "\nRun with --help for more information.\n";
    return cli::kExitUsage;
  }

  // What a killed run left in the temporary folder goes now.
  conversion::RemoveStrayTemporaryFiles();
  cli::InstallInterruptHandlers();
  // A write past the file-size limit then fails with EFBIG and is reported like a full disk,
  // instead of the signal ending the process with the temporary files left behind.
  ::signal(SIGXFSZ, SIG_IGN);
  // The list of workbooks goes out while the run goes on: a reader that stops reading (| head)
  // must not end the run half way.
  ::signal(SIGPIPE, SIG_IGN);

  // "--output=~/out" reaches us without the shell's expansion.
  const std::string output = filelist::ExpandHomeFolder(request.output);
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
  cli::TerminalHost host(std::move(settings));
  host.SetList(cli::BuildInputList(request.inputs, request.extension, host));
  if (const std::string unmatched = cli::UnmatchedHeaderTexts(request.options, host.List()); !unmatched.empty()) {
    std::cerr << unmatched << "\nRun with --help for more information.\n";
    return cli::kExitUsage;
  }

  conversion::ConversionRun run(host);
  run.PushButton2_Click();
  std::fflush(stdout);
  return host.ExitStatus();
}
