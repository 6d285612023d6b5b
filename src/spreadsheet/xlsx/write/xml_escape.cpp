/*
 * Escapes text for element content and for attribute values, with one scanner shared by both
 * modes. Runs of plain printable ASCII are copied in bulk. Every other byte goes through a switch
 * that writes an entity, a _xHHHH_ code, a checked UTF-8 sequence or U+FFFD. Each input byte
 * yields at most seven output bytes, which is what MaxEscapedSize allows for.
 */
#include "spreadsheet/xlsx/write/xml_escape.hpp"

#include <array>
#include <cstring>

#include "spreadsheet/text/utf8.hpp"

namespace zavotrel::spreadsheet {
namespace {

enum class Mode { Text, Attribute };

// Bytes that are copied as they are; everything else takes the careful path.
constexpr std::array<bool, 256> SafeBytes(Mode mode) {
  std::array<bool, 256> safe{};
  for (int c = 0x20; c < 0x80; ++c) safe[c] = true;
  // The underscore leaves the fast path because it may start a literal _xHHHH_; bytes from 0x80 up
  // also take the slow path, for UTF-8 checking.
  safe['&'] = safe['<'] = safe['>'] = safe['_'] = false;
  if (mode == Mode::Attribute) safe['"'] = false;
  return safe;
}
constexpr auto kSafeInText = SafeBytes(Mode::Text);
constexpr auto kSafeInAttribute = SafeBytes(Mode::Attribute);

constexpr char kHex[] = "0123456789ABCDEF";

char* Put(char* out, std::string_view bytes) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

// The result is always seven bytes: code 0x1F becomes _x001F_.
char* PutCodeEscape(char* out, unsigned code) {
  *out++ = '_';
  *out++ = 'x';
  for (int shift = 12; shift >= 0; shift -= 4) *out++ = kHex[(code >> shift) & 0xF];
  *out++ = '_';
  return out;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// True when text[i] starts a literal _xHHHH_ that a reader would decode.
bool StartsCodeEscape(std::string_view text, std::size_t i) {
  // The caller has already seen the underscore at text[i]; the text _x0041_ is written as
  // _x005F_x0041_.
  return i + 7 <= text.size() && text[i + 1] == 'x' && IsHex(text[i + 2]) && IsHex(text[i + 3]) &&
         IsHex(text[i + 4]) && IsHex(text[i + 5]) && text[i + 6] == '_';
}

char* Escape(std::string_view text, char* out, Mode mode, bool& preserveSpace) {
  const auto& safe = mode == Mode::Text ? kSafeInText : kSafeInAttribute;
  const std::size_t n = text.size();
  std::size_t i = 0;
  // Each pass copies the longest run of safe bytes, then handles the one byte that stopped it.
  while (i < n) {
    std::size_t run = i;
    while (run < n && safe[static_cast<unsigned char>(text[run])]) ++run;
    if (run > i) {
      std::memcpy(out, text.data() + i, run - i);
      out += run - i;
      i = run;
      if (i == n) break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '&': out = Put(out, "&amp;"); break;
      case '<': out = Put(out, "&lt;"); break;
      case '>': out = Put(out, "&gt;"); break;
      case '"': out = Put(out, "&quot;"); break;
      case '\r':
        out = Put(out, "&#13;");
        preserveSpace = true;
        break;
      case '\t':
      case '\n':
        // Element content keeps tab and LF as they are, but they still ask for preserved space.
        if (mode == Mode::Attribute)
          out = Put(out, c == '\t' ? "&#9;" : "&#10;");
        else
          *out++ = static_cast<char>(c);
        preserveSpace = true;
        break;
      case '_':
        out = StartsCodeEscape(text, i) ? Put(out, "_x005F_") : Put(out, "_");
        break;
      default:
        if (c < 0x20) {
          out = PutCodeEscape(out, c);
          break;
        }
        // A nonzero length means a whole valid sequence, which is copied or coded at once;
        // continue skips the single-byte step below.
        if (const std::size_t length = Utf8SequenceLength(text, i)) {
          // U+FFFE and U+FFFF are valid UTF-8 but not XML characters.
          if (c == 0xEF && text[i + 1] == '\xBF' && (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
            out = PutCodeEscape(out, text[i + 2] == '\xBE' ? 0xFFFE : 0xFFFF);
          } else {
            std::memcpy(out, text.data() + i, length);
            out += length;
          }
          i += length;
          continue;
        }
        out = Put(out, "\xEF\xBF\xBD");  // U+FFFD for a byte that is not UTF-8
        break;
    }
    ++i;
  }
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

char* EscapeText(std::string_view text, char* out, bool& preserveSpace) {
  // Blanks at either end set the flag here, and Escape may set it later for tabs and line breaks.
  preserveSpace = !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
  return Escape(text, out, Mode::Text, preserveSpace);
}

char* EscapeAttribute(std::string_view text, char* out) {
  bool unused = false;
  return Escape(text, out, Mode::Attribute, unused);
}

std::string EscapeAttribute(std::string_view text) {
  // Allocates room for the worst case, then cuts the string to what was written.
  std::string escaped(MaxEscapedSize(text.size()), '\0');
  escaped.resize(static_cast<std::size_t>(EscapeAttribute(text, escaped.data()) - escaped.data()));
  return escaped;
}

}  // namespace zavotrel::spreadsheet
