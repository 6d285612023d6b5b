#include "automation/csv_dialect.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zavotrel::automation {
namespace {

constexpr char kCandidates[] = {',', ';', '\t', '|'};

// The number of fields of every record in `sample` split by `separator`, as the reader would
// split them; blank lines are left out. A record cut off by the end of the sample counts too:
// a file may start with records longer than the sample.
std::vector<uint32_t> FieldCounts(std::string_view sample, char separator) {
  std::vector<uint32_t> counts;
  uint32_t fields = 1;
  bool inQuotes = false;
  bool atFieldStart = true;
  bool blank = true;
  for (std::size_t i = 0; i < sample.size(); ++i) {
    const char c = sample[i];
    if (inQuotes) {
      if (c == '"') {
        if (i + 1 < sample.size() && sample[i + 1] == '"')
          ++i;
        else
          inQuotes = false;
      }
      continue;
    }
    if (c == '\n' || c == '\r') {
      if (!blank) counts.push_back(fields);
      if (c == '\r' && i + 1 < sample.size() && sample[i + 1] == '\n') ++i;
      fields = 1;
      atFieldStart = true;
      blank = true;
      continue;
    }
    blank = false;
    if (c == separator) {
      ++fields;
      atFieldStart = true;
    } else {
      inQuotes = c == '"' && atFieldStart;
      atFieldStart = false;
    }
  }
  if (!blank) counts.push_back(fields);
  return counts;
}

// The share of records holding the most frequent field count, or 0 when that count is 1
// (the separator splits nothing).
double Consistency(std::vector<uint32_t> counts) {
  if (counts.empty()) return 0;
  std::sort(counts.begin(), counts.end());
  std::size_t bestRun = 0;
  uint32_t bestCount = 1;
  for (std::size_t i = 0; i < counts.size();) {
    std::size_t j = i;
    while (j < counts.size() && counts[j] == counts[i]) ++j;
    if (j - i >= bestRun) {  // on equal runs the larger field count wins
      bestRun = j - i;
      bestCount = counts[i];
    }
    i = j;
  }
  return bestCount > 1 ? static_cast<double>(bestRun) / counts.size() : 0;
}

}  // namespace

char SniffSeparator(std::string_view text) {
  const std::string_view sample = text.substr(0, kSeparatorSampleBytes);
  char best = ',';
  double bestScore = 0;
  for (char candidate : kCandidates) {
    const double score = Consistency(FieldCounts(sample, candidate));
    if (score > bestScore) {
      bestScore = score;
      best = candidate;
    }
  }
  return best;
}

}  // namespace zavotrel::automation
