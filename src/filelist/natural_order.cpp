/*
 * Orders file names for sorting. CompareNaturally applies the digit-value and case-blind rules,
 * and NaturalLess breaks its ties by plain byte order, which gives std::sort a strict ordering.
 */
#include "filelist/natural_order.hpp"

#include <algorithm>

namespace zavotrel::filelist {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// -1, 0 or 1 as a sorts before, with or after b under the natural rules alone.
int CompareNaturally(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Values of any length: without leading zeros, the longer run is the larger number.
      std::size_t runA = i, runB = j;
      while (runA < a.size() && a[runA] == '0') ++runA;
      while (runB < b.size() && b[runB] == '0') ++runB;
      // Leading zeros are skipped first, so "file007" against "file10" compares the runs "7" and
      // "10".
      std::size_t endA = runA, endB = runB;
      while (endA < a.size() && IsDigit(a[endA])) ++endA;
      while (endB < b.size() && IsDigit(b[endB])) ++endB;
      // A shorter run is the smaller value: "7" (length 1) against "10" (length 2) gives -1. Runs
      // of equal length compare digit by digit, and all-zero runs are empty and tie.
      if (endA - runA != endB - runB) return endA - runA < endB - runB ? -1 : 1;
      if (const int order = a.substr(runA, endA - runA).compare(b.substr(runB, endB - runB)); order != 0)
        return order < 0 ? -1 : 1;
      i = endA;
      j = endB;
      continue;
    }
    // Only ASCII letters are folded; other bytes compare by unsigned value.
    const unsigned char x = static_cast<unsigned char>(FoldCase(a[i]));
    const unsigned char y = static_cast<unsigned char>(FoldCase(b[j]));
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  // When one name is a prefix of the other, the shorter one sorts first, so "file" comes before
  // "file1".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
  const int order = CompareNaturally(a, b);
  // "File2" and "file02" tie, and byte order then puts "File2" first because 'F' is below 'f'.
  return order != 0 ? order < 0 : a < b;
}

void SortNaturally(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
}

}  // namespace zavotrel::filelist
