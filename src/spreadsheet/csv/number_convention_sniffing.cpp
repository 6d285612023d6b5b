#include "spreadsheet/csv/number_convention_sniffing.hpp"

#include <cstdint>

#include "spreadsheet/csv/csv_record_scanner.hpp"

namespace zavotrel::spreadsheet {
namespace {

// How much of the start of a file its fields are weighed over: far more than the separator
// needs, since a day-first date may show itself only on the 13th, yet a small share of a large
// file, as every conversion pays for it.
constexpr std::size_t kConventionSampleBytes = 1024 * 1024;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// What the fields of a file have said so far.
struct Evidence {
  bool point = false;       // 12.50, 1,234.56, 1,234,567
  bool comma = false;       // 12,50, 1.234,56, 1 234,56, 1.234.567
  bool monthFirst = false;  // 1/25/2020
  bool dayFirst = false;    // 25/1/2020, 25.01.2020
};

// The marks between the digits of a number: kinds in order and the digit runs around them.
struct NumberMarks {
  static constexpr int kMax = 8;
  char kinds[kMax];        // '.', ',' or 'g' for a space, no-break space or apostrophe
  uint8_t runs[kMax + 1];  // digits before the first mark, between marks, after the last
  int count = 0;
};

// Splits the digits of a field into runs and marks. False for anything that is not a number
// as an export writes one: letters, a date, two marks in a row, more marks than a number needs.
bool ReadMarks(std::string_view core, NumberMarks& marks) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < core.size();) {
    const char c = core[i];
    if (IsDigit(c)) {
      ++run, ++i;
      continue;
    }
    std::size_t length = 1;
    char kind = 0;
    if (c == '.' || c == ',') kind = c;
    else if (c == ' ' || c == '\'') kind = 'g';
    else if (core.substr(i, 2) == "\xC2\xA0") kind = 'g', length = 2;
    else if (core.substr(i, 3) == "\xE2\x80\xAF") kind = 'g', length = 3;
    if (kind == 0 || run == 0 || marks.count == NumberMarks::kMax || run > 255) return false;
    marks.runs[marks.count] = static_cast<uint8_t>(run);
    marks.kinds[marks.count++] = kind;
    run = 0;
    i += length;
  }
  if (run == 0 || run > 255) return false;
  marks.runs[marks.count] = static_cast<uint8_t>(run);
  return true;
}

// Whether the marks before the last are all thousands separators of one kind, in whole groups.
bool GroupedBeforeLast(const NumberMarks& marks, char kind) {
  if (marks.runs[0] > 3) return false;
  for (int i = 0; i + 1 < marks.count; ++i)
    if (marks.kinds[i] != kind || marks.runs[i + 1] != 3) return false;
  return true;
}

void WeighNumber(std::string_view field, Evidence& evidence) {
  const std::size_t first = field.find_first_of("0123456789");
  if (first == std::string_view::npos) return;
  const std::size_t last = field.find_last_of("0123456789");
  // Around the digits only signs (a trailing minus too), brackets, spaces, percent and currency
  // symbols.
  for (const char c : field.substr(0, first))
    if (!(c == '-' || c == '+' || c == '(' || c == '$' || c == ' ' || static_cast<unsigned char>(c) >= 0x80)) return;
  for (const char c : field.substr(last + 1))
    if (!(c == ')' || c == '%' || c == '$' || c == ' ' || c == '-' || static_cast<unsigned char>(c) >= 0x80)) return;
  NumberMarks marks;
  if (!ReadMarks(field.substr(first, last + 1 - first), marks) || marks.count == 0) return;

  const char decimal = marks.kinds[marks.count - 1];
  const int after = marks.runs[marks.count];
  if (decimal == 'g') return;  // 1 234: grouped either way
  const char other = decimal == '.' ? ',' : '.';
  bool& forDecimal = decimal == '.' ? evidence.point : evidence.comma;
  bool& forOther = decimal == '.' ? evidence.comma : evidence.point;
  if (marks.count == 1) {
    // 12.50 and 0.125 can only have a decimal mark; 1.250 could be either.
    if (after != 3 || (marks.runs[0] == 1 && field[first] == '0')) forDecimal = true;
    return;
  }
  // 1.234,56 or 1 234,56: the last mark is the decimal one.
  if (GroupedBeforeLast(marks, other) || GroupedBeforeLast(marks, 'g')) {
    forDecimal = true;
    return;
  }
  // 1,234,567: the same mark twice is a thousands separator.
  if (after == 3 && GroupedBeforeLast(marks, decimal)) forOther = true;
}

