#include "spreadsheet/csv/csv_dialect.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "spreadsheet/csv/csv_record_scanner.hpp"

namespace zavotrel::spreadsheet {
namespace {

constexpr char kCandidates[] = {',', ';', '\t', '|'};

// What one candidate separator makes of the sample: the field count of every record (blank
// lines left out) and whether any field is cut badly: a quoted field with text after its closing
// quote, a quote inside an unquoted field, or a tab inside an unquoted field. A separator that
// cuts through quoted text leaves such fields behind, and a tab is hardly ever data: where tabs
// are left inside fields, the tab is the separator.
class CandidateTally {
 public:
  explicit CandidateTally(char separator) : separator_(separator) {}

  bool BeginRecord(const char*) {
    fields_ = 0;
    blank_ = true;
    return true;
  }
  void Field(std::string_view text, const CsvFieldShape& shape) {
    ++fields_;
    if (!text.empty() || shape.quoted) blank_ = false;
    if (shape.quoted ? !shape.closedCleanly && !shape.unterminated
                     : text.find_first_of(separator_ == '\t' ? "\"" : "\"\t") != std::string_view::npos)
      badlyCut_ = true;
  }
  bool EndRecord() {
    if (!(blank_ && fields_ == 1)) counts_.push_back(fields_);
    return true;
  }

  const std::vector<uint32_t>& Counts() const { return counts_; }
  bool BadlyCut() const { return badlyCut_; }

 private:
  char separator_;
  std::vector<uint32_t> counts_;
  uint32_t fields_ = 0;
  bool blank_ = true;
  bool badlyCut_ = false;
};

struct Score {
  double consistency = 0;  // share of records with the most frequent field count
  bool cutCleanly = false;
  uint32_t fields = 0;  // that field count

  bool operator>(const Score& other) const {
    if (consistency != other.consistency) return consistency > other.consistency;
    if (cutCleanly != other.cutCleanly) return cutCleanly;
    return fields > other.fields;
  }
};

// A candidate that splits nothing scores nothing.
Score ScoreOf(const CandidateTally& tally) {
  std::vector<uint32_t> counts = tally.Counts();
  if (counts.empty()) return {};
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
  if (bestCount <= 1) return {};
  return {static_cast<double>(bestRun) / static_cast<double>(counts.size()), !tally.BadlyCut(), bestCount};
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

char SniffSeparator(std::string_view text) {
  const std::string_view sample = text.substr(0, kSeparatorSampleBytes);
  char best = ',';
  Score bestScore;
  for (char candidate : kCandidates) {
    CandidateTally tally(candidate);
    ScanCsvRecords(sample, candidate, tally);
    const Score score = ScoreOf(tally);
    if (score > bestScore) {
      bestScore = score;
      best = candidate;
    }
  }
  return best;
}

std::optional<SeparatorDirective> FindSeparatorDirective(std::string_view text) {
  // "sep=" in any letter case, one separator character, then the end of the line.
  if (text.size() < 5) return std::nullopt;
  for (std::size_t i = 0; i < 4; ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != "sep="[i]) return std::nullopt;
  }
  const char separator = text[4];
  if (IsLineEnd(separator) || separator == '"' || static_cast<unsigned char>(separator) >= 0x80) return std::nullopt;
  std::size_t length = 5;
  if (length < text.size()) {
    if (!IsLineEnd(text[length])) return std::nullopt;
    length += (text[length] == '\r' && length + 1 < text.size() && text[length + 1] == '\n') ? 2 : 1;
  }
  return SeparatorDirective{separator, length};
}

CsvDialect DecideDialect(std::string_view text) {
  if (const auto directive = FindSeparatorDirective(text)) return {directive->separator, text.substr(directive->lineLength)};
  return {SniffSeparator(text), text};
}

}  // namespace zavotrel::spreadsheet
