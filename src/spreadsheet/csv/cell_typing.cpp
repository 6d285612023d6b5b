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
  Truth,                  // TRUE, FALSE
  Number,                 // 42, -1,234.50, +5, 1.234,56-
  Percent,                // 50%, 12.5%, 5,5 %
  Scientific,             // 1.5E-3, 2.5E+07
  Currency,               // $5.00, -$1,234, € 12,50, CHF 1'234.50
  TrailingCurrency,       // 12,50 €, 100 Kč
  Parenthesised,          // (1,234.50)
  ParenthesisedCurrency,  // ($5.00)
  IsoDate,                // 2020-01-05
  IsoDateTime,            // 2020-01-05 13:45
  IsoDateTimeT,           // 2020-01-05T13:45:10
  UsDate,                 // 1/5/2020
  UsDateTime,             // 1/5/2020 1:45 PM
  DayFirstDate,           // 05.01.2020, 5/1/2020, 05-01-2020, 02.01.20
  DayFirstDateTime,       // 05.01.2020 13:45
  Time,                   // 13:45, 1:45:30 PM
  Duration,               // 25:30 (hours past a day)
};

// The sign as written: a leading minus (or none), a leading plus, or the trailing minus of
// bookkeeping exports.
enum class Sign : uint8_t { Minus, Plus, TrailingMinus };
enum class Meridiem : uint8_t { None, Upper };

// Currency symbols and codes written before or after an amount; index 0 is none. No entry is
// the start of a later one.
constexpr std::string_view kCurrencySymbols[] = {
    "",                                                          // none
    "$", "\xC2\xA3", "\xE2\x82\xAC", "\xC2\xA5",                 // $ £ € ¥
    "\xE2\x82\xBD", "\xE2\x82\xB4", "\xE2\x82\xBA", "\xE2\x82\xB9",  // ₽ ₴ ₺ ₹
    "\xE2\x82\xA9", "\xE2\x82\xAA",                              // ₩ ₪
    "CHF", "Fr.", "kr", "z\xC5\x82", "K\xC4\x8D", "Ft", "lei", "R$",  // zł Kč
    "EUR", "USD", "GBP", "PLN", "CZK", "SEK", "NOK", "DKK", "HUF",
};
constexpr uint8_t kDollar = 1;
constexpr uint8_t kCurrencyCount = static_cast<uint8_t>(std::size(kCurrencySymbols));

// The blank between an amount and its currency symbol or percent sign; index 0 is none.
constexpr std::string_view kBlanks[] = {"", " ", "\xC2\xA0", "\xE2\x80\xAF"};  // -, space, no-break, narrow no-break

// What the recognisers read from a field: its value and how it was written.
struct FieldParts {
  Shape shape = Shape::Number;
  double value = 0;
  bool grouped = false;  // thousands separators
  uint8_t grouping = 0;  // which one: an index into kGroupSeparators
  int decimals = 0;      // digits after the decimal point
  bool trailingZero = false;  // the last of them is 0
  Sign sign = Sign::Minus;
  uint8_t currency = 0;       // an index into kCurrencySymbols
  uint8_t currencyBlank = 0;  // an index into kBlanks: between the symbol and the amount
  uint8_t percentBlank = 0;   // an index into kBlanks: before the percent sign
  // Scientific input: the exponent's letter, whether it was signed, and its digits.
  bool lowerE = false, exponentSigned = false;
  uint8_t exponentDigits = 0;
  char dateSeparator = '/';
  bool month2 = false, day2 = false, hour2 = false;  // written with a leading zero
  bool year2 = false;                                // 02.01.20
  bool seconds = false;
  int subSeconds = 0;  // digits of the second's fraction
  Meridiem meridiem = Meridiem::None;
  bool meridiemSpace = false;
};

