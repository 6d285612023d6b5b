#pragma once
#include <cstddef>
#include <string_view>

namespace zavotrel::spreadsheet {

// Letter case of ASCII only, exactly: no other byte changes, so '-' never matches '\r' as it
// would if every byte were ORed with 0x20. Keywords of formats and XML are ASCII.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// True when `text` holds `word` at `pos`, letter case aside.
constexpr bool StartsWithIgnoringAsciiCase(std::string_view text, std::size_t pos, std::string_view word) {
  return pos <= text.size() && text.size() - pos >= word.size() &&
         EqualsIgnoringAsciiCase(text.substr(pos, word.size()), word);
}

}  // namespace zavotrel::spreadsheet
