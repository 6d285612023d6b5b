#include "spreadsheet/format/serial_date.hpp"

namespace zavotrel::spreadsheet {
namespace {

// Days since 1970-01-01 in the proleptic Gregorian calendar (era arithmetic over 400-year cycles).
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  return {static_cast<int>(yearOfEra + era * 400 + (month <= 2)), month, day};
}

constexpr int64_t kSerialEpoch = -25569;  // 1899-12-30 in days since 1970-01-01
constexpr int64_t kFictitiousLeapDay = 60;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<int64_t> SerialDayOf(int year, int month, int day) {
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return std::nullopt;
  const int64_t serial = DaysFromCivil(year, month, day) - kSerialEpoch;
  // Before the fictitious leap day the count is one less than the plain day difference.
  return serial <= kFictitiousLeapDay ? serial - 1 : serial;
}

CivilDate CivilDateOf(int64_t serialDay) {
  if (serialDay == 0) return {1900, 1, 0};
  if (serialDay == kFictitiousLeapDay) return {1900, 2, 29};
  return CivilFromDays(serialDay + kSerialEpoch + (serialDay < kFictitiousLeapDay ? 1 : 0));
}

int WeekdayOf(int64_t serialDay) { return static_cast<int>(((serialDay + 6) % 7 + 7) % 7); }

}  // namespace zavotrel::spreadsheet
