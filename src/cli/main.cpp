#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <variant>

#include "cli/cli_options.hpp"
#include "cli/input_list.hpp"
#include "cli/interrupt.hpp"
#include "cli/output_summary.hpp"
#include "cli/terminal_host.hpp"
#include "engine/conversion_run.hpp"
#include "engine/temporary_csv.hpp"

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
  engine::RemoveStrayTemporaryCsvs();
  cli::InstallInterruptHandlers();

  cli::TerminalHost::Settings settings;
  settings.outputFolder = request.output;
  settings.mode = request.mode;
  settings.answerYes = request.answerYes;
  settings.quiet = request.quiet;
  settings.progressBar = ::isatty(STDERR_FILENO) == 1;
  settings.interactive = interactive;
  settings.splitOption = request.split.option;
  settings.rowsAnswer = request.split.rows;
  settings.columnsAnswer = request.split.columns;
  settings.numbers = request.numbers;
  settings.verbose = request.verbose;
  cli::TerminalHost host(std::move(settings));
  host.SetList(cli::BuildInputList(request.inputs, request.extension, host));

  const cli::OutputSnapshot before(request.output);
  engine::ConversionRun run(host);
  run.PushButton2_Click();

  if (!request.quiet)
    for (const std::string& path : before.WrittenSince()) std::printf("%s\n", path.c_str());
  return host.ExitStatus();
}