// ---- The rules ----
//
// A field becomes the value its shape reads under the first row for that shape whose needs it
// meets and whose format shows that value as the field's own text again; no row, and it stays
// text. Format parts in braces come from the field: {.0} its decimals, {$} its currency symbol
// before the amount with any blank after it, {$>} the blank and symbol after the amount, {%} the
// percent sign with any blank before it, {E} its exponent as written, {m} {d} {h} one letter or
// two by whether the field wrote a leading zero, {yyyy} two or four year digits, {/} its date
// separator, {:ss} its seconds and their fraction, { AM/PM} its 12-hour marker as written. A
// leading plus or trailing minus wraps the number's format in two sections that write the sign
// that way. Under the decimal comma a number's format is the same as under the point; the cell
// is checked against the text that format shows in a decimal-comma spreadsheet (`,` before the
// decimals, the field's own thousands separator); so is a point-file number grouped with `'`.
constexpr uint8_t kGrouped = 1;        // has thousands separators
constexpr uint8_t kUngrouped = 2;      // has none
constexpr uint8_t kPlainSign = 4;      // a leading minus or none: General writes no other sign
constexpr uint8_t kPlainDecimals = 8;  // ends in no 0 after the point (General never shows one)

struct TypingRule {
  Shape shape;
  uint8_t needs;
  const char* format;
};

