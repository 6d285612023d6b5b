#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "conversion/convert_one_file.hpp"
#include "conversion/run_record.hpp"
#include "conversion/split_source.hpp"
#include "host/error_trap.hpp"
#include "host/host.hpp"

namespace zavotrel::conversion {

// Which split procedure an entry of the split drop-down calls, and with what.
enum class SplitProcedure { None, ByColumn, ByRow, ByEachCell, ByBlocks };
struct SplitEntry {
  SplitProcedure procedure = SplitProcedure::None;
  int32_t first = 0;   // the step (by column, by row; 4 asks), or the block's rows
  int32_t second = 0;  // the block's columns
  bool askBlockSize = false;  // the block's rows and columns are asked for every file
};

// The drop-down's thirteen entries, by index: every 1, 2, 3 or x columns; every 1, 2, 3 or x
// rows; each cell; blocks of 1 × 2, 2 × 1, 2 × 2 and x × y rows by columns.
inline constexpr std::array<SplitEntry, 13> kSplitEntries = {{
    {SplitProcedure::ByColumn, 1},
    {SplitProcedure::ByColumn, 2},
    {SplitProcedure::ByColumn, 3},
    {SplitProcedure::ByColumn, 4},
    {SplitProcedure::ByRow, 1},
    {SplitProcedure::ByRow, 2},
    {SplitProcedure::ByRow, 3},
    {SplitProcedure::ByRow, 4},
    {SplitProcedure::ByEachCell},
    {SplitProcedure::ByBlocks, 1, 2},
    {SplitProcedure::ByBlocks, 2, 1},
    {SplitProcedure::ByBlocks, 2, 2},
    {SplitProcedure::ByBlocks, 0, 0, true},
}};
// The entry of `splitOption`; no procedure for -1 (nothing selected) or any other number.
SplitEntry SplitEntryFor(int16_t splitOption);

// SplitIntermediate's statement count: one call per entry, the entry with asked sizes three.
inline constexpr int kSplitIntermediateStatements = 15;
// Cuts one intermediate workbook as entry `splitOption` says, under the run's trap with statements
// numbered from `firstStatement`. The block sizes of the last entry are asked first, rows then
// columns, each until the answer gives a whole number from 1 to 2,147,483,647.
void SplitIntermediate(host::Host& host, host::Trap& trap, const SplitSource& intermediate, int16_t splitOption,
                       int firstStatement);

// One turn of the one-to-many loop for list entry `index`, statements numbered from
// `firstStatement`: the entry converted as in one-to-one into a private intermediate, reading the
// split option, the split, the delete.
inline constexpr int kOneToManyTurnStatements = 2 + kConvertListEntryStatements + kSplitIntermediateStatements;
void OneToManyTurn(host::Host& host, host::Trap& trap, int32_t index, int firstStatement, RunRecord& record);

// The one-to-many file loop's statement count under the run's trap: the loop bound, one turn and
// the loop step.
inline constexpr int kOneToManyStatements = 2 + kOneToManyTurnStatements;

// The one-to-many branch of the conversion run: every listed file is converted as in
// one-to-one into a private intermediate workbook in the temporary folder, the intermediate is
// cut into pieces named after the input's (claimed) name in the output folder according to the
// split option (read anew for every file), then deleted; with nothing selected it is deleted
// uncut. No workbook of the user's is ever replaced or deleted for it. Runs under the run's trap
// with statements numbered from `firstStatement`; the pieces are reported to `record`.
void RunOneToManyLoop(host::Host& host, host::Trap& trap, int firstStatement, RunRecord& record);

}  // namespace zavotrel::conversion
