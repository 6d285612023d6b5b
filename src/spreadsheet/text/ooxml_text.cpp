/*
 * Turns the _xHHHH_ escapes of Office Open XML text back into UTF-8. memchr jumps from one
 * underscore to the next and copies the bytes between them whole. EscapeAt decides whether the
 * seven bytes starting at an underscore form an escape. A high surrogate escape is joined with a
 * low one that follows at once.
 */
#include "spreadsheet/text/ooxml_text.hpp"

#include <cstring>

#include "spreadsheet/text/utf8.hpp"

namespace zavotrel::spreadsheet {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of an escape starting at text[at], or -1 when there is none there.
int EscapeAt(std::string_view text, std::size_t at) {
  // Seven bytes are needed: '_', 'x' or 'X', four hex digits of either case, then '_'.
  if (at + 7 > text.size() || text[at] != '_' || (text[at + 1] != 'x' && text[at + 1] != 'X') || text[at + 6] != '_')
    return -1;
  int unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

}  // namespace

bool MayHoldOoxmlEscape(std::string_view text) {
  // Only a cheap filter: any text of seven or more bytes that holds an underscore passes.
  return text.size() >= 7 && std::memchr(text.data(), '_', text.size()) != nullptr;
}

void AppendOoxmlUnescaped(std::string_view text, std::string& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    const void* found = std::memchr(text.data() + i, '_', text.size() - i);
    const std::size_t underscore = found ? static_cast<const char*>(found) - text.data() : text.size();
    out.append(text.data() + i, underscore - i);
    i = underscore;
    if (i >= text.size()) break;
    const int unit = EscapeAt(text, i);
    // A lone underscore is copied and scanning resumes at the next byte, so "_x_x0041_" still
    // yields "_x" and then 'A'.
    if (unit < 0) {
      out += '_';
      ++i;
      continue;
    }
    i += 7;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const int low = EscapeAt(text, i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // E.g. _xD83D__xDE00_ gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        AppendUtf8(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00), out);
        i += 7;
        continue;
      }
      // The unit after an unpaired high surrogate is not consumed, so it is read again on the next
      // pass of the loop.
      AppendUtf8(0xFFFD, out);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      AppendUtf8(0xFFFD, out);
    } else {
      // _x005F_ lands here and gives '_'.
      AppendUtf8(static_cast<char32_t>(unit), out);
    }
  }
}

}  // namespace zavotrel::spreadsheet
