/*
 * Takes each listed file of the one-to-many run through three stages: conversion to an
 * intermediate workbook, a split chosen from the drop-down table, and deletion of the
 * intermediate. RunOneToManyLoop reads the list size and calls OneToManyTurn for each entry. The
 * turn converts the entry, reads the split option, hands the intermediate to SplitIntermediate and
 * then removes it. Every step runs under the caller's trap with statement numbers two apart,
 * counted from firstStatement, so the numbering of each part must stay in step with the
 * statement-count constants.
 */
#include "conversion/split_dispatch.hpp"

#include "conversion/size_prompts.hpp"
#include "conversion/split_cells_blocks.hpp"
#include "conversion/split_rows_columns.hpp"
#include "host/path_helpers.hpp"

namespace zavotrel::conversion {
SplitEntry SplitEntryFor(int16_t splitOption) {
  // A negative or too large option, such as -1 for nothing selected, gives the default entry,
  // whose procedure is None.
  if (splitOption < 0 || static_cast<std::size_t>(splitOption) >= kSplitEntries.size()) return {};
  return kSplitEntries[static_cast<std::size_t>(splitOption)];
}

void SplitIntermediate(host::Host& host, host::Trap& trap, const SplitSource& intermediate, int16_t splitOption,
                       int firstStatement) {
  const SplitEntry entry = SplitEntryFor(splitOption);
  if (entry.procedure == SplitProcedure::None) return;
  // Each entry's call is a statement of its own, numbered in table order.
  const int call = firstStatement + 2 * splitOption;
  int32_t rows = entry.first;
  int32_t columns = entry.second;
  if (entry.askBlockSize) {
    // An unanswerable or cancelled question leaves its size unknown, and no block split is made
    // without it. A cancel is the user's stop for this file: the closing message says so.
    std::optional<int32_t> asked;
    const bool haveRows = trap.Run(call, [&] { asked = AskSize(host, host::SizeAxis::Rows, kBlockRowsPrompt, kBlockRowsTitle, kBlockDefault); });
    // A prompt that failed under the trap leaves the file uncut, with no cancel noted.
    if (!haveRows) return;
    if (!asked) return intermediate.NoteCancelled();
    rows = *asked;
    const bool haveColumns = trap.Run(call + 2, [&] {
      asked = AskSize(host, host::SizeAxis::Columns, kBlockColumnsPrompt, kBlockColumnsTitle, kBlockDefault);
    });
    if (!haveColumns) return;
    if (!asked) return intermediate.NoteCancelled();
    columns = *asked;
    trap.Run(call + 4, [&] { SplitFileByEveryXRowYCol(host, intermediate, rows, columns); });
    return;
  }
  trap.Run(call, [&] {
    switch (entry.procedure) {
      case SplitProcedure::ByColumn: SplitFileByColumn(host, intermediate, entry.first); break;
      case SplitProcedure::ByRow: SplitFileByRow(host, intermediate, entry.first); break;
      case SplitProcedure::ByEachCell: SplitFileByEachCell(host, intermediate); break;
      case SplitProcedure::ByBlocks: SplitFileByEveryXRowYCol(host, intermediate, rows, columns); break;
      case SplitProcedure::None: break;
    }
  });
}

void OneToManyTurn(host::Host& host, host::Trap& trap, int32_t index, int firstStatement, RunRecord& record) {
  // A turn's statements are the conversion's, then the option read at afterTurn, the split's
  // fifteen from afterTurn + 2, and last the delete.
  const int afterTurn = firstStatement + 2 * kConvertListEntryStatements;
  const int split = afterTurn + 2;
  const int remove = split + 2 * kSplitIntermediateStatements;
  ConvertedEntry entry = ConvertListEntry(host, trap, index, firstStatement, record, OutputKind::Intermediate);
  // Without a saved intermediate there is nothing to split or delete.
  if (!entry.saved) return;
  // Read anew for every file: the user may pick another entry while the run goes on.
  int16_t option = -1;
  const bool haveOption = trap.Run(afterTurn, [&] { option = host.SplitOption(); });
  const SplitSource source{entry.intermediate->Path(), entry.name, &record, true};
  // If the option cannot be read, the split is skipped but the intermediate is still deleted
  // below.
  if (haveOption) SplitIntermediate(host, trap, source, option, split);
  trap.Run(remove, [&] {
    host::DeleteFileQuietly(host, source.workbook);
    entry.intermediate.reset();
  });
}

void RunOneToManyLoop(host::Host& host, host::Trap& trap, int firstStatement, RunRecord& record) {
  const int n = firstStatement;
  const int step = n + 2 + 2 * kOneToManyTurnStatements;
  int32_t bound = 0;
  // The list size is read once. If the read fails, the bound stays 0 and no turn runs.
  trap.Run(n, [&] { bound = host.ListCount(); });
  for (int32_t i = 1; i <= bound;) {
    OneToManyTurn(host, trap, i, n + 2, record);
    // If the counter step fails, i would stay put and the same entry would repeat, so the loop
    // ends.
    if (!trap.Run(step, [&] { i = host::NextCounter(i); })) break;
  }
}

}  // namespace zavotrel::conversion
