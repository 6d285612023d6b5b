/*
 * Converts between raw bytes, read as Latin-1, and UTF-8 text, so that any byte value can pass
 * through a text store and come back unchanged.
 */
#include "filelist/latin1_text.hpp"

#include <optional>

#include "spreadsheet/text/utf8.hpp"

namespace zavotrel::filelist {

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string text;
  // Bytes 0x80 and above take two UTF-8 bytes each, so twice the input size is always enough.
  text.reserve(bytes.size() * 2);
  for (char c : bytes) spreadsheet::AppendUtf8(static_cast<unsigned char>(c), text);
  return text;
}

std::string Utf8ToLatin1(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::optional<char32_t> code = spreadsheet::NextCodePoint(text, pos);
    // "é" (C3 A9) gives byte E9, while "€" (U+20AC) gives "?".
    bytes += code && *code <= 0xFF ? static_cast<char>(*code) : '?';
  }
  return bytes;
}

}  // namespace zavotrel::filelist
