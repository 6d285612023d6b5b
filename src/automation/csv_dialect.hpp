#pragma once
#include <cstddef>
#include <string_view>

namespace zavotrel::automation {

// How much of the start of a text the separator is sniffed from.
inline constexpr std::size_t kSeparatorSampleBytes = 64 * 1024;

// Picks the field separator of delimited text among comma, semicolon, tab and pipe: the one
// that splits the records of the first 64 KiB (quotes respected) into the most consistent
// number of fields, more than one. Comma when in doubt: no candidate splits anything, or a
// tie (then the earlier in that order wins).
char SniffSeparator(std::string_view text);

}  // namespace zavotrel::automation
