#pragma once
#include <cstdint>
#include <optional>

#include "spreadsheet/text/calendar.hpp"

namespace zavotrel::spreadsheet {

// Dates as spreadsheets count them (the 1900 date system): serial day 1 is 1900-01-01 and
// serial 60 is the 1900-02-29 that never was but that spreadsheets keep, so that every serial
// from 61 on is the number of days since 1899-12-30.
// A date's day is 0 only for serial 0, shown as 1900-01-00.
using CivilDate = CalendarDate;

inline constexpr int64_t kLastSerialDay = 2958465;  // 9999-12-31

// The serial day of a real calendar date from 1900-01-01 to 9999-12-31; empty for any other
// date, the fictitious 1900-02-29 included.
std::optional<int64_t> SerialDayOf(int year, int month, int day);

// The calendar date a serial day from 0 to kLastSerialDay shows.
CivilDate CivilDateOf(int64_t serialDay);

// The day of the week a serial day shows, 0 = Sunday. Serial 1 counts as a Sunday, which makes
// every day after the fictitious leap day right.
int WeekdayOf(int64_t serialDay);

}  // namespace zavotrel::spreadsheet
