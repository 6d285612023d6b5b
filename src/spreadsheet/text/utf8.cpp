/*
 * Encodes code points as UTF-8, checks and decodes UTF-8, and counts its UTF-16 units. Checking
 * and decoding both go through Utf8SequenceLength, so NextCodePoint decodes a sequence only after
 * its form has been checked. AppendUtf8 is a thin wrapper around PutUtf8.
 */
#include "spreadsheet/text/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace zavotrel::spreadsheet {

char* PutUtf8(char* out, char32_t c) {
  // The length follows the range of c, e.g. U+00E9 gives 0xC3 0xA9.
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

void AppendUtf8(char32_t c, std::string& out) {
  // Four bytes is the longest form PutUtf8 writes.
  char bytes[4];
  out.append(bytes, static_cast<std::size_t>(PutUtf8(bytes, c) - bytes));
}

std::size_t ValidUtf8Prefix(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // Most text is ASCII: skip it 16 bytes at a time.
    while (i + 16 <= n) {
      uint64_t a, b;
      std::memcpy(&a, text.data() + i, 8);
      std::memcpy(&b, text.data() + i + 8, 8);
      // memcpy reads the two words without any alignment rule; a set high bit in any of the 16
      // bytes ends the fast path, and that sequence is checked on its own.
      if ((a | b) & 0x8080808080808080ull) break;
      i += 16;
    }
    if (i >= n) break;
    const std::size_t length = Utf8SequenceLength(text, i);
    // The first byte that starts no well-formed sequence ends the prefix, and its offset is the
    // answer.
    if (length == 0) return i;
    i += length;
  }
  return n;
}

std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos) {
  const std::size_t length = Utf8SequenceLength(text, pos);
  if (length == 0) {
    ++pos;
    return std::nullopt;
  }
  // Indexed by sequence length, this masks the payload bits of the lead byte; e.g. 0xC3 0xA9 gives
  // ((0xC3 & 0x1F) << 6) | 0x29 = 0xE9.
  static constexpr unsigned char kLeadPayload[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t value = static_cast<unsigned char>(text[pos]) & kLeadPayload[length];
  for (std::size_t k = 1; k < length; ++k) value = (value << 6) | (static_cast<unsigned char>(text[pos + k]) & 0x3F);
  pos += length;
  return value;
}

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    // Only lead bytes are counted, so the result holds for well-formed text; U+00E9 followed by
    // U+1F600 counts 1 + 2 = 3.
    units += c >= 0xF0 ? 2 : 1;        // four-byte sequences need a surrogate pair
  }
  return units;
}

}  // namespace zavotrel::spreadsheet
