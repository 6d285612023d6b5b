#pragma once
#include <cstdint>
#include <string>

#include "host/host.hpp"

namespace zavotrel::conversion {

// The separator of the joined text, which is read back with it rather than sniffed.
inline constexpr char kJoinedTextSeparator = ',';

// Copies the records of `source` onto the end of `destination` (index 2 and above) or into a
// fresh destination (index below 2), creating it when missing. The source is read on its own: its
// encoding decoded (decided for the whole source from its start, see text_decoding.hpp), its
// separator taken from a "sep=" first line or sniffed, its fields split by its own quoting. Its
// records are written as UTF-8 in one dialect: separated by kJoinedTextSeparator, quoted where
// needed, each ended by CR LF. So a join of files with other separators, encodings or a quote
// left open is exactly their grids, stacked. The source's number
// convention is decided from its own fields (the Host's choice first); when it is not the
// default, a typing marker line before its records and one back to the default after them tell
// the reader, and the Host is told which convention the source was read in. Each 10,000th
// record updates the progress caption, repaints and yields.
//
// Failures are reported through the Host with the procedure's own ErrorReport and never reach
// the caller. A source that cannot be read to its end (missing, a folder, not text, a record too
// wide or a field too long for a sheet) adds nothing: the destination is cut back to what it
// held before. The result tells the caller whether the whole source arrived, so that no workbook
// is made from text that is not there.
bool JoinFilesFSO(host::Host& host, const std::string& source, const std::string& destination, int32_t index);

}  // namespace zavotrel::conversion
