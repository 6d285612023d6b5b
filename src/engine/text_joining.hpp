#pragma once
#include <cstdint>
#include <string>

#include "engine/host.hpp"

namespace zavotrel::engine {

// Copies the lines of `source` onto the end of `destination` (index 2 and above) or into a fresh
// destination (index below 2), creating it when missing. The source is decoded on its own (a
// byte-order mark decides, else UTF-8 line by line with Windows-1252 for lines that are not);
// line ends CR LF, LF and a lone CR are accepted, and every line is written as UTF-8 followed by
// CR LF. Each 10,000th line updates the progress caption, repaints and yields.
//
// Failures are reported through the Host with the procedure's own ErrorReport and never reach
// the caller. A source that cannot be read to its end (missing, a folder, not text) adds nothing:
// the destination is cut back to what it held before. The result tells the caller whether the
// whole source arrived, so that no workbook is made from text that is not there.
bool JoinFilesFSO(Host& host, const std::string& source, const std::string& destination, int32_t index);

}  // namespace zavotrel::engine
