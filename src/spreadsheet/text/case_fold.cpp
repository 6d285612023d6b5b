#include "spreadsheet/text/case_fold.hpp"

#include "spreadsheet/text/utf8.hpp"

namespace zavotrel::spreadsheet {
namespace {

// In blocks where capital and small letters alternate, the capital on even code points.
constexpr bool InPairsUpperEven(char32_t c) {
  return (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x1DE && c <= 0x1EF) ||
         (c >= 0x1F8 && c <= 0x21F) || (c >= 0x222 && c <= 0x233) || (c >= 0x3D8 && c <= 0x3EF) ||
         (c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F) ||
         (c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF);
}

// The same with the capital on odd code points.
constexpr bool InPairsUpperOdd(char32_t c) {
  return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E) || (c >= 0x1CD && c <= 0x1DC) ||
         (c >= 0x4C1 && c <= 0x4CE);
}

}  // namespace

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 32 : c;
  if (c == 0xB5) return 0x3BC;  // micro sign: Greek mu
  if (c >= 0xC0 && c <= 0xDE) return c == 0xD7 ? c : c + 32;
  if (c < 0x100) return c;
  if (c == 0x178) return 0xFF;
  if (c == 0x17F) return U's';  // long s
  if (InPairsUpperEven(c)) return c % 2 == 0 ? c + 1 : c;
  if (InPairsUpperOdd(c)) return c % 2 == 1 ? c + 1 : c;
  // Greek: accented capitals, the plain ones, final sigma.
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c == 0x3C2) return 0x3C3;
  // Cyrillic.
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c == 0x4C0) return 0x4CF;
  // Armenian.
  if (c >= 0x531 && c <= 0x556) return c + 48;
  if (c == 0x1E9E) return 0xDF;  // capital sharp s
  // Full-width Latin capitals.
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
  return c;
}

std::string FoldedCase(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    if (const std::optional<char32_t> code = NextCodePoint(text, pos)) {
      AppendUtf8(FoldCase(*code), folded);
    } else {
      pos = start + 1;
      folded += text[start];
    }
  }
  return folded;
}

}  // namespace zavotrel::spreadsheet
