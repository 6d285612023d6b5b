/*
 * Parses the short texts found inside worksheet XML: cell references and row numbers into unsigned
 * counts that stick at their maximum instead of wrapping, xsd numbers and booleans, and ISO 8601
 * dates and times into serial numbers built from SerialDayOf plus a fraction of a day. The
 * anonymous helpers do the character work. ParseTime and SkipZone share a position that each moves
 * forward, so ParseIsoDateTime can chain date, time and zone, and it succeeds only when the zone
 * step ends exactly at the end of the text.
 */
#include "spreadsheet/xlsx/read/xlsx_cell_values.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "spreadsheet/format/serial_date.hpp"

namespace zavotrel::spreadsheet {
namespace {

constexpr uint32_t kSaturated = std::numeric_limits<uint32_t>::max();

// Only these four ASCII blanks are trimmed; any other whitespace makes a value fail to parse.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Reads exactly `count` digits at `at`; false if any is missing.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  // The bounds check comes first, so a text too short for `count` digits fails with `value`
  // unchanged; a non-digit fails with `value` partly built.
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// hh:mm[:ss[.fraction]] at `at`; returns the fraction of a day and moves `at` past it.
bool ParseTime(std::string_view text, std::size_t& at, double& dayFraction) {
  int hour = 0, minute = 0, second = 0;
  // The test `at + 2 >= text.size()` keeps the colon's index in range before it is read; "7:30"
  // fails because the hour needs two digits.
  if (!Digits(text, at, 2, hour) || at + 2 >= text.size() || text[at + 2] != ':' || !Digits(text, at + 3, 2, minute))
    return false;
  at += 5;
  double fraction = 0;
  if (at < text.size() && text[at] == ':') {
    if (!Digits(text, at + 1, 2, second)) return false;
    at += 3;
    if (at < text.size() && text[at] == '.') {
      const std::size_t start = at + 1;
      std::size_t end = start;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      if (end == start) return false;
      double scale = 0.1;
      // Only the first nine fraction digits add to the value, but any further digits are still
      // consumed. Example: ".25" gives 0.2 + 0.05.
      for (std::size_t i = start; i < end && i < start + 9; ++i, scale /= 10) fraction += (text[i] - '0') * scale;
      at = end;
    }
  }
  // Ranges are checked only after parsing, so "24:00" and "12:60" fail, and so does a seconds
  // value of 60.
  if (hour > 23 || minute > 59 || second > 59) return false;
  // Example: 13:45:30.5 is (13×60+45)×60+30+0.5 = 49530.5 seconds, and 49530.5/86400 ≈ 0.5733 of a
  // day.
  dayFraction = ((hour * 60.0 + minute) * 60.0 + second + fraction) / 86400.0;
  return true;
}

// A time zone designator is accepted and ignored: spreadsheets hold local times.
bool SkipZone(std::string_view text, std::size_t& at) {
  // The zone is optional only at the very end; "Z" or "±hh:mm" must also be the last characters,
  // which makes this the whole-text check for ParseIsoDateTime.
  if (at == text.size()) return true;
  if (text[at] == 'Z' && at + 1 == text.size()) {
    ++at;
    return true;
  }
  int hours = 0, minutes = 0;
  if ((text[at] == '+' || text[at] == '-') && at + 6 == text.size() && Digits(text, at + 1, 2, hours) &&
      text[at + 3] == ':' && Digits(text, at + 4, 2, minutes)) {
    at += 6;
    return true;
  }
  return false;
}

}  // namespace

bool ParseCellReference(std::string_view text, uint32_t& row, uint32_t& column) {
  std::size_t i = 0;
  uint32_t col = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    // Once col exceeds max/32 it sticks at the maximum; below that, col×26+26 cannot overflow.
    // Example: "AB7" gives A → 1, then B → 1×26+2 = 28, then row 7.
    col = col > kSaturated / 32 ? kSaturated : col * 26 + static_cast<uint32_t>(c - 'A' + 1);
  }
  // Text without letters, such as "12", is no reference; letters without digits fail in
  // ParseRowNumber because its text is empty.
  if (i == 0) return false;
  column = col;
  return ParseRowNumber(text.substr(i), row);
}

bool ParseRowNumber(std::string_view text, uint32_t& row) {
  if (text.empty()) return false;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // The same saturation as for columns: below max/16, value×10+9 still fits.
    value = value > kSaturated / 16 ? kSaturated : value * 10 + static_cast<uint32_t>(c - '0');
  }
  row = value;
  return true;
}

bool ParseXlsxNumber(std::string_view text, double& value) {
  text = Trim(text);
  // from_chars takes no leading '+', so it is dropped here; "+-1" then fails the first-character
  // test.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  // from_chars would take "inf" and "nan", which no spreadsheet cell holds.
  const char first = text[0] == '-' && text.size() > 1 ? text[1] : text[0];
  if (!((first >= '0' && first <= '9') || first == '.')) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return false;
  // from_chars leaves `value` unset when out of range, so it is set here: "1e-400" gives 0.0 and
  // "-1e-400" gives -0.0, while "1e400" fails because its exponent has no minus sign.
  if (error == std::errc::result_out_of_range) {
    // Underflow is a tiny number: zero. Overflow is not a number a sheet can hold.
    const std::size_t e = text.find_first_of("eE");
    if (e == std::string_view::npos || e + 1 >= text.size() || text[e + 1] != '-') return false;
    value = text[0] == '-' ? -0.0 : 0.0;
    return true;
  }
  return error == std::errc() && std::isfinite(value);
}

bool ParseXsdBoolean(std::string_view text, bool& value) {
  text = Trim(text);
  if (text == "1" || text == "true") {
    value = true;
  } else if (text == "0" || text == "false") {
    value = false;
  } else {
    return false;
  }
  return true;
}

std::optional<IsoDateTime> ParseIsoDateTime(std::string_view text) {
  text = Trim(text);
  IsoDateTime result{0, false, false};
  std::size_t at = 0;
  int year = 0, month = 0, day = 0;
  // The date branch is taken only when the fifth character is '-'. Otherwise the whole text must
  // be a time: "08:30" gives serial 0.3541667 with hasDate false.
  if (text.size() >= 10 && text[4] == '-') {
    if (!Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) || text[7] != '-' || !Digits(text, 8, 2, day))
      return std::nullopt;
    const std::optional<int64_t> serialDay = SerialDayOf(year, month, day);
    if (!serialDay) return std::nullopt;
    result.serial = static_cast<double>(*serialDay);
    result.hasDate = true;
    at = 10;
    // A date alone keeps hasTime false and a whole-day serial.
    if (at == text.size()) return result;
    if (text[at] != 'T' && text[at] != ' ') return std::nullopt;
    ++at;
  }
  double fraction = 0;
  if (!ParseTime(text, at, fraction) || !SkipZone(text, at)) return std::nullopt;
  result.serial += fraction;
  result.hasTime = true;
  return result;
}

}  // namespace zavotrel::spreadsheet