constexpr TypingRule kRules[] = {
    // shape                        needs                                    format                                  e.g.
    {Shape::Truth,                  0,                                       "General"},                             // TRUE, FALSE
    {Shape::Number,                 kUngrouped | kPlainSign | kPlainDecimals, "General"},                            // 42, -0.25
    {Shape::Number,                 kUngrouped,                              "0{.0}"},                               // 12.50, 4012345678901
    {Shape::Number,                 kGrouped,                                "#,##0{.0}"},                           // 1,234.5
    {Shape::Percent,                kUngrouped,                              "0{.0}{%}"},                            // 50%, 12.5%
    {Shape::Percent,                kGrouped,                                "#,##0{.0}{%}"},                        // 1,250%
    {Shape::Scientific,             0,                                       "0{.0}{E}"},                            // 1.5E-3
    {Shape::Currency,               0,                                       "{$}#,##0{.0}"},                        // $5.00, € 12,50
    {Shape::Currency,               kUngrouped,                              "{$}0{.0}"},                            // $1234.50
    {Shape::TrailingCurrency,       0,                                       "#,##0{.0}{$>}"},                       // 12,50 €
    {Shape::TrailingCurrency,       kUngrouped,                              "0{.0}{$>}"},                           // 1234,50 €
    {Shape::Parenthesised,          0,                                       "#,##0{.0};(#,##0{.0})"},               // (1,234.50)
    {Shape::Parenthesised,          kUngrouped,                              "0{.0};(0{.0})"},                       // (1234)
    {Shape::ParenthesisedCurrency,  0,                                       "{$}#,##0{.0};({$}#,##0{.0})"},         // ($5.00)
    {Shape::ParenthesisedCurrency,  kUngrouped,                              "{$}0{.0};({$}0{.0})"},                 // ($1234)
    {Shape::IsoDate,                0,                                       "yyyy-mm-dd"},                          // 2020-01-05
    {Shape::IsoDateTime,            0,                                       "yyyy-mm-dd {h}:mm{:ss}{ AM/PM}"},      // 2020-01-05 13:45
    {Shape::IsoDateTimeT,           0,                                       "yyyy-mm-dd\"T\"{h}:mm{:ss}"},          // 2020-01-05T13:45:10
    {Shape::UsDate,                 0,                                       "{m}{/}{d}{/}yyyy"},                    // 1/5/2020
    {Shape::UsDateTime,             0,                                       "{m}{/}{d}{/}yyyy {h}:mm{:ss}{ AM/PM}"},  // 1/5/2020 1:45 PM
    {Shape::DayFirstDate,           0,                                       "{d}{/}{m}{/}{yyyy}"},                  // 05.01.2020, 02.01.20
    {Shape::DayFirstDateTime,       0,                                       "{d}{/}{m}{/}{yyyy} {h}:mm{:ss}{ AM/PM}"},  // 05.01.2020 13:45
    {Shape::Time,                   0,                                       "{h}:mm{:ss}{ AM/PM}"},                 // 13:45, 1:45 PM
    {Shape::Duration,               0,                                       "[h]:mm{:ss}"},                         // 25:30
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

// Truth values only as a spreadsheet shows them; "true" or "Yes" is somebody's text.
bool ReadTruth(std::string_view s, FieldParts& parts) {
  if (s == "TRUE") parts.value = 1;
  else if (s == "FALSE") parts.value = 0;
  else return false;
  parts.shape = Shape::Truth;
  return true;
}

// Whether `table`, a list of texts, has one starting with byte c: most fields rule out every
// entry on their first byte, and the typing of every field passes here.
template <std::size_t N>
constexpr std::array<bool, 256> FirstBytesOf(const std::string_view (&table)[N]) {
  std::array<bool, 256> first{};
  for (const std::string_view entry : table)
    if (!entry.empty()) first[static_cast<unsigned char>(entry[0])] = true;
  return first;
}
constexpr auto kCurrencyFirstBytes = FirstBytesOf(kCurrencySymbols);
constexpr auto kBlankFirstBytes = FirstBytesOf(kBlanks);

// The entry of `table` at `p`, moving `p` past it; 0 for none.
template <std::size_t N>
uint8_t ReadEntry(std::string_view s, std::size_t& p, const std::string_view (&table)[N],
                  const std::array<bool, 256>& firstBytes) {
  if (p >= s.size() || !firstBytes[static_cast<unsigned char>(s[p])]) return 0;
  const std::string_view rest = s.substr(p);
  for (uint8_t i = 1; i < N; ++i)
    if (rest.starts_with(table[i])) return p += table[i].size(), i;
  return 0;
}

// The currency symbol at `p`, moving `p` past it; 0 for none.
uint8_t ReadCurrency(std::string_view s, std::size_t& p) { return ReadEntry(s, p, kCurrencySymbols, kCurrencyFirstBytes); }

// Currency words (CHF, kr, EUR) stand apart from the amount; run together ("kr2", "EUR5") they
// are more likely a code than money.
bool IsCurrencyWord(uint8_t currency) {
  const char first = kCurrencySymbols[currency][0];
  return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

// The blank at `p`, moving `p` past it; 0 for none.
uint8_t ReadBlank(std::string_view s, std::size_t& p) { return ReadEntry(s, p, kBlanks, kBlankFirstBytes); }

// Thousands separators: the comma or an apostrophe under the decimal point; under the decimal
// comma a dot, a space, a no-break space, a narrow no-break space or an apostrophe; one kind per
// field.
constexpr std::string_view kGroupSeparators[] = {",", ".", " ", "\xC2\xA0", "\xE2\x80\xAF", "'"};
constexpr uint8_t kApostrophe = 5;

// The length of the thousands separator at `p` (0 for none) and its kind. A separator is always
// followed by a digit, so that a space before a currency symbol is not taken for one.
std::size_t GroupSeparatorAt(const char* p, const char* end, DecimalMark mark, uint8_t& kind) {
  const auto left = end - p;
  std::size_t length = 1;
  if (left < 2) return 0;
  if (*p == '\'') {
    kind = kApostrophe;
  } else if (mark == DecimalMark::Point) {
    kind = 0;
    if (*p != ',') return 0;
  } else if (*p == '.') {
    kind = 1;
  } else if (*p == ' ') {
    kind = 2;
  } else if (*p == '\xC2' && p[1] == '\xA0') {
    kind = 3, length = 2;
  } else if (*p == '\xE2' && left > 2 && p[1] == '\x80' && p[2] == '\xAF') {
    kind = 4, length = 3;
  } else {
    return 0;
  }
  return left > static_cast<std::ptrdiff_t>(length) && IsDigit(p[length]) ? length : 0;
}

// Numbers: [(] [-|+] [currency [blank]] digits [,ddd]… [.digits] [e±digits | [blank] % |
// [blank] currency] [-] [)], read in one pass; under the decimal comma the marks swap as above.
// The value comes from the digits as a whole number over a power of ten when both are exact in
// a double (one division then rounds correctly, as from_chars would); from_chars otherwise.
bool ReadNumber(std::string_view s, FieldParts& parts, DecimalMark mark) {
  constexpr uint64_t kExactLimit = uint64_t{1} << 53;
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char decimalMark = mark == DecimalMark::Comma ? ',' : '.';
  const char* p = s.data();
  const char* end = p + s.size();
  const bool parenthesised = *p == '(';
  if (parenthesised) {
    if (end[-1] != ')') return false;
    ++p, --end;
  }
  if (p < end && (*p == '-' || *p == '+')) {
    if (parenthesised) return false;
    parts.sign = *p == '+' ? Sign::Plus : Sign::Minus;
    ++p;
  }
  const bool negative = p > s.data() && p[-1] == '-';
  std::size_t at = static_cast<std::size_t>(p - s.data());
  parts.currency = ReadCurrency(s, at);
  if (parts.currency != 0) {
    parts.currencyBlank = ReadBlank(s, at);
    if (parts.currencyBlank == 0 && IsCurrencyWord(parts.currency)) return false;
  }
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
  // Sixteen digits and more without grouping are an ID or a card number, not an amount.
  if (p - mantissa > kMaxSignificantDigits) return false;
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
  const char* numberEnd = p;
  const bool plain = !parenthesised && parts.currency == 0;
  bool exponent = false, percent = false, currencyAfter = false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    // Scientific input is taken only as a plain signed number.
    if (!plain || parts.grouped || parts.sign == Sign::Plus) return false;
    parts.lowerE = *p == 'e';
    ++p;
    parts.exponentSigned = p < end && (*p == '+' || *p == '-');
    p += parts.exponentSigned;
    const char* digits = p;
    while (p < end && IsDigit(*p)) ++p;
    if (p == digits || p - digits > 3) return false;
    parts.exponentDigits = static_cast<uint8_t>(p - digits);
    exponent = true;
    numberEnd = p;
  } else if (p < end) {
    std::size_t after = static_cast<std::size_t>(p - s.data());
    const uint8_t blank = ReadBlank(s, after);
    if (after < static_cast<std::size_t>(end - s.data()) && s[after] == '%') {
      if (!plain) return false;
      parts.percentBlank = blank;
      p = s.data() + after + 1;
      percent = true;
    } else if (plain) {
      parts.currency = ReadCurrency(s, after);
      if (parts.currency != 0 && blank == 0 && IsCurrencyWord(parts.currency)) return false;
      if (parts.currency != 0) {
        parts.currencyBlank = blank;
        p = s.data() + after;
        currencyAfter = true;
      }
    }
  }
  // The trailing minus of bookkeeping: 1.234,56-
  if (end - p == 1 && *p == '-' && plain && !exponent && !percent && !currencyAfter && parts.sign == Sign::Minus &&
      !negative) {
    parts.sign = Sign::TrailingMinus;
    ++p;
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
  }
  if (value == 0 && (negative || parts.sign == Sign::TrailingMinus)) return false;  // "-0", "0,00-"
  parts.value = negative || parenthesised || parts.sign == Sign::TrailingMinus ? -value : value;
  parts.shape = percent                                ? Shape::Percent
                : exponent                             ? Shape::Scientific
                : currencyAfter                        ? Shape::TrailingCurrency
                : parenthesised && parts.currency != 0 ? Shape::ParenthesisedCurrency
                : parenthesised                        ? Shape::Parenthesised
                : parts.currency != 0                  ? Shape::Currency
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
    // Spreadsheets disagree on "am/pm": some show it in capitals whatever the format says.
    if (!((a == 'A' || a == 'P') && m == 'M')) return false;
    parts.meridiem = Meridiem::Upper;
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
    if (secondDigits == 0 || secondDigits > 2 || yearAt > s.size() || s[yearAt - 1] != separator) return false;
    // Two-digit years only with dots, the bank-export shape (02.01.20); 1/5/20 stays text.
    const std::size_t yearDigits = DigitRun(s, yearAt);
    if (yearDigits != 4 && !(yearDigits == 2 && separator == '.')) return false;
    dayFirst = separator != '/' || order == DateOrder::DayFirst;
    const int first = ReadInt(s, 0, lead), second = ReadInt(s, lead + 1, secondDigits);
    month = dayFirst ? second : first, day = dayFirst ? first : second, year = ReadInt(s, yearAt, yearDigits);
    // The spreadsheets' century for two-digit years: 00-29 are 20xx, 30-99 are 19xx.
    parts.year2 = yearDigits == 2;
    if (parts.year2) year += year < 30 ? 2000 : 1900;
    parts.month2 = s[dayFirst ? lead + 1 : 0] == '0';
    parts.day2 = s[dayFirst ? 0 : lead + 1] == '0';
    parts.dateSeparator = separator;
    p = yearAt + yearDigits;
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
  if (IsDigit(first)) {
    const std::size_t lead = DigitRun(s, 0);
    const char next = lead < s.size() ? s[lead] : '\0';
    if (next == ':' || next == '/' || next == '-') {
      // d-m-yyyy and the like, else a trailing minus (1234-)
      if (ReadDateOrTime(s, parts, convention.dates)) return true;
      if (next != '-') return false;
    }
    // d.m.yyyy, else a number such as 12.50 or 1.234,56
    if (next == '.' && lead <= 2 && ReadDateOrTime(s, parts, convention.dates)) return true;
    parts = FieldParts{};
    return ReadNumber(s, parts, convention.decimal);
  }
  if (first == 'T' || first == 'F') {
    if (ReadTruth(s, parts)) return true;
  }
  // Signs, brackets and currency symbols; anything else ('.', '=', quotes, most letters) is text
  // and fails at once for want of a digit.
  return ReadNumber(s, parts, convention.decimal);
}

// ---- Formats for the rules ----

bool MeetsNeeds(const TypingRule& rule, const FieldParts& parts) {
  // Formats with the field's decimals stop at 15 places; General has no such limit.
  if (parts.decimals > kMaxDecimals && std::string_view(rule.format).find("{.0}") != std::string_view::npos)
    return false;
  if ((rule.needs & kGrouped) && !parts.grouped) return false;
  if ((rule.needs & kUngrouped) && parts.grouped) return false;
  if ((rule.needs & kPlainSign) && parts.sign != Sign::Minus) return false;
  if ((rule.needs & kPlainDecimals) && parts.trailingZero) return false;
  return true;
}

bool IsDateOrTime(Shape shape) { return shape >= Shape::IsoDate; }

// The field's writing choices a rule's format depends on, as a small number.
constexpr unsigned kVariants = 1u << 14;
unsigned VariantOf(const FieldParts& parts) {
  if (IsDateOrTime(parts.shape))
    return parts.month2 | parts.day2 << 1 | parts.hour2 << 2 | parts.seconds << 3 | parts.subSeconds << 4 |
           static_cast<unsigned>(parts.meridiem) << 6 | parts.meridiemSpace << 8 |
           (parts.dateSeparator == '.' ? 1u : parts.dateSeparator == '-' ? 2u : 0u) << 9 | parts.year2 << 11;
  if (parts.shape == Shape::Scientific)
    return static_cast<unsigned>(parts.decimals) | parts.lowerE << 4 | parts.exponentSigned << 5 |
           static_cast<unsigned>(parts.exponentDigits) << 6;
  // A field has a currency symbol or a percent sign, never both: one blank serves either.
  static_assert(kCurrencyCount <= 64);
  return static_cast<unsigned>(parts.decimals) | static_cast<unsigned>(parts.currency) << 4 |
         static_cast<unsigned>(parts.currencyBlank | parts.percentBlank) << 10 | static_cast<unsigned>(parts.sign) << 12;
}

// A literal for a format code: quoted, since a blank other than the space or a letter such as
// the `E` of "CHF" would otherwise mean something else.
void AppendQuoted(std::string& code, std::string_view text) {
  if (!text.empty()) code.append("\"").append(text).append("\"");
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
    const std::string_view symbol = kCurrencySymbols[parts.currency];
    if (part == ".0") {
      if (parts.decimals > 0) code.append(".").append(static_cast<std::size_t>(parts.decimals), '0');
    } else if (part == "$") {
      if (parts.currency == kDollar && parts.currencyBlank == 0) code.append("$");  // the usual $#,##0.00
      else AppendQuoted(code, std::string(symbol).append(kBlanks[parts.currencyBlank]));
    } else if (part == "$>") {
      if (parts.currencyBlank == 1) code.push_back(' ');
      AppendQuoted(code, std::string(kBlanks[parts.currencyBlank == 1 ? 0 : parts.currencyBlank]).append(symbol));
    } else if (part == "%") {
      if (parts.percentBlank == 1) code.push_back(' ');
      else AppendQuoted(code, kBlanks[parts.percentBlank]);
      code.push_back('%');
    } else if (part == "E") {
      code.push_back(parts.lowerE ? 'e' : 'E');
      code.push_back(parts.exponentSigned ? '+' : '-');
      code.append(parts.exponentDigits, '0');
    } else if (part == "/") {
      // A bare "/" is the reader's own date separator ("5.1.2020" in German): escaped, it stays.
      code.append(parts.dateSeparator == '-' ? "-" : parts.dateSeparator == '.' ? "\\." : "\\/");
    } else if (part == "m") {
      code.append(parts.month2 ? "mm" : "m");
    } else if (part == "d") {
      code.append(parts.day2 ? "dd" : "d");
    } else if (part == "yyyy") {
      code.append(parts.year2 ? "yy" : "yyyy");
    } else if (part == "h") {
      code.append(parts.hour2 ? "hh" : "h");
    } else if (part == ":ss") {
      if (parts.seconds) code.append(":ss");
      if (parts.subSeconds > 0) code.append(".").append(static_cast<std::size_t>(parts.subSeconds), '0');
    } else if (part == " AM/PM") {
      if (parts.meridiem != Meridiem::None) {
        if (parts.meridiemSpace) code.push_back(' ');
        code.append("AM/PM");
      }
    }
  }
  // A sign written another way than a leading minus: positive and negative sections that write
  // it so (a plus field is never negative, a trailing-minus one never positive).
  if (parts.sign == Sign::Plus) return "\"+\"" + code + ";-" + code;
  if (parts.sign == Sign::TrailingMinus) return code + ";" + code + "-";
  return code;
}

