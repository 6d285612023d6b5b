/*
 * Turns one input into an .xlsx workbook by way of two spreadsheet instances: the text (or a
 * workbook given as input) opens in a source instance, its active sheet's used range is copied and
 * pasted into a new workbook of a target instance, further sheets are carried over, and the result
 * is saved. Each step runs through the Trap under its own statement number, and each runs only
 * when the step it depends on succeeded. A failure is reported and the later steps skipped, while
 * the instances are still quit and the temporary CSV deleted. ConvertListEntry wraps this for one
 * list entry with progress, output naming and failure recording.
 */
#include "conversion/convert_one_file.hpp"

#include <stdexcept>

#include "conversion/text_joining.hpp"
#include "host/path_helpers.hpp"
#include "spreadsheet/object_model/spreadsheet_app.hpp"

namespace zavotrel::conversion {
namespace {

using spreadsheet::SpreadsheetApp;

// A text longer than one sheet arrives on Sheet1, Sheet2, …; the used range of the active sheet
// alone would lose the rest, so every further sheet goes onto a sheet of its own in the target.
void CarryFurtherSheets(SpreadsheetApp& source, SpreadsheetApp& target) {
  auto sourceBook = source.ActiveWorkbook();
  auto alreadyCopied = sourceBook->ActiveSheet();
  auto targetBook = target.ActiveWorkbook();
  auto firstTarget = targetBook->ActiveSheet();
  bool added = false;
  for (const auto& sheet : sourceBook->Worksheets()) {
    // The active sheet was already copied and pasted by the caller, so it is skipped here.
    if (sheet == alreadyCopied) continue;
    sheet->UsedRange().Copy();
    auto onto = targetBook->AddWorksheet();
    onto->Paste();
    onto->Range("A1").Select();
    added = true;
  }
  // Goes back to the first target sheet only after sheets were added, so the workbook is left with
  // it active.
  if (added) firstTarget->Activate();
}

}  // namespace

// An empty path returns the text unchanged; otherwise find("") would match at every position.
std::string ShownAs(std::string text, const std::string& path, const std::string& shownAs) {
  if (path.empty()) return text;
  // The search resumes after the inserted text, so a shownAs that itself contains path is not
  // replaced again; "Cannot read /tmp/a.csv" with shownAs "the joined text" becomes "Cannot read
  // the joined text".
  for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + shownAs.size()))
    text.replace(at, path.size(), shownAs);
  return text;
}

// Always throws. An InputFileError keeps its type and advice, so it is still reported as a file's
// problem; any other exception becomes a plain runtime_error with only its message rewritten.
void ThrowShownAs(const std::exception& error, const std::string& path, const std::string& shownAs) {
  if (const auto* file = dynamic_cast<const spreadsheet::InputFileError*>(&error))
    throw spreadsheet::InputFileError(ShownAs(file->what(), path, shownAs), file->Advice());
  throw std::runtime_error(ShownAs(error.what(), path, shownAs));
}

spreadsheet::WorkbookLook LookOf(const host::WorkbookOptions& options) {
  return {.headerRow = options.headerRow, .fitWidths = options.fitWidths};
}

spreadsheet::TextColumns TextColumnsOf(const host::WorkbookOptions& options) {
  if (options.textColumns.empty()) return {};
  return spreadsheet::ParseTextColumns(options.textColumns, options.headerRow);
}

std::string AlreadyAWorkbook(const std::string& input) {
  return "\"" + input + "\" is already a workbook; it is not converted again.";
}

void ThrowAlreadyAWorkbook(const std::string& input) {
  throw spreadsheet::InputFileError(AlreadyAWorkbook(input),
                                    "Convert the CSV it was made from instead; one-to-many cuts a workbook as it is, "
                                    "and \"One sheet per file\" takes its sheets over.");
}

std::string OutputWorkbookFor(const std::string& outputFolder, const std::string& input) {
  return host::CollapseBackslashes(outputFolder + "/" + host::BaseNameOf(host::FileNameOf(input)) + ".xlsx");
}

