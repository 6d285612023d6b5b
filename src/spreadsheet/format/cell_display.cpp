/*
 * Turns a cell into text in three ways: as shown (numbers through their format, truth values as
 * TRUE or FALSE, texts from the sheet, formulas by the value they last stored), as shown with
 * decimal point and comma swapped, and as a raw value. The raw form writes numbers in shortest
 * round-trip form, and date-time serials as ISO dates and clock times. NumberOf decides, for the
 * swapping and raw forms, whether a cell counts as a number; formula cells are decoded afresh on
 * each call.
 */
#include "spreadsheet/format/cell_display.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "spreadsheet/format/number_format.hpp"
#include "spreadsheet/format/serial_date.hpp"
#include "spreadsheet/model/formula_cell.hpp"

namespace zavotrel::spreadsheet {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AppendShortest(std::string& out, double value) {
  // -0.0 compares equal to 0, so the assignment replaces negative zero with +0.
  if (value == 0) value = 0;  // no "-0"
  // The shortest form of a double takes at most 24 characters, so the buffer is never too small
  // for to_chars.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendTwo(std::string& out, int64_t value) {
  // Writes exactly two digits: 7 gives "07" and 42 gives "42"; the % 10 keeps the tens character a
  // digit.
  out.push_back(static_cast<char>('0' + value / 10 % 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

// hh:mm:ss with milliseconds when there are any; hours past 23 for elapsed times.
void AppendClock(std::string& out, int64_t milliseconds) {
  const int64_t hours = milliseconds / 3600000;
  // From 100 hours on, the full count is written, so 125 hours reads 125:00:00.
  if (hours >= 100)
    out += std::to_string(hours);
  else
    AppendTwo(out, hours);
  out.push_back(':');
  AppendTwo(out, milliseconds / 60000 % 60);
  out.push_back(':');
  AppendTwo(out, milliseconds / 1000 % 60);
  // For example, 3723004 ms gives 01:02:03.004; a whole second writes no fraction.
  if (const int64_t rest = milliseconds % 1000; rest != 0) {
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(rest));
    out += fraction;
  }
}

void AppendIsoDateTime(std::string& out, double serial, bool calendar) {
  constexpr int64_t kDayMs = 86400000;
  // Rounding once to whole milliseconds makes day and time agree: serial 1.5 gives 129600000 ms,
  // day 1 and time 43200000, that is 12:00:00.
  const int64_t total = std::llround(serial * static_cast<double>(kDayMs));
  // Without a calendar date the whole span goes to the clock, so 1.5 days reads 36:00:00.
  if (!calendar) {
    AppendClock(out, total);
    return;
  }
  // The caller keeps the serial within [0, kLastSerialDay + 1), so total is non-negative and these
  // divisions cut down to the day.
  const int64_t day = total / kDayMs;
  const int64_t time = total % kDayMs;
  const CivilDate date = CivilDateOf(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  out += text;
  // At midnight the date is written alone, with no T part.
  if (time == 0) return;
  out.push_back('T');
  AppendClock(out, time);
}

}  // namespace

void DisplayTextInto(std::string& out, const SheetData& sheet, const Cell& cell) {
  switch (cell.type) {
    case CellType::Number:
      FormatNumberInto(out, cell.number, cell.format);
      return;
    case CellType::Boolean:
      out.assign(cell.number != 0 ? "TRUE" : "FALSE");
      return;
    case CellType::Text:
      out.assign(sheet.TextOf(cell));
      return;
    case CellType::Formula: {
      // What the formula last gave, as its writer stored it; nothing when none was stored.
      const FormulaParts parts = DecodeFormula(sheet.TextOf(cell));
      double number = 0;
      switch (parts.kind) {
        case StoredValue::Number:
          // A stored number that from_chars cannot parse is shown as the text it was stored as.
          if (std::from_chars(parts.value.data(), parts.value.data() + parts.value.size(), number).ec == std::errc()) {
            FormatNumberInto(out, number, cell.format);
          } else {
            out.assign(parts.value);
          }
          return;
        case StoredValue::Boolean:
          out.assign(parts.value == "1" ? "TRUE" : "FALSE");
          return;
        case StoredValue::Text:
        case StoredValue::Error:
          out.assign(parts.value);
          return;
        case StoredValue::None:
          break;
      }
      break;
    }
  }
  // Reached by a formula with no stored value, leaving the result empty.
  out.clear();
}

std::string DisplayText(const SheetData& sheet, const Cell& cell) {
  std::string text;
  DisplayTextInto(text, sheet, cell);
  return text;
}

namespace {

// The number a cell stands for: its own, or the one its formula last gave.
std::optional<double> NumberOf(const SheetData& sheet, const Cell& cell) {
  if (cell.type == CellType::Number) return cell.number;
  if (cell.type != CellType::Formula) return std::nullopt;
  const FormulaParts parts = DecodeFormula(sheet.TextOf(cell));
  double number = 0;
  if (parts.kind != StoredValue::Number ||
      std::from_chars(parts.value.data(), parts.value.data() + parts.value.size(), number).ec != std::errc())
    return std::nullopt;
  return number;
}

}  // namespace

void DisplayTextWithDecimalCommaInto(std::string& out, const SheetData& sheet, const Cell& cell) {
  DisplayTextInto(out, sheet, cell);
  // Only numeric cells outside date-time formats are changed, so a text cell holding "1,5" keeps
  // its comma.
  if (!NumberOf(sheet, cell) || IsDateTimeFormat(cell.format)) return;
  // Swaps each mark that sits between two digits: "1,234.5" becomes "1.234,5"; a mark at either
  // end or next to a non-digit stays.
  for (std::size_t i = 1; i + 1 < out.size(); ++i) {
    if ((out[i] == ',' || out[i] == '.') && IsDigit(out[i - 1]) && IsDigit(out[i + 1]))
      out[i] = out[i] == ',' ? '.' : ',';
  }
}

void RawValueTextInto(std::string& out, const SheetData& sheet, const Cell& cell) {
  out.clear();
  if (const std::optional<double> number = NumberOf(sheet, cell)) {
    const double value = *number;
    // Date-time serials in this range become ISO text; negative ones and those past kLastSerialDay
    // fall through to the shortest number.
    if (IsDateTimeFormat(cell.format) && value >= 0 && value < static_cast<double>(kLastSerialDay + 1)) {
      AppendIsoDateTime(out, value, ShowsCalendarDate(cell.format));
      return;
    }
    AppendShortest(out, value);
    return;
  }
  // Truth values, texts, and what else a formula stored, as shown.
  DisplayTextInto(out, sheet, cell);
}

}  // namespace zavotrel::spreadsheet
