#include "spreadsheet/format/serial_date.hpp"

namespace zavotrel::spreadsheet {
namespace {

constexpr int64_t kSerialEpoch = -25569;  // 1899-12-30 in days since 1970-01-01
constexpr int64_t kFictitiousLeapDay = 60;

}  // namespace

std::optional<int64_t> SerialDayOf(int year, int month, int day) {
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return std::nullopt;
  const int64_t serial = DaysSinceEpoch(year, month, day) - kSerialEpoch;
  // Before the fictitious leap day the count is one less than the plain day difference.
  return serial <= kFictitiousLeapDay ? serial - 1 : serial;
}

CivilDate CivilDateOf(int64_t serialDay) {
  if (serialDay == 0) return {1900, 1, 0};
  if (serialDay == kFictitiousLeapDay) return {1900, 2, 29};
  return DateAfterEpoch(serialDay + kSerialEpoch + (serialDay < kFictitiousLeapDay ? 1 : 0));
}

int WeekdayOf(int64_t serialDay) { return static_cast<int>(((serialDay + 6) % 7 + 7) % 7); }

}  // namespace zavotrel::spreadsheet
