/*
 * Turns the command line into a CliRequest with CLI11, or into an exit status when parsing ends
 * early with help, version or a usage error. ParseCommandLine binds each option to a request field
 * or a local, parses, and then checks the combinations CLI11 cannot express by itself: the split
 * options force or require one-to-many, the CSV-writing options need to-csv, and
 * CheckStandardStreams rules the use of - as input and output. Only after every check passes are
 * the local strings turned into request fields, with --separator and --encoding moved over to the
 * CSV output for to-csv. UnmatchedHeaderTexts works separately, over the files found, to report a
 * header name from --text-columns that a CSV input lacks.
 */
#include "cli/cli_options.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "cli/number_convention_options.hpp"
#include "cli/text_reading_options.hpp"
#include "spreadsheet/csv/csv_reader.hpp"
#include "spreadsheet/csv/csv_writer.hpp"
#include "spreadsheet/object_model/spreadsheet_app.hpp"

namespace zavotrel::cli {
namespace {

constexpr const char* kDescription =
    "Converts CSV files into XLSX workbooks: one workbook per file (one-to-one), every file joined "
    "into one workbook named Joined (many-to-one), or each file converted and cut into pieces "
    "(one-to-many); or workbooks back into CSV files (to-csv).";

// Usage errors of "-" and "-o -", before anything is read.
void CheckStandardStreams(CliRequest& request, const std::string& mode, bool named) {
  // Only an input written exactly as - counts, since the raw strings are compared.
  const auto stdinInputs = std::count(request.inputs.begin(), request.inputs.end(), std::string(kStandardStream));
  if (stdinInputs > 1) throw CLI::ValidationError("INPUT", "- (standard input) can be read only once");
  // --name only names the workbook made from standard input, so it is a usage error when - is not
  // among the inputs.
  if (named && stdinInputs == 0) throw CLI::ValidationError("--name", "names the workbook of -, which is not an input");
  // The name must be one path component: empty, ".", ".." and anything holding a slash, such as
  // a/b, are refused.
  if (named && (request.stdinName.empty() || request.stdinName.find('/') != std::string::npos ||
                request.stdinName == "." || request.stdinName == ".."))
    throw CLI::ValidationError("--name", "needs a file name without /, not \"" + request.stdinName + "\"");
  // Set before the early return, so a request that writes to a folder leaves toStdout false.
  request.toStdout = request.output == kStandardStream;
  if (!request.toStdout) return;
  // Standard output carries one workbook; the count of a one-to-one run is checked once its
  // folders have been scanned.
  if (mode == "one-to-many")
    throw CLI::ValidationError("--output", "- (standard output) takes one workbook; one-to-many writes many");
  // For example, two CSV files with -o - are refused here; many-to-one is never refused, as it
  // always makes one workbook.
  if ((mode == "one-to-one" || mode == "to-csv") && request.inputs.size() > 1)
    throw CLI::ValidationError("--output", "- (standard output) takes one workbook; one-to-one of " +
                                               std::to_string(request.inputs.size()) + " inputs writes one each");
}

}  // namespace

// Returns the request, or an int exit status: 0 after --help or --version, kExitUsage for any
// parse or validation error. CLI11 prints its help and errors to out and err.
std::variant<CliRequest, int> ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                               std::ostream& err) {
  CliRequest request;
  // Kept as text until every check has run; one-to-one is never assigned to request.mode below, so
  // that mode relies on the request's default.
  std::string mode = "one-to-one";
  CLI::App app(kDescription, "zavotrel-cli");
  app.add_option("-o,--output", request.output,
                 "Folder the workbooks (with --mode to-csv the CSV files) are written to; - writes the one workbook "
                 "(or one workbook's CSV) to standard output")->type_name("DIR")->required();
  // capture_default_str lets --help show one-to-one as the default.
  app.add_option("-m,--mode", mode,
                 "one-to-one, many-to-one, one-to-many, or to-csv: each workbook's sheets back into CSV files "
                 "(book.csv for one sheet, else book-Sheet.csv each)")
      ->check(CLI::IsMember({"one-to-one", "many-to-one", "one-to-many", "to-csv"}))
      ->type_name("MODE")
      ->capture_default_str();
  // Kept so the to-csv branch can tell whether -e was given before it switches the default
  // extension to xlsx.
  auto* extensionOption =
      app.add_option("-e,--extension", request.extension,
                     "Extension of the files taken from folders given as inputs (searched with their "
                     "subfolders); * for every file (default: csv, and xlsx with --mode to-csv)")
          ->type_name("EXT");
  std::string splitSpec;
  // Stays -1 unless --split-option is given; CLI::Range limits a given value to 0..12.
  int splitOption = -1;
  // Kept as text and parsed only after the chosen entry is known to ask for them.
  std::string rows, columns;
  auto* split = app.add_option("-s,--split", splitSpec,
                               "How one-to-many cuts each file: columns=N (every N columns), rows=N (every N "
                               "rows), cells (each non-empty cell) or blocks=RxC (blocks of R rows by C "
                               "columns); N, R, C from 1 up. Implies --mode one-to-many")
                    ->type_name("SPEC");
  auto* entry = app.add_option("--split-option", splitOption,
                               "The window's split entry by its index instead: 0-3 every 1, 2, 3, x columns; "
                               "4-7 every 1, 2, 3, x rows; 8 each cell; 9-12 blocks of 1x2, 2x1, 2x2, x by y "
                               "rows by columns. Implies --mode one-to-many")
                    ->type_name("0..12")
                    ->check(CLI::Range(0, 12))
                    ->excludes(split);
  auto* rowsOption = app.add_option("--rows", rows, "Answers the question for rows of --split-option 7 and 12")
                         ->type_name("N")
                         ->needs(entry);
  auto* columnsOption =
      app.add_option("--cols", columns, "Answers the question for columns of --split-option 3 and 12")
          ->type_name("N")
          ->needs(entry);
  // Its count tells whether --mode was typed, as against left at its default, which the split
  // check needs.
  auto* modeOption = app.get_option("--mode");
  auto* sheetPerFile = app.add_flag("--sheet-per-file", request.options.sheetPerFile,
                                    "With --mode many-to-one: every input on a sheet of its own, named after the file");
  app.add_flag("--header", request.options.headerRow,
               "The first row is a header: bold, frozen, with an autofilter; repeated at the top of every "
               "piece of a split by rows or by blocks");
  app.add_flag("--fit-widths", request.options.fitWidths, "Every column as wide as its widest text");
  auto* textColumns = app.add_option("--text-columns", request.options.textColumns,
                                     "Columns kept as text exactly as written, with the text format: by letter "
                                     "(A,C:E), by number (1,3-5), with --header by header text, or all")
                          ->type_name("LIST");
  app.add_flag("--yes", request.answerYes, "Answer yes when asked whether to go on");
  app.add_flag("-q,--quiet", request.quiet, "No progress bar, no closing message and no list of written workbooks");
  AddNumberConventionOptions(app, request.numbers);
  AddTextReadingOptions(app, request.options);
  // The way back.
  std::string values = "shown", lineEnding = "crlf";
  auto* valuesOption = app.add_option("--values", values,
                                      "With --mode to-csv: shown writes each cell as its number format shows it "
                                      "(default; with --locale comma in decimal commas), raw the values in full: "
                                      "every digit, ISO 8601 dates (2020-01-05T13:30:00), TRUE and FALSE")
                           ->check(CLI::IsMember({"shown", "raw"}))
                           ->type_name("shown|raw");
  auto* sheetOption = app.add_option("--sheet", request.csvOutput.sheet,
                                     "With --mode to-csv: only this sheet, by name or number from 1, into book.csv")
                          ->type_name("NAME|N");
  // --join-sheets and --sheet cannot be given together.
  auto* joinOption = app.add_flag("--join-sheets", request.csvOutput.joinSheets,
                                  "With --mode to-csv: every sheet one after another into one book.csv, as rows that "
                                  "went on over further sheets come back whole")
                         ->excludes(sheetOption);
  auto* lineEndingOption = app.add_option("--line-ending", lineEnding, "With --mode to-csv: crlf (default) or lf")
                               ->check(CLI::IsMember({"crlf", "lf"}))
                               ->type_name("crlf|lf");
  app.add_flag("-v,--verbose", request.verbose,
               "Name the encoding each file was read in, and the convention of its numbers and dates");
  // Batches and pipes.
  app.add_option("-j,--jobs", request.jobs,
                 "How many files convert (or many-to-one reads) at once, and the cores the run may use: -j 1 keeps it to one "
                 "(default: one per core)")
      ->type_name("N")
      ->check(CLI::Range(1, kMaxJobs));
  auto* nameOption = app.add_option("--name", request.stdinName,
                                    "The workbook name of - (standard input), without .xlsx (default: stdin)")
                         ->type_name("NAME");

  app.set_version_flag("--version", std::string("zavotrel-cli ") + ZAVOTREL_VERSION);
  app.add_option("INPUT", request.inputs,
                 "CSV files (workbooks with --mode to-csv), or folders to take every file with the extension from; - "
                 "reads standard input")
      ->type_name("")
      ->required();

  try {
    app.parse(argc, argv);
    // Either split option settles the mode: alone it implies one-to-many, and with an explicit
    // --mode the two must agree, so -m to-csv -s rows=10 is refused.
    if (split->count() > 0 || entry->count() > 0) {
      if (modeOption->count() > 0 && mode != "one-to-many")
        throw CLI::ValidationError("--split", "splitting needs --mode one-to-many, not " + mode);
      mode = "one-to-many";
    } else if (mode == "one-to-many") {
      // Converting only to remove the result again would do nothing but take time.
      throw CLI::ValidationError("--mode", "one-to-many needs --split or --split-option to say how to cut each file");
    }
    // The count is positive even when the value given equals the default, so --values shown with
    // one-to-one is still refused.
    for (const CLI::Option* option : {valuesOption, sheetOption, joinOption, lineEndingOption})
      if (option->count() > 0 && mode != "to-csv")
        throw CLI::ValidationError(option->get_name(), "writes CSV files and needs --mode to-csv");
    // The encoding is checked here only for to-csv.
    if (mode == "to-csv" && request.options.encoding.size() > 0) {
      if (!spreadsheet::IsKnownOutputEncoding(request.options.encoding))
        throw CLI::ValidationError("--encoding", "\"" + request.options.encoding + "\" is no encoding this system can write");
    }
    if (sheetPerFile->count() > 0 && mode != "many-to-one")
      throw CLI::ValidationError("--sheet-per-file", "a sheet per file needs --mode many-to-one");
    // Parsed here only to turn a bad list into a usage error; the result is dropped, and
    // UnmatchedHeaderTexts parses the list again.
    if (textColumns->count() > 0) {
      try {
        spreadsheet::ParseTextColumns(request.options.textColumns, request.options.headerRow);
      } catch (const std::invalid_argument& error) {
        throw CLI::ValidationError("--text-columns", error.what());
      }
    }
    // ParseSplitSpec yields either a SplitChoice or a string with the reason the spec was refused.
    if (split->count() > 0) {
      auto parsed = ParseSplitSpec(splitSpec);
      if (const std::string* reason = std::get_if<std::string>(&parsed)) throw CLI::ValidationError("--split", *reason);
      request.split = std::get<SplitChoice>(parsed);
    }
    if (entry->count() > 0) {
      // The narrowing cast cannot lose anything, as CLI::Range has already kept the value within
      // 0..12.
      request.split.option = static_cast<int16_t>(splitOption);
      // Answers only for questions the entry asks: anything else is a mistake worth saying.
      if (rowsOption->count() > 0) {
        if (!AsksForRows(request.split.option))
          throw CLI::ValidationError("--rows", "--split-option " + std::to_string(splitOption) + " asks for no rows");
        // The assignment stores ParseSize's result and tests it in one step; a false result is
        // reported with the text as typed.
        if (!(request.split.rows = ParseSize(rows)))
          throw CLI::ValidationError("--rows", "needs a whole number from 1 to 2147483647, not \"" + rows + "\"");
      }
      if (columnsOption->count() > 0) {
        if (!AsksForColumns(request.split.option))
          throw CLI::ValidationError("--cols", "--split-option " + std::to_string(splitOption) + " asks for no columns");
        if (!(request.split.columns = ParseSize(columns)))
          throw CLI::ValidationError("--cols", "needs a whole number from 1 to 2147483647, not \"" + columns + "\"");
      }
    }
    // Runs last because it judges - by the final mode: with -s, -o - is refused even though --mode
    // was never typed. It also sets request.toStdout.
    CheckStandardStreams(request, mode, nameOption->count() > 0);
  } catch (const CLI::ParseError& error) {
    // A nonzero status of CLI11's own becomes kExitUsage, so every usage error exits with the same
    // code.
    const int status = app.exit(error, out, err);
    return status == 0 ? 0 : kExitUsage;
  }
  if (mode == "many-to-one")
    request.mode = host::ConversionMode::ManyToOne;
  else if (mode == "one-to-many")
    request.mode = host::ConversionMode::OneToMany;
  if (mode == "to-csv") {
    // --separator and --encoding say how the written files are, not how inputs are read.
    request.mode = host::ConversionMode::ToCsv;
    request.csvOutput.rawValues = values == "raw";
    request.csvOutput.crlf = lineEnding == "crlf";
    // Zero means no separator was given, and then the CSV output keeps its own default.
    if (request.options.separator != 0) request.csvOutput.separator = request.options.separator;
    request.csvOutput.encoding = request.options.encoding;
    // Cleared once copied, so values meant for the written files are not also used to read the
    // input workbooks.
    request.options.separator = 0;
    request.options.encoding.clear();
    // A folder input is searched for xlsx unless -e was given.
    if (extensionOption->count() == 0) request.extension = "xlsx";
    // Standard output is one stream: the sheets go into it one after another.
    if (request.toStdout && request.csvOutput.sheet.empty()) request.csvOutput.joinSheets = true;
  } else if (request.options.encoding == "utf-8-bom") {
    // When reading, utf-8-bom is taken as plain UTF-8.
    request.options.encoding = "UTF-8";
  }
  // ".csv" means "csv".
  if (request.extension.size() > 1 && request.extension.front() == '.') request.extension.erase(0, 1);
  return request;
}

