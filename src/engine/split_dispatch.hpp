#pragma once
#include <string>

#include "engine/convert_one_file.hpp"
#include "engine/error_trap.hpp"
#include "engine/host.hpp"

namespace zavotrel::engine {

// The one-to-many file loop's statement count under the run's trap: the loop bound, one
// one-to-one turn, the split, the delete and the loop step.
inline constexpr int kOneToManyStatements = 4 + kConvertListEntryStatements;

// The one-to-many branch of the conversion run: every listed file is converted as in
// one-to-one into an intermediate workbook in the output folder, the intermediate is cut into
// pieces according to the split option (read anew for every file), then deleted, so that only
// the pieces remain. Runs under the run's trap with statements numbered from `firstStatement`.
void RunOneToManyLoop(Host& host, Trap& trap, int firstStatement);

// Cuts one intermediate workbook according to `splitOption` (0 to 12; anything else: no split).
void SplitIntermediate(Host& host, const std::string& intermediate, int16_t splitOption);

}  // namespace zavotrel::engine