// index is 1-based: with 4 entries the first shows 0 and the fourth (4-1)/4*100 = 75.
double ProgressPercent(int32_t index, int32_t count) {
  // A zero count throws, and the trap reports it, rather than yielding an infinity or NaN.
  if (count == 0) throw std::domain_error("Division by zero");
  return static_cast<double>(index - 1) / count * 100.0;
}

// Returns true only when the workbook was saved. Whatever happened before, csv is deleted and
// reset at the end. A workbookInput is opened in place of the CSV, but csv must still be non-null
// for the source to be created.
bool ConvertTemporaryCsv(host::Host& host, host::Trap& trap, std::unique_ptr<TemporaryFile>& csv, bool haveText,
                         const std::string& textName, const SaveTarget& output, int firstStatement,
                         bool targetAlertsOff, const std::string& workbookInput) {
  int n = firstStatement;
  host::WorkbookOptions options;
  std::unique_ptr<SpreadsheetApp> source;
  std::unique_ptr<SpreadsheetApp> target;
  bool opened = false, copied = false, added = false, pasted = false, carried = false, saved = false;

  if (haveText && csv) trap.Run(n, [&] { source = SpreadsheetApp::Create(); });
  // n advances by two whether or not the step ran, so every statement keeps its number however
  // many steps were skipped.
  n += 2;
  if (source) trap.Run(n, [&] { source->SetDisplayAlerts(false); });
  n += 2;
  if (source) {
    opened = trap.Run(n, [&] {
      // Read here and used later for the target's look; if this step fails, nothing reaches the
      // target.
      options = host.Options();
      // A workbook given as input is opened as it is, with the reader's limits.
      if (!workbookInput.empty()) {
        source->Workbooks().Open(workbookInput);
        return;
      }
      try {
        // The joined text's dialect is known: sniffing it could only be wrong. Each source's
        // number convention travels in it as a typing marker.
        // With a header row, each continuation sheet begins with the header again.
        source->Workbooks().OpenText(csv->Path(), kJoinedTextSeparator, TextColumnsOf(options), options.headerRow);
      } catch (const std::exception& error) {
        // The user knows the file by its own name, not by the temporary one.
        ThrowShownAs(error, csv->Path(), textName);
      }
    });
  }
  n += 2;
  if (opened) copied = trap.Run(n, [&] { source->ActiveWorkbook()->ActiveSheet()->UsedRange().Copy(); });
  n += 2;
  if (copied) trap.Run(n, [&] { target = SpreadsheetApp::Create(); });
  n += 2;
  // The alerts-off statement exists only with targetAlertsOff, so every number after it is two
  // higher in that layout.
  if (targetAlertsOff) {
    if (target) trap.Run(n, [&] { target->SetDisplayAlerts(false); });
    n += 2;
  }
  if (target) added = trap.Run(n, [&] { target->Workbooks().Add()->SetLook(LookOf(options)); });
  n += 2;
  if (added) pasted = trap.Run(n, [&] { target->ActiveWorkbook()->ActiveSheet()->Paste(); });
  n += 2;
  if (pasted) trap.Run(n, [&] { target->ActiveWorkbook()->ActiveSheet()->Range("A1").Select(); });
  n += 2;
  if (pasted) carried = trap.Run(n, [&] { CarryFurtherSheets(*source, *target); });
  n += 2;
  if (carried) {
    saved = trap.Run(n, [&] {
      const auto book = target->ActiveWorkbook();
      try {
        book->SaveAs(output.path, spreadsheet::kXlOpenXmlWorkbook);
      } catch (const std::exception& error) {
        throw std::runtime_error(ShownAs(error.what(), output.path, output.shownAs));
      }
      // The sheet count includes those CarryFurtherSheets added; an intermediate passes no record
      // and is not listed as written.
      if (output.record) output.record->Saved(output.path, output.path, book->Worksheets().size());
    });
  }
  n += 2;
  // Clean-up runs for each instance that was created, whichever earlier step failed.
  if (source) trap.Run(n, [&] { source->Quit(); });
  n += 2;
  if (source) trap.Run(n, [&] { source->SetDisplayAlerts(true); });
  n += 2;
  if (target) trap.Run(n, [&] { target->Quit(); });
  n += 2;
  if (target) trap.Run(n, [&] { target->SetDisplayAlerts(true); });
  n += 2;
  trap.Run(n, [&] {
    if (csv) host::DeleteFileQuietly(host, csv->Path());
    csv.reset();
  });
  return saved;
}

