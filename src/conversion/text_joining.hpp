#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
//
// With `first`, the source's first record is told back as it was written; with `header` too, a
// first record equal to it is left out of the destination.
struct JoinedFirstRecord {
  bool present = false;  // a first record with a field that is not empty
  std::string bytes;     // as written to the joined text, its CR LF included
  uint64_t offset = 0;   // where it starts in what this source wrote (after a typing marker)
  bool dropped = false;  // equal to `header`: not written
};
bool JoinFilesFSO(host::Host& host, const std::string& source, const std::string& destination, int32_t index,
                  JoinedFirstRecord* first = nullptr, const std::string* header = nullptr);

// The header of a stacked join with a header row: the first row of the first source that has
// one, kept once. The sources are told to it in list order, each once it has joined.
class JoinedHeader {
 public:
  // The header's bytes in the joined text, once a source has given them.
  const std::string* Bytes() const { return header_ ? &*header_ : nullptr; }
  // Whether the first record of `input` is to be left out: it equals the header. One that
  // differs stays, and a note says so.
  bool Take(const std::string& input, const JoinedFirstRecord& first);
  // What the closing message says about first rows that were kept, in list order.
  const std::vector<std::string>& Notes() const { return notes_; }

 private:
  std::optional<std::string> header_;
  std::string headerInput_;
  std::vector<std::string> notes_;
};

}  // namespace zavotrel::conversion
