/*
 * Walks UTF-8 text code point by code point to find characters that make a name or path unusable;
 * an empty text passes both checks.
 */
#include "filelist/name_characters.hpp"

#include "spreadsheet/text/utf8.hpp"

namespace zavotrel::filelist {
namespace {

// C0 controls (0 to 31), DEL (127) and the C1 range (128 to 159).
bool IsControl(char32_t code) { return code < 32 || (code >= 127 && code <= 159); }

}  // namespace

bool NameHasOddCharacters(std::string_view name) {
  for (std::size_t pos = 0; pos < name.size();) {
    const std::optional<char32_t> code = spreadsheet::NextCodePoint(name, pos);
    // A malformed sequence yields no code point and counts as odd.
    if (!code || IsControl(*code) || *code == U'?') return true;
  }
  return false;
}

bool PathHasControlCharacters(std::string_view path) {
  for (std::size_t pos = 0; pos < path.size();) {
    const std::optional<char32_t> code = spreadsheet::NextCodePoint(path, pos);
    if (!code || IsControl(*code)) return true;
  }
  return false;
}

}  // namespace zavotrel::filelist
