#include "filelist/wildcard_match.hpp"

#include <vector>

#include "spreadsheet/text/utf8.hpp"

namespace zavotrel::filelist {
namespace {

// Malformed bytes become values beyond Unicode, so each matches only the same byte.
constexpr char32_t kMalformedByteBase = 0x110000;

// Simple lower-casing for the scripts file names most often use: Latin (Basic, Latin-1,
// Extended-A), Greek and Cyrillic. Other characters compare as they are.
char32_t FoldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (c == 0x178) return 0xFF;
    const bool upperIsOdd = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return upperIsOdd ? (c % 2 == 1 ? c + 1 : c) : (c % 2 == 0 ? c + 1 : c);
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

std::vector<char32_t> FoldedUnits(std::string_view text) {
  std::vector<char32_t> units;
  units.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const std::optional<char32_t> code = spreadsheet::NextCodePoint(text, pos);
    units.push_back(code ? FoldCase(*code) : kMalformedByteBase + static_cast<unsigned char>(text[start]));
  }
  return units;
}

// Greedy match with one remembered "*": linear in practice, never exponential.
bool Matches(const std::vector<char32_t>& pattern, std::size_t patternEnd, const std::vector<char32_t>& name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = patternEnd, starN = 0;
  while (n < name.size()) {
    if (p < patternEnd && pattern[p] == U'*') {
      starP = p++;
      starN = n;
    } else if (p < patternEnd && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (starP != patternEnd) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < patternEnd && pattern[p] == U'*') ++p;
  return p == patternEnd;
}

}  // namespace

bool WildcardMatches(std::string_view pattern, std::string_view name) {
  const std::vector<char32_t> p = FoldedUnits(pattern);
  const std::vector<char32_t> n = FoldedUnits(name);
  if (Matches(p, p.size(), n)) return true;
  const bool endsInDotStar = p.size() >= 2 && p[p.size() - 2] == U'.' && p.back() == U'*';
  return endsInDotStar && Matches(p, p.size() - 2, n);
}

}  // namespace zavotrel::filelist
