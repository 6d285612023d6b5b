#pragma once
#include <cstdint>

namespace zavotrel::spreadsheet {

// Dates of the proleptic Gregorian calendar.
struct CalendarDate {
  int year;
  int month;  // 1-12
  int day;    // 1-31
};

// Days since 1970-01-01 (negative before it).
int64_t DaysSinceEpoch(int year, int month, int day);
// The date `days` after 1970-01-01.
CalendarDate DateAfterEpoch(int64_t days);
// 28 to 31; `month` from 1 to 12.
int DaysInMonth(int year, int month);

}  // namespace zavotrel::spreadsheet
