#include "spreadsheet/csv/csv_dialect.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdint>
#include <vector>

#include "spreadsheet/csv/csv_record_scanner.hpp"

namespace zavotrel::spreadsheet {
namespace {

constexpr char kCandidates[] = {',', ';', '\t', '|'};
constexpr std::size_t kTab = 2;
static_assert(kCandidates[kTab] == '\t');

// What a field looks like, coarsely: enough to tell a column of numbers or dates from the text
// that any cut leaves behind.
enum class FieldKind : uint8_t { Empty, Number, Date, Text };

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 1-4 digits, a separator, 1-2 digits, the same separator, 1-4 digits; a time may follow.
bool LooksLikeDate(std::string_view s) {
  std::size_t i = 0;
  auto digits = [&](std::size_t most) {
    const std::size_t from = i;
    while (i < s.size() && IsDigit(s[i]) && i - from < most) ++i;
    return i > from;
  };
  if (!digits(4) || i >= s.size()) return false;
  const char separator = s[i];
  if (separator != '.' && separator != '/' && separator != '-') return false;
  ++i;
  if (!digits(2) || i >= s.size() || s[i] != separator) return false;
  ++i;
  if (!digits(4)) return false;
  return i == s.size() || s[i] == ' ' || s[i] == 'T';
}

// Digits with dots and commas for grouping and decimals, a sign before, a percent after.
bool LooksLikeNumber(std::string_view s) {
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  if (!s.empty() && s.back() == '%') s.remove_suffix(1);
  bool digit = false;
  for (const char c : s) {
    if (IsDigit(c)) {
      digit = true;
    } else if (c != '.' && c != ',') {
      return false;
    }
  }
  return digit;
}

FieldKind KindOf(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return FieldKind::Empty;
  if (!IsDigit(text[0]) && text[0] != '-' && text[0] != '+' && text[0] != '.' && text[0] != ',') return FieldKind::Text;
  if (LooksLikeDate(text)) return FieldKind::Date;
  return LooksLikeNumber(text) ? FieldKind::Number : FieldKind::Text;
}

// A tab with text on both sides within a field: where such tabs are left inside fields, the tab
// is likely the separator. A tab beside a separator is only padding.
bool HasInnerTab(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1).find('\t') != std::string_view::npos;
}

// One record as a candidate separator cuts it.
struct RecordCut {
  std::size_t offset = 0;     // where it starts in the sample
  std::size_t firstKind = 0;  // its fields' kinds in CandidateTally::kinds
  uint32_t fields = 0;
  bool comment = false;       // its first field starts with '#'
  bool badQuote = false;      // quoted text cut open, or a quote inside an unquoted field
  bool innerTab = false;
};

// What one candidate separator makes of the sample, record by record; blank lines left out.
class CandidateTally {
 public:
  CandidateTally(char separator, const char* sample) : separator_(separator), sample_(sample) {}

  bool BeginRecord(const char* start) {
    open_ = RecordCut{static_cast<std::size_t>(start - sample_), kinds.size()};
    blank_ = true;
    return true;
  }
  void Field(std::string_view text, const CsvFieldShape& shape) {
    if (open_.fields++ == 0 && !shape.quoted && !text.empty() && text[0] == '#') open_.comment = true;
    if (!text.empty() || shape.quoted) blank_ = false;
    if (shape.quoted ? !shape.closedCleanly && !shape.unterminated : text.find('"') != std::string_view::npos)
      open_.badQuote = true;
    if (separator_ != '\t' && !shape.quoted && HasInnerTab(text)) open_.innerTab = true;
    kinds.push_back(shape.quoted && text.empty() ? FieldKind::Empty : KindOf(text));
  }
  bool EndRecord() {
    if (blank_ && open_.fields == 1) {
      kinds.resize(open_.firstKind);
    } else {
      records.push_back(open_);
      splits |= open_.fields > 1;
    }
    return true;
  }

  std::vector<RecordCut> records;
  std::vector<FieldKind> kinds;
  bool splits = false;  // some record has more than one field

 private:
  char separator_;
  const char* sample_;
  RecordCut open_;
  bool blank_ = true;
};

// The records that vote: comment lines do not, unless nothing else is left.
std::vector<const RecordCut*> Voters(const CandidateTally& tally) {
  std::vector<const RecordCut*> voters;
  for (const RecordCut& record : tally.records)
    if (!record.comment) voters.push_back(&record);
  if (voters.empty())
    for (const RecordCut& record : tally.records) voters.push_back(&record);
  return voters;
}

// Where the data body starts for one candidate: the record from which on the most records
// agree on one field count above one, net of those that do not. A title or a bank's account lines
// above a table are outvoted by the table below them, however many there are. Gives the net
// agreement and the record's offset, or nothing when no count above one gains a majority.
struct BodyStart {
  long net = 0;
  std::size_t offset = 0;
};
std::optional<BodyStart> FindBodyStart(const std::vector<const RecordCut*>& voters) {
  const long n = static_cast<long>(voters.size());
  // By field count, then from the last record back: the k-th record with a count seen from the
  // end, at index i, leaves k agreeing records and n - i - k others from i on.
  std::vector<std::pair<uint32_t, long>> order;
  for (long i = 0; i < n; ++i)
    if (voters[static_cast<std::size_t>(i)]->fields > 1) order.emplace_back(voters[static_cast<std::size_t>(i)]->fields, -i);
  std::sort(order.begin(), order.end());
  std::optional<BodyStart> best;
  long bestIndex = 0;
  for (std::size_t g = 0; g < order.size();) {
    std::size_t end = g;
    while (end < order.size() && order[end].first == order[g].first) ++end;
    long agreeing = 0;
    for (std::size_t at = g; at < end; ++at) {
      const long i = -order[at].second;
      const long net = 2 * ++agreeing - (n - i);
      // Leaving records out takes more than one record's say: a last line is no table.
      if (net <= 0 || (i > 0 && net < 2)) continue;
      if (!best || net > best->net || (net == best->net && i < bestIndex)) {
        best = BodyStart{net, voters[static_cast<std::size_t>(i)]->offset};
        bestIndex = i;
      }
    }
    g = end;
  }
  return best;
}

// A fraction, compared exactly.
struct Share {
  std::size_t part = 0;
  std::size_t whole = 0;
  int Compare(const Share& other) const {
    const auto a = part * other.whole, b = other.part * whole;
    return a < b ? -1 : a > b ? 1 : 0;
  }
};

struct Score {
  bool splits = false;
  Share consistency;  // records with the most frequent field count
  bool cutCleanly = false;
  Share typed;        // fields in columns that hold one kind of number or date
  uint32_t fields = 0;  // that field count
  bool innerTab = false;

