#pragma once
#include <cstdint>
#include <string>

#include "conversion/split_source.hpp"
#include "host/host.hpp"

namespace zavotrel::conversion {

// The step that makes the procedures below ask the user for the step instead.
inline constexpr int32_t kAskForStep = 4;

// Cut every sheet of the source's workbook into pieces of `step` whole rows (columns),
// counted from row (column) 1 of the sheet, and save each piece at A1 of a workbook of its own in
// the output folder, named by PieceFileName and numbered across all sheets. A step of 4 asks the
// user for the step first. Failing steps show the ErrorReport and the procedure goes on; it
// always ends, both instances quit. The source workbook is left where it is. Steps reaching past
// the sheet take in the rest of it: every step the prompt accepts works.
void SplitFileByRow(host::Host& host, const SplitSource& source, int32_t step);
void SplitFileByColumn(host::Host& host, const SplitSource& source, int32_t step);
inline void SplitFileByRow(host::Host& host, const std::string& sourcePath, int32_t step) {
  SplitFileByRow(host, SplitSource::At(sourcePath), step);
}
inline void SplitFileByColumn(host::Host& host, const std::string& sourcePath, int32_t step) {
  SplitFileByColumn(host, SplitSource::At(sourcePath), step);
}

}  // namespace zavotrel::conversion