// Returns the message for the first readable CSV input whose header the --text-columns list cannot
// be resolved against, or an empty string when there is nothing to report.
std::string UnmatchedHeaderTexts(const host::WorkbookOptions& options, const std::vector<std::string>& files) {
  if (options.textColumns.empty()) return {};
  const spreadsheet::TextColumns columns = spreadsheet::ParseTextColumns(options.textColumns, options.headerRow);
  // Only header texts depend on the file; with none in the list, no file needs opening.
  if (columns.headers.empty()) return {};
  for (const std::string& file : files) {
    // Workbooks and unreadable files have their say when they are converted; a pipe is read once,
    // by its conversion, which then finds its header itself.
    std::error_code error;
    // The error_code overload keeps is_regular_file from throwing, so a path it cannot examine is
    // simply skipped.
    if (!std::filesystem::is_regular_file(file, error) || spreadsheet::LooksLikeZipPackage(file)) continue;
    std::vector<std::string> header;
    try {
      // Uses the same encoding and separator the conversion will use; any failure here is left for
      // the conversion to report.
      header = spreadsheet::ReadCsvHeader(file, options.encoding, options.separator);
    } catch (const std::exception&) {
      continue;
    }
    try {
      spreadsheet::ResolveTextColumns(columns, header);
    } catch (const std::invalid_argument& error) {
      // Stops at the first file whose header does not fit, naming the option and the file so it
      // reads like a usage error.
      return "--text-columns: " + file + ": " + error.what();
    }
  }
  return {};
}

}  // namespace zavotrel::cli
