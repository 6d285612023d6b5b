/*
 * Decodes UTF-8 one code point at a time, rejecting overlong forms, surrogates and values above
 * U+10FFFF, and builds validation and Latin-1 conversion on that decoder. IsValidUtf8 and
 * Utf8ToLatin1 walk the text with NextCodePoint, which advances pos by at least one byte on every
 * call, so their loops end even on malformed input; the caller must keep pos inside the text.
 */
#include "filelist/utf8_text.hpp"

namespace zavotrel::filelist {

std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byteAt(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  // Sequence length, the lead byte's payload and the smallest value that needs this length.
  struct Form {
    int length;
    char32_t value;
    char32_t smallest;
  };
  Form form{};
  // Leads 0xC0 and 0xC1 are left out because they could only begin overlong two-byte forms; 0xF5
  // and above could only exceed U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    form = {2, static_cast<char32_t>(lead & 0x1F), 0x80};
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    form = {3, static_cast<char32_t>(lead & 0x0F), 0x800};
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    form = {4, static_cast<char32_t>(lead & 0x07), 0x10000};
  } else {
    ++pos;
    return std::nullopt;
  }
  const int length = form.length;
  char32_t value = form.value;
  const char32_t smallest = form.smallest;
  // When too few bytes are left for the length, only the lead byte is skipped.
  if (text.size() - pos < static_cast<std::size_t>(length)) {
    ++pos;
    return std::nullopt;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byteAt(pos + i);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return std::nullopt;
    }
    // For E2 82 AC the payload is 0x2, then 0x2 << 6 | 0x02 = 0x82, then 0x82 << 6 | 0x2C =
    // 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  // E0 80 80 decodes to 0, below the 0x800 that needs three bytes, so it is rejected as overlong.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return std::nullopt;
  }
  pos += length;
  return value;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (!NextCodePoint(text, pos)) return false;
  }
  return true;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const unsigned char code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      text += c;
    } else {
      // 0xE9 becomes C3 A9: 0xC0 | (0xE9 >> 6 = 3), then 0x80 | 0x29.
      text += static_cast<char>(0xC0 | (code >> 6));
      text += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return text;
}

std::string Utf8ToLatin1(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::optional<char32_t> code = NextCodePoint(text, pos);
    // A malformed byte is skipped alone, so a stray lead byte such as 0xE9 gives exactly one "?".
    bytes += code && *code <= 0xFF ? static_cast<char>(*code) : '?';
  }
  return bytes;
}

}  // namespace zavotrel::filelist
