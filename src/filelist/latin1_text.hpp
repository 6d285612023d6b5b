#pragma once
#include <string>
#include <string_view>

namespace zavotrel::filelist {

// Bytes 0-255 as the Latin-1 characters of the same codes, written as UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);
// The reverse; a character above U+00FF, or a malformed byte, becomes "?" as an 8-bit character
// set would show it.
std::string Utf8ToLatin1(std::string_view text);

}  // namespace zavotrel::filelist
