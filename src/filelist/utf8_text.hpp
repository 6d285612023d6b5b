#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zavotrel::filelist {

// Reads the code point that starts at text[pos] and moves pos past it. Gives nothing (and moves
// pos by one byte) for a byte that does not start a well-formed UTF-8 sequence: overlong forms,
// surrogates and values above U+10FFFF are not well-formed.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos);

bool IsValidUtf8(std::string_view text);

// Bytes 0-255 as the Latin-1 characters of the same codes, written as UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);
// The reverse; a character above U+00FF, or a malformed byte, becomes "?" as an 8-bit character
// set would show it.
std::string Utf8ToLatin1(std::string_view text);

}  // namespace zavotrel::filelist