// Each rule's formats are interned once per variant; 0 marks a slot not filled yet.
std::array<std::atomic<uint32_t>, kRuleCount * kVariants> formatSlots{};

// Emptied when the registry forgets its formats between runs.
void ForgetFormatSlots() {
  for (auto& slot : formatSlots) slot.store(0, std::memory_order_relaxed);
}
[[maybe_unused]] const bool formatSlotsRegistered = (AddFormatCacheReset(&ForgetFormatSlots), true);

FormatId FormatOf(std::size_t rule, const FieldParts& parts) {
  std::atomic<uint32_t>& slot = formatSlots[rule * kVariants + VariantOf(parts)];
  if (const uint32_t known = slot.load(std::memory_order_relaxed)) return static_cast<FormatId>(known - 1);
  const FormatId id = InternFormat(ExpandFormat(kRules[rule].format, parts));
  slot.store(static_cast<uint32_t>(id) + 1, std::memory_order_relaxed);
  return id;
}

// Whether `shown`, a number as the engine shows it (decimal point, comma grouping), reads as
// `field` in a spreadsheet whose decimal mark is `decimal` and thousands separator `group`. Only
// marks between two digits are a number's own; a literal such as "Fr." keeps its dot.
bool ShowsInLocale(std::string_view shown, std::string_view field, char decimal, std::string_view group) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    char c = shown[i];
    if ((c == ',' || c == '.') && i > 0 && i + 1 < shown.size() && IsDigit(shown[i - 1]) && IsDigit(shown[i + 1])) {
      if (c == ',') {
        for (const char g : group)
          if (at >= field.size() || field[at++] != g) return false;
        continue;
      }
      c = decimal;
    }
    if (at >= field.size() || field[at++] != c) return false;
  }
  return at == field.size();
}