void WeighDate(std::string_view field, Evidence& evidence) {
  std::size_t lead = 0;
  while (lead < field.size() && IsDigit(field[lead])) ++lead;
  if (lead == 0 || lead > 2 || lead >= field.size()) return;
  const char separator = field[lead];
  if (separator != '/' && separator != '-' && separator != '.') return;
  std::size_t second = lead + 1;
  while (second < field.size() && IsDigit(field[second])) ++second;
  const std::size_t secondDigits = second - lead - 1;
  if (secondDigits == 0 || secondDigits > 2 || second + 5 > field.size() || field[second] != separator) return;
  for (std::size_t i = second + 1; i < second + 5; ++i)
    if (!IsDigit(field[i])) return;
  if (second + 5 < field.size() && field[second + 5] != ' ') return;
  auto number = [&](std::size_t at, std::size_t digits) {
    return digits == 2 ? (field[at] - '0') * 10 + field[at + 1] - '0' : field[at] - '0';
  };
  const int firstPart = number(0, lead), secondPart = number(lead + 1, secondDigits);
  if (firstPart > 12 && firstPart <= 31 && secondPart >= 1 && secondPart <= 12) evidence.dayFirst = true;
  // Dates with dots are day-first anyway; only the others can say month-first.
  if (separator != '.' && secondPart > 12 && secondPart <= 31 && firstPart >= 1 && firstPart <= 12)
    evidence.monthFirst = true;
}

class ConventionTally {
 public:
  ConventionTally(bool decimalFixed, bool datesFixed) : decimalFixed_(decimalFixed), datesFixed_(datesFixed) {}

  bool BeginRecord(const char*) { return true; }
  void Field(std::string_view text, const CsvFieldShape&) {
    text = TrimBlanks(text);
    if (text.empty() || text.size() > 48) return;
    const char c = text[0];
    if (!(IsDigit(c) || c == '-' || c == '+' || c == '(' || c == '$' || static_cast<unsigned char>(c) >= 0x80)) return;
    WeighDate(text, evidence_);
    WeighNumber(text, evidence_);
  }
  // Once the point and month-first dates are certain, nothing later can change the decision.
  bool EndRecord() {
    return !((decimalFixed_ || evidence_.point) && (datesFixed_ || evidence_.monthFirst));
  }

  const Evidence& Found() const { return evidence_; }

 private:
  bool decimalFixed_, datesFixed_;
  Evidence evidence_;
};

}  // namespace

NumberConvention DecideNumberConvention(std::string_view data, char separator, ConventionChoice choice) {
  const bool decimalFixed = choice.decimal != DecimalChoice::Auto;
  const bool datesFixed = choice.dates != DateChoice::Auto;
  Evidence evidence;
  if (!decimalFixed || !datesFixed) {
    ConventionTally tally(decimalFixed, datesFixed);
    ScanCsvRecords(data.substr(0, kConventionSampleBytes), separator, tally);
    evidence = tally.Found();
  }
  NumberConvention convention;
  if (decimalFixed) {
    convention.decimal = choice.decimal == DecimalChoice::Comma ? DecimalMark::Comma : DecimalMark::Point;
  } else if (evidence.comma && !evidence.point) {
    convention.decimal = DecimalMark::Comma;
  }
  if (datesFixed) {
    convention.dates = choice.dates == DateChoice::DayFirst ? DateOrder::DayFirst : DateOrder::MonthFirst;
  } else if (evidence.monthFirst) {
    convention.dates = DateOrder::MonthFirst;
  } else if (evidence.dayFirst || convention.decimal == DecimalMark::Comma) {
    convention.dates = DateOrder::DayFirst;
  }
  return convention;
}

}  // namespace zavotrel::spreadsheet