  // Among equally steady candidates, the one that cuts no field badly, then the one whose
  // columns hold numbers and dates rather than the text any cut leaves behind, then more fields.
  bool operator>(const Score& other) const {
    if (splits != other.splits) return splits;
    if (const int c = consistency.Compare(other.consistency)) return c > 0;
    if (cutCleanly != other.cutCleanly) return cutCleanly;
    if (const int c = typed.Compare(other.typed)) return c > 0;
    return fields > other.fields;
  }
};

// The candidate's score over its records from `bodyOffset` on. A candidate that splits nothing
// scores nothing.
Score ScoreOf(const CandidateTally& tally, const std::vector<const RecordCut*>& voters, std::size_t bodyOffset) {
  if (!tally.splits) return {};
  std::vector<uint32_t> counts;
  bool badQuote = false, innerTab = false;
  std::vector<std::array<uint32_t, 4>> columns;
  std::size_t fields = 0;
  for (const RecordCut* record : voters) {
    if (record->offset < bodyOffset) continue;
    counts.push_back(record->fields);
    badQuote |= record->badQuote;
    innerTab |= record->innerTab;
    if (columns.size() < record->fields) columns.resize(record->fields, {});
    for (uint32_t c = 0; c < record->fields; ++c) ++columns[c][static_cast<std::size_t>(tally.kinds[record->firstKind + c])];
    fields += record->fields;
  }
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
  // A column counts when most of its fields are numbers, or most are dates.
  std::size_t typed = 0;
  for (const auto& kinds : columns) {
    const uint32_t most = std::max(kinds[static_cast<std::size_t>(FieldKind::Number)], kinds[static_cast<std::size_t>(FieldKind::Date)]);
    if (most > kinds[static_cast<std::size_t>(FieldKind::Text)] && most > kinds[static_cast<std::size_t>(FieldKind::Empty)])
      typed += most;
  }
  return {true, {bestRun, counts.size()}, !badQuote, {typed, fields}, bestCount, innerTab};
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

char SniffSeparator(std::string_view text) {
  const std::string_view sample = text.substr(0, kSeparatorSampleBytes);
  // A record that the sample cuts short still votes: a long first record may be all there is.
  std::vector<CandidateTally> tallies;
  std::vector<std::vector<const RecordCut*>> voters;
  tallies.reserve(std::size(kCandidates));
  for (char candidate : kCandidates) {
    CandidateTally& tally = tallies.emplace_back(candidate, sample.data());
    ScanCsvRecords(sample, candidate, tally);
    voters.push_back(Voters(tally));
  }
  // One body for all candidates, so that they are measured over the same records: the one where
  // some candidate's table starts.
  std::optional<BodyStart> body;
  for (std::size_t i = 0; i < tallies.size(); ++i) {
    if (!tallies[i].splits) continue;
    const auto start = FindBodyStart(voters[i]);
    if (start && (!body || start->net > body->net || (start->net == body->net && start->offset < body->offset)))
      body = start;
  }
  const std::size_t bodyOffset = body ? body->offset : 0;

  std::vector<Score> scores;
  for (std::size_t i = 0; i < tallies.size(); ++i) scores.push_back(ScoreOf(tallies[i], voters[i], bodyOffset));
  // A tab left inside fields speaks for the tab only where the tab itself cuts at least as
  // steadily; a stray tab in a comma file does not hand the tab the win.
  const Score tab = scores[kTab];
  for (Score& score : scores) {
    if (score.innerTab && tab.splits && tab.consistency.Compare(score.consistency) >= 0) score.cutCleanly = false;
  }
  char best = ',';
  Score bestScore;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    if (scores[i] > bestScore) {
      bestScore = scores[i];
      best = kCandidates[i];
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

CsvDialect DecideDialect(std::string_view text, char separatorOverride) {
  const auto directive = FindSeparatorDirective(text);
  if (separatorOverride != 0) {
    // A "sep=" line naming another separator than the one asked for is data like any line.
    if (directive && directive->separator == separatorOverride) return {separatorOverride, text.substr(directive->lineLength)};
    return {separatorOverride, text};
  }
  if (directive) return {directive->separator, text.substr(directive->lineLength)};
  return {SniffSeparator(text), text};
}

}  // namespace zavotrel::spreadsheet
