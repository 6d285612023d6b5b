#include "cli/cli_options.hpp"

#include <CLI/CLI.hpp>

namespace zavotrel::cli {
namespace {

constexpr const char* kDescription =
    "Converts CSV files into XLSX workbooks: one workbook per file (one-to-one), every file joined "
    "into one workbook named Joined (many-to-one), or each file converted and cut into pieces "
    "(one-to-many).";

}  // namespace

std::variant<CliRequest, int> ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                               std::ostream& err) {
  CliRequest request;
  std::string mode = "one-to-one";
  CLI::App app(kDescription, "zavotrel-cli");
  app.add_option("-o,--output", request.output, "Folder the workbooks are written to")->type_name("DIR")->required();
  app.add_option("-m,--mode", mode, "one-to-one, many-to-one or one-to-many")
      ->check(CLI::IsMember({"one-to-one", "many-to-one", "one-to-many"}))
      ->type_name("MODE")
      ->capture_default_str();
  app.add_option("-e,--extension", request.extension,
                 "Extension of the files taken from folders given as inputs (searched with their "
                 "subfolders); * for every file")
      ->type_name("EXT")
      ->capture_default_str();
  app.add_flag("--yes", request.answerYes, "Answer yes when asked whether to go on");
  app.add_flag("-q,--quiet", request.quiet, "No progress bar, no closing message and no list of written workbooks");
  app.set_version_flag("--version", std::string("zavotrel-cli ") + ZAVOTREL_VERSION);
  app.add_option("INPUT", request.inputs, "CSV files, or folders to take every file with the extension from")
      ->type_name("")
      ->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error, out, err);
    return status == 0 ? 0 : kExitUsage;
  }
  if (mode == "many-to-one")
    request.mode = engine::ConversionMode::ManyToOne;
  else if (mode == "one-to-many")
    request.mode = engine::ConversionMode::OneToMany;
  // ".csv" means "csv".
  if (request.extension.size() > 1 && request.extension.front() == '.') request.extension.erase(0, 1);
  return request;
}

}  // namespace zavotrel::cli
