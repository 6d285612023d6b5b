/*
 * Matches file-name wildcards by first turning the pattern and the name into case-folded code
 * points, then running a backtracking match that remembers only the latest "*". WildcardMatches
 * tries the whole pattern and, when it ends in ".*", tries again without those two units, so a
 * name without the dot can still match.
 */
#include "filelist/wildcard_match.hpp"

#include <vector>

#include "spreadsheet/text/case_fold.hpp"
#include "spreadsheet/text/utf8.hpp"

namespace zavotrel::filelist {
namespace {

// Malformed bytes become values beyond Unicode, so each matches only the same byte.
constexpr char32_t kMalformedByteBase = 0x110000;

std::vector<char32_t> FoldedUnits(std::string_view text) {
  std::vector<char32_t> units;
  units.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const std::optional<char32_t> code = spreadsheet::NextCodePoint(text, pos);
    // A malformed pattern byte becomes such a unit too, so it never acts as "*" or "?".
    units.push_back(code ? spreadsheet::FoldCase(*code) : kMalformedByteBase + static_cast<unsigned char>(text[start]));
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
      // On a mismatch after a "*", that star takes one more name unit and matching resumes after
      // it: "a*c" against "abbc" retries at n = 2, then at n = 3, where "c" matches.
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
  // "a.*" against "a" fails whole, then the pattern "a" alone matches.
  const bool endsInDotStar = p.size() >= 2 && p[p.size() - 2] == U'.' && p.back() == U'*';
  return endsInDotStar && Matches(p, p.size() - 2, n);
}

}  // namespace zavotrel::filelist
