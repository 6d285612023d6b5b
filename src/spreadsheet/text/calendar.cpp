/*
 * Converts between proleptic Gregorian dates and day counts from the Unix epoch through
 * std::chrono's civil calendar types, so leap years and month lengths come from the library.
 */
#include "spreadsheet/text/calendar.hpp"

#include <chrono>

namespace zavotrel::spreadsheet {

namespace chrono = std::chrono;

int64_t DaysSinceEpoch(int year, int month, int day) {
  const chrono::year_month_day date{chrono::year{year}, chrono::month{static_cast<unsigned>(month)},
                                    chrono::day{static_cast<unsigned>(day)}};
  return chrono::sys_days{date}.time_since_epoch().count();
}

CalendarDate DateAfterEpoch(int64_t days) {
  // Turning sys_days into year_month_day splits the count into civil fields; a count of 0 is the
  // epoch itself.
  const chrono::year_month_day date{chrono::sys_days{chrono::days{days}}};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

int DaysInMonth(int year, int month) {
  const chrono::year_month_day_last last{chrono::year{year},
                                         chrono::month_day_last{chrono::month{static_cast<unsigned>(month)}}};
  // The last day follows the year, e.g. month 2 of 2024 gives 29 and of 2023 gives 28.
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

}  // namespace zavotrel::spreadsheet