// A zip package is refused unless acceptWorkbook, in which case it is opened as it is and the
// temporary CSV stays empty; other inputs are written into the temporary CSV by JoinFilesFSO as
// join index 1. Conversion then starts at firstStatement + 4 with target alerts off.
bool ConvertOneFile(host::Host& host, host::Trap& trap, const std::string& input, const SaveTarget& output, int firstStatement,
                    bool acceptWorkbook) {
  std::unique_ptr<TemporaryFile> csv;
  bool haveText = false;
  trap.Run(firstStatement, [&] { csv = std::make_unique<TemporaryFile>(kTemporaryCsvSuffix); });
  std::string workbookInput;
  if (csv) {
    trap.Run(firstStatement + 2, [&] {
      if (spreadsheet::LooksLikeZipPackage(input)) {
        if (!acceptWorkbook) ThrowAlreadyAWorkbook(input);
        workbookInput = input;
        haveText = true;
        return;
      }
      haveText = JoinFilesFSO(host, input, csv->Path(), 1);
    });
  }
  return ConvertTemporaryCsv(host, trap, csv, haveText, input, output, firstStatement + 4, true, workbookInput);
}

ConvertedEntry ConvertListEntry(host::Host& host, host::Trap& trap, int32_t index, int firstStatement, RunRecord& record,
                                OutputKind kind) {
  const int n = firstStatement;
  ConvertedEntry entry;
  std::string input;
  const host::FailureWatch failure;
  // These first five steps each run under the trap even when an earlier one failed; only a missing
  // list entry ends the turn.
  trap.Run(n, [&] { host.SetPointer(host::MousePointer::Hourglass); });
  const bool haveInput = trap.Run(n + 2, [&] { input = host.ListEntry(index); });
  trap.Run(n + 4, [&] { host.SetProgressValue(ProgressPercent(index, host.ListCount())); });
  trap.Run(n + 6, [&] { host.SetProgressCaption("Processing: " + host::FileNameOf(input)); });
  trap.Run(n + 8, [&] { host.Yield(); });
  // Without its entry or its output path this turn has nothing to convert.
  if (!haveInput) return entry;
  const bool haveOutput = trap.Run(n + 10, [&] {
    entry.name = record.ClaimName(input, OutputWorkbookFor(host.OutputFolder(), input));
    // The intermediate never takes the user's name: a split must not replace or delete a
    // workbook it did not write.
    if (kind == OutputKind::Intermediate) entry.intermediate = std::make_unique<TemporaryFile>(kTemporaryWorkbookSuffix);
  });
  if (haveOutput) {
    // The intermediate goes to a temporary workbook without a record, so the split that follows
    // decides what becomes the user's files.
    if (kind == OutputKind::Intermediate)
      entry.saved =
          ConvertOneFile(host, trap, input, {entry.intermediate->Path(), "the workbook of " + input}, n + 12, true);
    else
      entry.saved = ConvertOneFile(host, trap, input, {entry.name, entry.name, &record}, n + 12);
  }
  // A failure is recorded only when nothing was saved and the FailureWatch caught one during this
  // turn.
  if (!entry.saved && failure.First()) record.Failed(input, *failure.First());
  return entry;
}

}  // namespace zavotrel::conversion