bool ShowsAsField(std::string_view field, const FieldParts& parts, FormatId format, DecimalMark mark) {
  if (parts.shape == Shape::Truth) return true;  // the reader matched TRUE or FALSE exactly
  thread_local std::string shown;
  FormatNumberInto(shown, parts.value, format);
  // Dates and times spell their separators out in the format itself.
  const bool pointAndComma = mark == DecimalMark::Point && !(parts.grouped && parts.grouping == kApostrophe);
  if (pointAndComma || IsDateOrTime(parts.shape)) return shown == field;
  const char decimal = mark == DecimalMark::Comma ? ',' : '.';
  return ShowsInLocale(shown, field, decimal, kGroupSeparators[parts.grouped ? parts.grouping : decimal == ',' ? 1 : 0]);
}

}  // namespace

std::optional<TypedValue> TypeField(std::string_view field, NumberConvention convention) {
  // Blanks around a field are part of what it shows: " 42" stays text.
  if (field.empty() || field.size() > kMaxTypedLength) return std::nullopt;
  FieldParts parts;
  if (!ReadField(field, parts, convention)) return std::nullopt;
  for (std::size_t rule = kFirstRule[static_cast<std::size_t>(parts.shape)];
       rule < kRuleCount && kRules[rule].shape == parts.shape; ++rule) {
    if (!MeetsNeeds(kRules[rule], parts)) continue;
    const FormatId format = FormatOf(rule, parts);
    if (!ShowsAsField(field, parts, format, convention.decimal)) continue;
    const CellType type = parts.shape == Shape::Truth ? CellType::Boolean : CellType::Number;
    return TypedValue{type, parts.value, format};
  }
  return std::nullopt;
}

}  // namespace zavotrel::spreadsheet
