#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace zavotrel::spreadsheet {

// How much of the start of a text the separator is sniffed from.
inline constexpr std::size_t kSeparatorSampleBytes = 64 * 1024;

// Picks the field separator of delimited text among comma, semicolon, tab and pipe, each cut by
// the reader's own record scanner over the first 64 KiB: the candidate that gives the most
// consistent number of fields (more than one) wins; among equally consistent ones, the one that
// cuts no field badly (quoted text cut open, a tab left inside a field), then the one with more
// fields. Comma when in doubt: no candidate splits anything, or a full tie.
char SniffSeparator(std::string_view text);

// The "sep=X" first line that exporters write to name the separator: X and the length of the
// line with its line end, or nothing when the text does not start with one.
struct SeparatorDirective {
  char separator = ',';
  std::size_t lineLength = 0;
};
std::optional<SeparatorDirective> FindSeparatorDirective(std::string_view text);

// The separator of a text and the part of it that is data: the "sep=" line decides and is
// dropped, else the separator is sniffed.
struct CsvDialect {
  char separator = ',';
  std::string_view data;
};
CsvDialect DecideDialect(std::string_view text);

}  // namespace zavotrel::spreadsheet
