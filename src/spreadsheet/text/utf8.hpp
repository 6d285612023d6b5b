#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zavotrel::spreadsheet {

// Writes the UTF-8 form of a code point (at most 4 bytes) at `out`; returns the end.
char* PutUtf8(char* out, char32_t c);
// Appends the UTF-8 form of a code point.
void AppendUtf8(char32_t c, std::string& out);

// The length of the well-formed UTF-8 sequence that starts at text[at], or 0 when none does:
// overlong forms, surrogates, values above U+10FFFF and sequences cut off by the end are not
// well-formed. An ASCII byte is a sequence of one.
inline std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0; };
  const auto within = [&](std::size_t k, unsigned char low, unsigned char high) {
    return byte(k) >= low && byte(k) <= high;
  };
  const unsigned char lead = byte(0);
  if (at >= text.size()) return 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return within(1, 0x80, 0xBF) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const bool second = lead == 0xE0   ? within(1, 0xA0, 0xBF)
                        : lead == 0xED ? within(1, 0x80, 0x9F)  // no surrogates
                                       : within(1, 0x80, 0xBF);
    return second && within(2, 0x80, 0xBF) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const bool second = lead == 0xF0   ? within(1, 0x90, 0xBF)
                        : lead == 0xF4 ? within(1, 0x80, 0x8F)  // nothing above U+10FFFF
                                       : within(1, 0x80, 0xBF);
    return second && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// The length of the longest prefix of `text` that is well-formed UTF-8.
std::size_t ValidUtf8Prefix(std::string_view text);
inline bool IsValidUtf8(std::string_view text) { return ValidUtf8Prefix(text) == text.size(); }

// Reads the code point that starts at text[pos] and moves pos past it. Gives nothing (and moves
// pos by one byte) for a byte that does not start a well-formed sequence.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos);

// The length of UTF-8 text in UTF-16 code units, as spreadsheets count a cell's characters.
std::size_t Utf16Length(std::string_view utf8);

}  // namespace zavotrel::spreadsheet
