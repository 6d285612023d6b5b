#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace zavotrel::spreadsheet {

// How much of the start of a text the separator is sniffed from.
inline constexpr std::size_t kSeparatorSampleBytes = 64 * 1024;

// Picks the field separator of delimited text among comma, semicolon, tab and pipe, each cut by
// the reader's own record scanner over the first 64 KiB. Blank lines do not vote, nor do lines
// starting with '#' while other lines are left. The vote is held over the data body: from the
// record where, for some candidate, the most records agree on one field count above one, net of
// those that do not, so that a title or account lines above a table do not outvote it. There the
// candidate that gives the most consistent number of fields (more than one) wins; among equally
// consistent ones, the one that cuts no field badly (quoted text cut open, a tab left between
// the text of a field while the tab itself cuts as steadily), then the one whose columns hold
// numbers or dates rather than text, then the one with more fields. Comma when in doubt: no
// candidate splits anything, or a full tie.
char SniffSeparator(std::string_view text);

// The "sep=X" first line that exporters write to name the separator: X and the length of the
// line with its line end, or nothing when the text does not start with one.
struct SeparatorDirective {
  char separator = ',';
  std::size_t lineLength = 0;
};
std::optional<SeparatorDirective> FindSeparatorDirective(std::string_view text);

// The separator of a text and the part of it that is data: the "sep=" line decides and is
// dropped, else the separator is sniffed. A separator given (not 0) is used whatever the text
// says; a "sep=" line is then dropped only when it names that same separator.
struct CsvDialect {
  char separator = ',';
  std::string_view data;
};
CsvDialect DecideDialect(std::string_view text, char separatorOverride = 0);

}  // namespace zavotrel::spreadsheet
