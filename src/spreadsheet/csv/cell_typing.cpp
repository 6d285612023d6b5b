#include "spreadsheet/csv/cell_typing.hpp"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "spreadsheet/format/number_format.hpp"
#include "spreadsheet/format/serial_date.hpp"
#include "spreadsheet/text/ascii_case.hpp"

namespace zavotrel::spreadsheet {
namespace {

// ---- What a field can look like ----

enum class Shape : uint8_t {
  Truth,                  // TRUE, false
  Number,                 // 42, -1,234.50
  Percent,                // 50%, 12.5%
  Scientific,             // 1e5, -2.5E-3
  Currency,               // $5.00, -$1,234
  TrailingCurrency,       // 12,50 €, 1.234 $ (decimal comma only)
  Parenthesised,          // (1,234.50)
  ParenthesisedCurrency,  // ($5.00)
  IsoDate,                // 2020-01-05
  IsoDateTime,            // 2020-01-05 13:45
  IsoDateTimeT,           // 2020-01-05T13:45:10
  UsDate,                 // 1/5/2020
  UsDateTime,             // 1/5/2020 1:45 PM
  DayFirstDate,           // 05.01.2020, 5/1/2020, 05-01-2020
  DayFirstDateTime,       // 05.01.2020 13:45
  Time,                   // 13:45, 1:45:30 PM
  Duration,               // 25:30 (hours past a day)
};

enum class Currency : uint8_t { None, Dollar, Pound, Euro };
enum class Meridiem : uint8_t { None, Upper, Lower };

// What the recognisers read from a field: its value and how it was written.
struct FieldParts {
  Shape shape = Shape::Number;
  double value = 0;
  bool grouped = false;  // thousands separators
  uint8_t grouping = 0;  // which one: an index into kGroupSeparators
  int decimals = 0;      // digits after the decimal point
  bool trailingZero = false;  // the last of them is 0
  Currency currency = Currency::None;
  bool percentSpace = false;  // 12,5 %
  char dateSeparator = '/';
  bool month2 = false, day2 = false, hour2 = false;  // written with a leading zero
  bool seconds = false;
  int subSeconds = 0;  // digits of the second's fraction
  Meridiem meridiem = Meridiem::None;
  bool meridiemSpace = false;
};

// ---- The rules ----
//
// A field becomes the value its shape reads under the first row for that shape whose needs it
// meets and whose format shows that value as the field's own text again. Format parts in braces
// come from the field: {.0} its decimals, {$} its currency symbol, {%} the percent sign with the
// space before it where the field has one, {m} {d} {h} one letter or two by whether the field
// wrote a leading zero, {/} its date separator, {:ss} its seconds and their fraction, { AM/PM}
// its 12-hour marker as written. Under the decimal comma a number's format is the same as under
// the point; the cell is checked against the text that format shows in a decimal-comma
// spreadsheet (`,` before the decimals, the field's own thousands separator).
constexpr uint8_t kGrouped = 1;        // has thousands separators
constexpr uint8_t kUngrouped = 2;      // has none
constexpr uint8_t kDecimals = 4;       // has digits after the point
constexpr uint8_t kPlainDecimals = 8;  // ends in no 0 after the point (General never shows one)

struct TypingRule {
  Shape shape;
  uint8_t needs;
  const char* format;
  bool sameText;  // false only for scientific input, which General shows in its own way
};

constexpr TypingRule kRules[] = {
    // shape                        needs                         format                              sameText   e.g.
    {Shape::Truth,                  0,                            "General",                          true},  // TRUE, false
    {Shape::Number,                 kUngrouped | kPlainDecimals,  "General",                          true},  // 42, -0.25
    {Shape::Number,                 kUngrouped | kDecimals,       "0{.0}",                            true},  // 12.50, 1.0
    {Shape::Number,                 kGrouped,                     "#,##0{.0}",                        true},  // 1,234.5
    {Shape::Percent,                kUngrouped,                   "0{.0}{%}",                         true},  // 50%, 12.5%
    {Shape::Percent,                kGrouped,                     "#,##0{.0}{%}",                     true},  // 1,250%
    {Shape::Scientific,             0,                            "General",                          false}, // 1e5
    {Shape::Currency,               0,                            "{$}#,##0{.0}",                     true},  // $5.00, -$1,234
    {Shape::Currency,               kUngrouped,                   "{$}0{.0}",                         true},  // $1234.50
    {Shape::TrailingCurrency,       0,                            "#,##0{.0} {$}",                    true},  // 12,50 €
    {Shape::TrailingCurrency,       kUngrouped,                   "0{.0} {$}",                        true},  // 1234,50 €
    {Shape::Parenthesised,          0,                            "#,##0{.0};(#,##0{.0})",            true},  // (1,234.50)
    {Shape::Parenthesised,          kUngrouped,                   "0{.0};(0{.0})",                    true},  // (1234)
    {Shape::ParenthesisedCurrency,  0,                            "{$}#,##0{.0};({$}#,##0{.0})",      true},  // ($5.00)
    {Shape::ParenthesisedCurrency,  kUngrouped,                   "{$}0{.0};({$}0{.0})",              true},  // ($1234)
    {Shape::IsoDate,                0,                            "yyyy-mm-dd",                       true},  // 2020-01-05
    {Shape::IsoDateTime,            0,                            "yyyy-mm-dd {h}:mm{:ss}{ AM/PM}",   true},  // 2020-01-05 13:45
    {Shape::IsoDateTimeT,           0,                            "yyyy-mm-dd\"T\"{h}:mm{:ss}",       true},  // 2020-01-05T13:45:10
    {Shape::UsDate,                 0,                            "{m}/{d}/yyyy",                     true},  // 1/5/2020
    {Shape::UsDateTime,             0,                            "{m}/{d}/yyyy {h}:mm{:ss}{ AM/PM}", true},  // 1/5/2020 1:45 PM
    {Shape::DayFirstDate,           0,                            "{d}{/}{m}{/}yyyy",                 true},  // 05.01.2020
    {Shape::DayFirstDateTime,       0,                            "{d}{/}{m}{/}yyyy {h}:mm{:ss}{ AM/PM}", true},  // 05.01.2020 13:45
    {Shape::Time,                   0,                            "{h}:mm{:ss}{ AM/PM}",              true},  // 13:45, 1:45 PM
    {Shape::Duration,               0,                            "[h]:mm{:ss}",                      true},  // 25:30
};
constexpr std::size_t kRuleCount = std::size(kRules);

// Where each shape's rows start; a shape's rows sit together.
constexpr std::size_t kShapeCount = static_cast<std::size_t>(Shape::Duration) + 1;
constexpr std::array<std::size_t, kShapeCount> kFirstRule = [] {
  std::array<std::size_t, kShapeCount> first{};
  first.fill(kRuleCount);
  for (std::size_t i = kRuleCount; i-- > 0;) first[static_cast<std::size_t>(kRules[i].shape)] = i;
  return first;
}();
constexpr bool RowsOfEachShapeSitTogether() {
  for (std::size_t i = 1; i < kRuleCount; ++i)
    if (kRules[i].shape != kRules[i - 1].shape && kFirstRule[static_cast<std::size_t>(kRules[i].shape)] != i)
      return false;
  return true;
}
static_assert(RowsOfEachShapeSitTogether());

// ---- Reading fields ----

// Longest field worth reading as a number or date; anything longer stays text.
constexpr std::size_t kMaxTypedLength = 48;
constexpr int kMaxSignificantDigits = 15;
constexpr int kMaxDecimals = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits from `p`; returns how many were read.
std::size_t DigitRun(std::string_view s, std::size_t p) {
  std::size_t end = p;
  while (end < s.size() && IsDigit(s[end])) ++end;
  return end - p;
}

int ReadInt(std::string_view s, std::size_t p, std::size_t length) {
  int value = 0;
  for (std::size_t i = 0; i < length; ++i) value = value * 10 + (s[p + i] - '0');
  return value;
}

bool ReadTruth(std::string_view s, FieldParts& parts) {
  if (EqualsIgnoringAsciiCase(s, "true")) parts.value = 1;
  else if (EqualsIgnoringAsciiCase(s, "false")) parts.value = 0;
  else return false;
  parts.shape = Shape::Truth;
  return true;
}

Currency ReadCurrency(std::string_view s, std::size_t& p) {
  const std::string_view rest = s.substr(p);
  if (rest.starts_with("$")) return p += 1, Currency::Dollar;
  if (rest.starts_with("\xC2\xA3")) return p += 2, Currency::Pound;
  if (rest.starts_with("\xE2\x82\xAC")) return p += 3, Currency::Euro;
  return Currency::None;
}

// Thousands separators: the comma under the decimal point; under the decimal comma a dot, a
// space, a no-break space, a narrow no-break space or an apostrophe, one kind per field.
constexpr std::string_view kGroupSeparators[] = {",", ".", " ", "\xC2\xA0", "\xE2\x80\xAF", "'"};

// The length of the thousands separator at `p` (0 for none) and its kind. A separator is always
// followed by a digit, so that a space before a currency symbol is not taken for one.
std::size_t GroupSeparatorAt(const char* p, const char* end, DecimalMark mark, uint8_t& kind) {
  const auto left = end - p;
  std::size_t length = 1;
  if (left < 2) return 0;
  if (mark == DecimalMark::Point) {
    kind = 0;
    if (*p != ',') return 0;
  } else if (*p == '.') {
    kind = 1;
  } else if (*p == ' ') {
    kind = 2;
  } else if (*p == '\'') {
    kind = 5;
  } else if (*p == '\xC2' && p[1] == '\xA0') {
    kind = 3, length = 2;
  } else if (*p == '\xE2' && left > 2 && p[1] == '\x80' && p[2] == '\xAF') {
    kind = 4, length = 3;
  } else {
    return 0;
  }
  return left > static_cast<std::ptrdiff_t>(length) && IsDigit(p[length]) ? length : 0;
}

// Numbers: [(] [-] [currency] digits [,ddd]… [.digits] [e±digits] [%] [)], read in one pass;
// under the decimal comma the marks swap as above, "%" may follow a space and a currency symbol
// may follow the number after a space. The value comes from the digits as a whole number over a
// power of ten when both are exact in a double (one division then rounds correctly, as
// from_chars would); from_chars otherwise.
bool ReadNumber(std::string_view s, FieldParts& parts, DecimalMark mark) {
  constexpr uint64_t kExactLimit = uint64_t{1} << 53;
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool comma = mark == DecimalMark::Comma;
  const char decimalMark = comma ? ',' : '.';
  const char* p = s.data();
  const char* end = p + s.size();
  const bool parenthesised = *p == '(';
  if (parenthesised) {
    if (end[-1] != ')') return false;
    ++p, --end;
  }
  const bool negative = p < end && *p == '-';
  if (negative) {
    if (parenthesised) return false;
    ++p;
  }
  std::size_t at = static_cast<std::size_t>(p - s.data());
  parts.currency = ReadCurrency(s, at);
  p = s.data() + at;
  if (p >= end || !IsDigit(*p)) return false;
  // No format of ours shows a leading zero before other digits: "007" stays text.
  if (*p == '0' && p + 1 < end && IsDigit(p[1])) return false;

  const char* mantissa = p;
  uint64_t whole = 0;
  int significant = 0, pendingZeros = 0;
  auto take = [&](char c) {
    const auto digit = static_cast<uint64_t>(c - '0');
    whole = std::min(whole * 10 + digit, kExactLimit);
    if (digit == 0) {
      if (significant > 0) ++pendingZeros;
    } else {
      significant += pendingZeros + 1;
      pendingZeros = 0;
    }
  };
  while (p < end && IsDigit(*p)) take(*p++);
  uint8_t kind = 0;
  if (std::size_t length = GroupSeparatorAt(p, end, mark, kind)) {  // only in whole groups of three
    if (p - mantissa > 3 || *mantissa == '0') return false;
    parts.grouped = true;
    parts.grouping = kind;
    while (length != 0) {
      const char* group = p + length;
      if (end - group < 3 || !IsDigit(group[1]) || !IsDigit(group[2]) || (end - group > 3 && IsDigit(group[3])))
        return false;
      take(group[0]), take(group[1]), take(group[2]);
      p = group + 3;
      uint8_t next = 0;
      length = GroupSeparatorAt(p, end, mark, next);
      if (length != 0 && next != kind) return false;
    }
  }
  if (p < end && *p == decimalMark) {
    const char* first = ++p;
    while (p < end && IsDigit(*p)) take(*p++);
    if (p == first) return false;  // "1." stays text
    parts.decimals = static_cast<int>(p - first);
    parts.trailingZero = p[-1] == '0';
  }
  if (significant > kMaxSignificantDigits) return false;
  bool exponent = false, percent = false, currencyAfter = false;
  const char* numberEnd = p;
  if (p < end && (*p == 'e' || *p == 'E')) {
    // Scientific input is taken only as a plain signed number.
    if (parenthesised || parts.currency != Currency::None || parts.grouped) return false;
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* digits = p;
    while (p < end && IsDigit(*p)) ++p;
    if (p == digits || p - digits > 3) return false;
    exponent = true;
    numberEnd = p;
  } else if (p < end && (*p == '%' || (comma && *p == ' ' && end - p == 2 && p[1] == '%'))) {
    if (parenthesised || parts.currency != Currency::None) return false;
    parts.percentSpace = *p == ' ';
    p = end;
    percent = true;
  } else if (comma && p < end && *p == ' ' && !parenthesised && parts.currency == Currency::None) {
    std::size_t symbol = static_cast<std::size_t>(p + 1 - s.data());
    parts.currency = ReadCurrency(s, symbol);
    if (parts.currency == Currency::None) return false;
    p = s.data() + symbol;
    currencyAfter = true;
  }
  if (p != end) return false;

  const int scale = parts.decimals + (percent ? 2 : 0);
  double value = 0;
  if (!exponent && whole < kExactLimit && scale < static_cast<int>(std::size(kPowersOfTen))) {
    value = static_cast<double>(whole) / kPowersOfTen[scale];
  } else {
    char buffer[kMaxTypedLength + 8];
    std::size_t length = 0;
    for (const char* c = mantissa; c < numberEnd; ++c) {  // thousands separators left out
      if (*c == decimalMark) buffer[length++] = '.';
      else if (IsDigit(*c) || *c == 'e' || *c == 'E' || *c == '+' || *c == '-') buffer[length++] = *c;
    }
    if (percent) std::memcpy(buffer + length, "e-2", 3), length += 3;
    const auto [ptr, ec] = std::from_chars(buffer, buffer + length, value);
    if (ec != std::errc() || ptr != buffer + length || !std::isfinite(value)) return false;
    if (value != 0 && std::fabs(value) < std::numeric_limits<double>::min()) return false;
    if (value == 0 && negative) return false;  // "-0e5"
  }
  parts.value = negative || parenthesised ? -value : value;
  parts.shape = percent                                             ? Shape::Percent
                : exponent                                          ? Shape::Scientific
                : currencyAfter                                     ? Shape::TrailingCurrency
                : parenthesised && parts.currency != Currency::None ? Shape::ParenthesisedCurrency
                : parenthesised                                     ? Shape::Parenthesised
                : parts.currency != Currency::None                  ? Shape::Currency
                                                                    : Shape::Number;
  return true;
}

// Times: H:MM[:SS[.f]] [AM|PM], from `p` to the end. Fills the time parts and the seconds of the day.
bool ReadTime(std::string_view s, std::size_t p, FieldParts& parts, int64_t& milliseconds, bool allowLongHours) {
  const std::size_t hourDigits = DigitRun(s, p);
  if (hourDigits == 0 || hourDigits > (allowLongHours ? 4u : 2u)) return false;
  int hour = ReadInt(s, p, hourDigits);
  parts.hour2 = hourDigits == 2 && s[p] == '0';
  p += hourDigits;
  if (p >= s.size() || s[p] != ':' || DigitRun(s, p + 1) != 2) return false;
  const int minute = ReadInt(s, p + 1, 2);
  p += 3;
  int second = 0, fraction = 0;
  if (p < s.size() && s[p] == ':') {
    if (DigitRun(s, p + 1) != 2) return false;
    second = ReadInt(s, p + 1, 2);
    parts.seconds = true;
    p += 3;
    if (p < s.size() && s[p] == '.') {
      const std::size_t digits = DigitRun(s, p + 1);
      if (digits == 0 || digits > 3) return false;
      fraction = ReadInt(s, p + 1, digits);
      for (std::size_t i = digits; i < 3; ++i) fraction *= 10;
      parts.subSeconds = static_cast<int>(digits);
      p += 1 + digits;
    }
  }
  if (p < s.size()) {
    parts.meridiemSpace = s[p] == ' ';
    p += parts.meridiemSpace;
    if (s.size() - p != 2) return false;
    const char a = s[p], m = s[p + 1];
    const bool upper = (a == 'A' || a == 'P') && m == 'M';
    const bool lower = (a == 'a' || a == 'p') && m == 'm';
    if (!upper && !lower) return false;
    parts.meridiem = upper ? Meridiem::Upper : Meridiem::Lower;
    if (hour < 1 || hour > 12) return false;
    hour = hour % 12 + ((a | 0x20) == 'p' ? 12 : 0);
  }
  if (minute > 59 || second > 59) return false;
  milliseconds = ((static_cast<int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + fraction;
  return true;
}

double SerialValue(int64_t serialDay, int64_t milliseconds) {
  constexpr int64_t kMillisecondsPerDay = 86400000;
  return static_cast<double>(serialDay * kMillisecondsPerDay + milliseconds) / kMillisecondsPerDay;
}

// Dates (ISO yyyy-mm-dd, m/d/yyyy, or day first: d.m.yyyy always, d/m/yyyy and d-m-yyyy when
// dates are day-first; maybe with a time after them) and times.
bool ReadDateOrTime(std::string_view s, FieldParts& parts, DateOrder order) {
  const std::size_t lead = DigitRun(s, 0);
  if (lead == 0 || lead >= s.size()) return false;
  const char separator = s[lead];
  if (separator == ':') {
    int64_t milliseconds = 0;
    if (!ReadTime(s, 0, parts, milliseconds, true)) return false;
    const bool pastADay = milliseconds >= 86400000;
    if (pastADay && parts.meridiem != Meridiem::None) return false;
    parts.shape = pastADay ? Shape::Duration : Shape::Time;
    parts.value = SerialValue(0, milliseconds);
    return true;
  }
  int year = 0, month = 0, day = 0;
  std::size_t p = 0;
  bool iso = false, dayFirst = false;
  if (separator == '-' && lead == 4) {
    if (s.size() < 10 || s[7] != '-' || DigitRun(s, 5) != 2 || DigitRun(s, 8) != 2) return false;
    year = ReadInt(s, 0, 4), month = ReadInt(s, 5, 2), day = ReadInt(s, 8, 2);
    p = 10;
    iso = true;
  } else if (lead <= 2 && (separator == '/' || separator == '.' || (separator == '-' && order == DateOrder::DayFirst))) {
    const std::size_t secondDigits = DigitRun(s, lead + 1);
    const std::size_t yearAt = lead + 1 + secondDigits + 1;
    if (secondDigits == 0 || secondDigits > 2 || yearAt > s.size() || s[yearAt - 1] != separator ||
        DigitRun(s, yearAt) != 4)
      return false;
    dayFirst = separator != '/' || order == DateOrder::DayFirst;
    const int first = ReadInt(s, 0, lead), second = ReadInt(s, lead + 1, secondDigits);
    month = dayFirst ? second : first, day = dayFirst ? first : second, year = ReadInt(s, yearAt, 4);
    parts.month2 = s[dayFirst ? lead + 1 : 0] == '0';
    parts.day2 = s[dayFirst ? 0 : lead + 1] == '0';
    parts.dateSeparator = separator;
    p = yearAt + 4;
  } else {
    return false;
  }
  const auto serialDay = SerialDayOf(year, month, day);
  if (!serialDay) return false;
  int64_t milliseconds = 0;
  if (p == s.size()) {
    parts.shape = iso ? Shape::IsoDate : dayFirst ? Shape::DayFirstDate : Shape::UsDate;
  } else {
    const char between = s[p];
    if (between != ' ' && !(iso && between == 'T')) return false;
    if (!ReadTime(s, p + 1, parts, milliseconds, false) || milliseconds >= 86400000) return false;
    if (between == 'T' && parts.meridiem != Meridiem::None) return false;
    parts.shape = dayFirst              ? Shape::DayFirstDateTime
                  : !iso                ? Shape::UsDateTime
                  : between == 'T'      ? Shape::IsoDateTimeT
                                        : Shape::IsoDateTime;
  }
  parts.value = SerialValue(*serialDay, milliseconds);
  return true;
}

bool ReadField(std::string_view s, FieldParts& parts, NumberConvention convention) {
  const char first = s[0];
  switch (first) {
    case 't': case 'T': case 'f': case 'F':
      return ReadTruth(s, parts);
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9': {
      const std::size_t lead = DigitRun(s, 0);
      const char next = lead < s.size() ? s[lead] : '\0';
      if (next == ':' || next == '/' || next == '-') return ReadDateOrTime(s, parts, convention.dates);
      // d.m.yyyy, else a number such as 12.50 or 1.234,56
      if (next == '.' && lead <= 2 && ReadDateOrTime(s, parts, convention.dates)) return true;
      parts = FieldParts{};
      return ReadNumber(s, parts, convention.decimal);
    }
    case '-': case '$': case '(': case '\xC2': case '\xE2':
      return ReadNumber(s, parts, convention.decimal);
    default:
      return false;  // letters, '+', '.', '=', quotes…: text
  }
}

// ---- Formats for the rules ----

bool MeetsNeeds(const TypingRule& rule, const FieldParts& parts) {
  // Formats with the field's decimals stop at 15 places; General has no such limit.
  if (parts.decimals > kMaxDecimals && std::string_view(rule.format).find("{.0}") != std::string_view::npos)
    return false;
  if ((rule.needs & kGrouped) && !parts.grouped) return false;
  if ((rule.needs & kUngrouped) && parts.grouped) return false;
  if ((rule.needs & kDecimals) && parts.decimals == 0) return false;
  if ((rule.needs & kPlainDecimals) && parts.trailingZero) return false;
  return true;
}

bool IsDateOrTime(Shape shape) { return shape >= Shape::IsoDate; }

// The field's writing choices a rule's format depends on, as a small number.
constexpr unsigned kVariants = 2048;
unsigned VariantOf(const FieldParts& parts) {
  if (IsDateOrTime(parts.shape))
    return parts.month2 | parts.day2 << 1 | parts.hour2 << 2 | parts.seconds << 3 | parts.subSeconds << 4 |
           static_cast<unsigned>(parts.meridiem) << 6 | parts.meridiemSpace << 8 |
           (parts.dateSeparator == '.' ? 1u : parts.dateSeparator == '-' ? 2u : 0u) << 9;
  return static_cast<unsigned>(parts.decimals) | static_cast<unsigned>(parts.currency) << 4 | parts.percentSpace << 6;
}

std::string ExpandFormat(std::string_view pattern, const FieldParts& parts) {
  std::string code;
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern[i] != '{') {
      code.push_back(pattern[i++]);
      continue;
    }
    const std::size_t close = pattern.find('}', i);
    const std::string_view part = pattern.substr(i + 1, close - i - 1);
    i = close + 1;
    if (part == ".0") {
      if (parts.decimals > 0) code.append(".").append(static_cast<std::size_t>(parts.decimals), '0');
    } else if (part == "$") {
      static constexpr const char* kSymbols[] = {"", "$", "\"\xC2\xA3\"", "\"\xE2\x82\xAC\""};
      code.append(kSymbols[static_cast<int>(parts.currency)]);
    } else if (part == "%") {
      code.append(parts.percentSpace ? " %" : "%");
    } else if (part == "/") {
      code.append(parts.dateSeparator == '.' ? "\\." : std::string(1, parts.dateSeparator));
    } else if (part == "m") {
      code.append(parts.month2 ? "mm" : "m");
    } else if (part == "d") {
      code.append(parts.day2 ? "dd" : "d");
    } else if (part == "h") {
      code.append(parts.hour2 ? "hh" : "h");
    } else if (part == ":ss") {
      if (parts.seconds) code.append(":ss");
      if (parts.subSeconds > 0) code.append(".").append(static_cast<std::size_t>(parts.subSeconds), '0');
    } else if (part == " AM/PM") {
      if (parts.meridiem != Meridiem::None) {
        if (parts.meridiemSpace) code.push_back(' ');
        code.append(parts.meridiem == Meridiem::Upper ? "AM/PM" : "am/pm");
      }
    }
  }
  return code;
}

// Each rule's formats are interned once per variant; 0 marks a slot not filled yet.
std::array<std::atomic<uint32_t>, kRuleCount * kVariants> formatSlots{};

FormatId FormatOf(std::size_t rule, const FieldParts& parts) {
  std::atomic<uint32_t>& slot = formatSlots[rule * kVariants + VariantOf(parts)];
  if (const uint32_t known = slot.load(std::memory_order_relaxed)) return static_cast<FormatId>(known - 1);
  const FormatId id = InternFormat(ExpandFormat(kRules[rule].format, parts));
  slot.store(static_cast<uint32_t>(id) + 1, std::memory_order_relaxed);
  return id;
}

// Whether `shown`, a number as the engine shows it (decimal point, comma grouping), reads as
// `field` in a decimal-comma spreadsheet whose thousands separator is `group`.
bool ShowsInDecimalComma(std::string_view shown, std::string_view field, std::string_view group) {
  std::size_t at = 0;
  for (const char c : shown) {
    if (c == ',') {
      for (const char g : group)
        if (at >= field.size() || field[at++] != g) return false;
    } else if (at >= field.size() || field[at++] != (c == '.' ? ',' : c)) {
      return false;
    }
  }
  return at == field.size();
}

bool ShowsAsField(std::string_view field, const FieldParts& parts, FormatId format, DecimalMark mark) {
  if (parts.shape == Shape::Truth) return true;  // TRUE/FALSE in any case: the reader matched the word
  thread_local std::string shown;
  FormatNumberInto(shown, parts.value, format);
  // Dates and times spell their separators out in the format itself.
  if (mark == DecimalMark::Point || IsDateOrTime(parts.shape)) return shown == field;
  return ShowsInDecimalComma(shown, field, kGroupSeparators[parts.grouped ? parts.grouping : 1]);
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<TypedValue> TypeField(std::string_view field, NumberConvention convention) {
  field = TrimBlanks(field);
  if (field.empty() || field.size() > kMaxTypedLength) return std::nullopt;
  FieldParts parts;
  if (!ReadField(field, parts, convention)) return std::nullopt;
  for (std::size_t rule = kFirstRule[static_cast<std::size_t>(parts.shape)];
       rule < kRuleCount && kRules[rule].shape == parts.shape; ++rule) {
    if (!MeetsNeeds(kRules[rule], parts)) continue;
    const FormatId format = FormatOf(rule, parts);
    if (kRules[rule].sameText && !ShowsAsField(field, parts, format, convention.decimal)) continue;
    const CellType type = parts.shape == Shape::Truth ? CellType::Boolean : CellType::Number;
    return TypedValue{type, parts.value, format};
  }
  return std::nullopt;
}

}  // namespace zavotrel::spreadsheet
