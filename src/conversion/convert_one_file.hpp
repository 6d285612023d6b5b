#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "conversion/run_record.hpp"
#include "conversion/temporary_file.hpp"
#include "host/error_trap.hpp"
#include "host/host.hpp"
#include "spreadsheet/csv/text_columns.hpp"
#include "spreadsheet/model/workbook_look.hpp"

namespace zavotrel::conversion {

// The text-to-workbook conversion. Its statements run under the caller's trap and are numbered
// from `firstStatement` (100, 102, … as written, so each place that converts has numbers of its
// own). A statement that cannot act because an earlier one failed is left out rather than
// reported again, and nothing is saved from text that could not be read: an existing workbook
// is never replaced by an empty one. The instances quit and the temporary CSV goes on every way
// out.

// Where a conversion saves its workbook.
struct SaveTarget {
  std::string path;
  // What error descriptions call it: the path itself, or what a private file stands for.
  std::string shownAs;
  // Told of the save; none for a private workbook of the run's own.
  RunRecord* record = nullptr;
};

// `text` with every mention of `path` (a private file) replaced by what the user knows it as.
std::string ShownAs(std::string text, const std::string& path, const std::string& shownAs);
// Throws `error` again with its text ShownAs; a problem with the user's file stays one.
[[noreturn]] void ThrowShownAs(const std::exception& error, const std::string& path, const std::string& shownAs);

// ConvertTemporaryCsv's statement count with and without turning the target's alerts off.
inline constexpr int kConvertTemporaryCsvStatements = 16;
inline constexpr int kConvertTemporaryCsvStatementsAlertsOn = 15;

// ConvertOneFile's statement count: the temporary CSV, the copy to it, the rest.
inline constexpr int kConvertOneFileStatements = 2 + kConvertTemporaryCsvStatements;
// Copies `input` to a new temporary CSV, opens it in a source instance, copies its used range,
// pastes it into a new workbook of a target instance (every further sheet of a text longer than
// one sheet onto a sheet of its own) and saves that at `output` as an Open XML workbook.
// Returns whether the workbook was saved.
// An input that is a workbook (by its content) is opened as it is when `acceptWorkbook`, and
// reported as already a workbook otherwise.
bool ConvertOneFile(host::Host& host, host::Trap& trap, const std::string& input, const SaveTarget& output, int firstStatement,
                    bool acceptWorkbook = false);

// The part after the copy to the temporary CSV, shared with the joining of many files:
// `haveText` says whether the temporary CSV holds the whole text; `textName` stands for the
// temporary file in error descriptions. Deletes the temporary CSV at the end and drops `csv`.
// Returns whether the workbook was saved.
// `workbookInput`, when given, is a workbook opened in place of the temporary CSV.
bool ConvertTemporaryCsv(host::Host& host, host::Trap& trap, std::unique_ptr<TemporaryFile>& csv, bool haveText,
                         const std::string& textName, const SaveTarget& output, int firstStatement,
                         bool targetAlertsOff, const std::string& workbookInput = {});

// What the options make of a saved workbook's look and of the columns kept as text.
spreadsheet::WorkbookLook LookOf(const host::WorkbookOptions& options);
// Throws std::invalid_argument for a list that names no columns.
spreadsheet::TextColumns TextColumnsOf(const host::WorkbookOptions& options);
// The report for a workbook given where text is converted.
std::string AlreadyAWorkbook(const std::string& input);
// Thrown for a workbook given where text is converted.
[[noreturn]] void ThrowAlreadyAWorkbook(const std::string& input);

// Where a file loop's turn puts its workbook: under the user's name in the output folder, or
// into a private intermediate that one-to-many cuts into pieces named after that name.
enum class OutputKind { Workbook, Intermediate };

// What one turn of a file loop made of its list entry.
struct ConvertedEntry {
  // The name the entry's output took in the output folder: the input's base name, or the next
  // free "name (2)" … when another file of this run already took it (RunRecord::ClaimName).
  std::string name;
  // The private workbook, for OutputKind::Intermediate; removed with this object.
  std::unique_ptr<TemporaryFile> intermediate;
  // Whether the workbook was saved; when not, the reason has been reported, and an older file of
  // that name is never taken for this conversion's result.
  bool saved = false;
};

// ConvertListEntry's statement count.
inline constexpr int kConvertListEntryStatements = 6 + kConvertOneFileStatements;
// One turn of a file loop for list entry `index`: hourglass, progress value and caption, yield,
// the output's name (and the private intermediate, for `kind` Intermediate), then ConvertOneFile.
ConvertedEntry ConvertListEntry(host::Host& host, host::Trap& trap, int32_t index, int firstStatement, RunRecord& record,
                                OutputKind kind);

// The output workbook of one input: the output folder, "/", the input's base name, ".xlsx".
std::string OutputWorkbookFor(const std::string& outputFolder, const std::string& input);
// The percentage the progress display shows while entry `index` of `count` is worked on: the
// files done before it, as the runs that convert several files at once count them.
double ProgressPercent(int32_t index, int32_t count);

}  // namespace zavotrel::conversion
