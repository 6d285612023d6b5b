#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/error_trap.hpp"
#include "engine/host.hpp"
#include "engine/temporary_csv.hpp"

namespace zavotrel::engine {

// The text-to-workbook conversion. Its statements run under the caller's trap and are numbered
// from `firstStatement` (100, 102, … as written, so each place that converts has numbers of its
// own). A statement that cannot act because an earlier one failed is left out rather than
// reported again, and nothing is saved from text that could not be read: an existing workbook
// is never replaced by an empty one. The instances quit and the temporary CSV goes on every way
// out.

// ConvertTemporaryCsv's statement count with and without turning the target's alerts off.
inline constexpr int kConvertTemporaryCsvStatements = 16;
inline constexpr int kConvertTemporaryCsvStatementsAlertsOn = 15;

// ConvertOneFile's statement count: the temporary CSV, the copy to it, the rest.
inline constexpr int kConvertOneFileStatements = 2 + kConvertTemporaryCsvStatements;
// Copies `input` to a new temporary CSV, opens it in a source instance, copies its used range,
// pastes it into a new workbook of a target instance (every further sheet of a text longer than
// one sheet onto a sheet of its own) and saves that at `output` as an Open XML workbook.
// Returns whether the workbook was saved.
bool ConvertOneFile(Host& host, Trap& trap, const std::string& input, const std::string& output, int firstStatement);

// The part after the copy to the temporary CSV, shared with the joining of many files:
// `haveText` says whether the temporary CSV holds the whole text; `textName` stands for the
// temporary file in error descriptions. Deletes the temporary CSV at the end and drops `csv`.
// Returns whether the workbook was saved.
bool ConvertTemporaryCsv(Host& host, Trap& trap, std::unique_ptr<TemporaryCsv>& csv, bool haveText,
                         const std::string& textName, const std::string& output, int firstStatement,
                         bool targetAlertsOff);

// ConvertListEntry's statement count.
inline constexpr int kConvertListEntryStatements = 6 + kConvertOneFileStatements;
// One turn of the one-to-one file loop for list entry `index`: hourglass, progress value and
// caption, yield, then ConvertOneFile into the output folder. Returns the saved workbook's path,
// empty when nothing was saved (the reason has been reported), so that an older file of that
// name is never taken for this conversion's result.
std::string ConvertListEntry(Host& host, Trap& trap, int32_t index, int firstStatement);

// The output workbook of one input: the output folder, "/", the input's base name, ".xlsx".
std::string OutputWorkbookFor(const std::string& outputFolder, const std::string& input);
// The percentage the progress display shows while entry `index` of `count` is worked on.
double ProgressPercent(int32_t index, int32_t count);

}  // namespace zavotrel::engine
