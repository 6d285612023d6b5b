/*
 * Checks the serial-day calendar. CivilDateOf maps a serial to year, month and day, SerialDayOf
 * maps back, and WeekdayOf gives 0 for Sunday. A full walk from 0 to kLastSerialDay proves each
 * serial is the day after the one before, then spot checks cover known days and dates that must be
 * rejected.
 */
#include "spreadsheet/format/serial_date.hpp"

#include <gtest/gtest.h>

namespace zavotrel::spreadsheet {
namespace {

TEST(SerialDate, EverySerialDayIsTheDayAfterThePreviousOne) {
  CivilDate previous = CivilDateOf(0);
  // Serial 0 is day zero of January 1900, not a real day.
  EXPECT_EQ(previous.day, 0);
  int previousWeekday = WeekdayOf(0);
  for (int64_t serial = 1; serial <= kLastSerialDay; ++serial) {
    const CivilDate date = CivilDateOf(serial);
    const bool nextDayOfMonth = date.year == previous.year && date.month == previous.month && date.day == previous.day + 1;
    const bool firstOfNextMonth = date.day == 1 && ((date.year == previous.year && date.month == previous.month + 1) ||
                                                    (date.year == previous.year + 1 && date.month == 1 && previous.month == 12));
    ASSERT_TRUE(nextDayOfMonth || firstOfNextMonth) << serial;
    ASSERT_EQ(WeekdayOf(serial), (previousWeekday + 1) % 7) << serial;
    // Serial 60 is the 1900-02-29 that SerialDayOf rejects, so it has no round trip.
    if (serial != 60) {
      ASSERT_EQ(SerialDayOf(date.year, date.month, date.day), serial) << serial;
    }
    previous = date;
    previousWeekday = WeekdayOf(serial);
  }
  EXPECT_EQ(previous.year, 9999);
  EXPECT_EQ(previous.month, 12);
  EXPECT_EQ(previous.day, 31);
}

TEST(SerialDate, KnownDaysAndDatesThatHaveNoSerial) {
  EXPECT_EQ(SerialDayOf(1900, 1, 1), 1);
  EXPECT_EQ(SerialDayOf(1900, 2, 28), 59);
  EXPECT_EQ(SerialDayOf(1900, 3, 1), 61);
  EXPECT_EQ(SerialDayOf(2020, 1, 5), 43835);
  EXPECT_EQ(WeekdayOf(43835), 0);  // a Sunday
  const CivilDate leap = CivilDateOf(60);
  EXPECT_EQ(leap.month * 100 + leap.day, 229);
  // A rejected date tests false; 1900 is not a leap year.
  EXPECT_FALSE(SerialDayOf(1900, 2, 29));  // kept by spreadsheets, but not a real date
  EXPECT_FALSE(SerialDayOf(1899, 12, 31));
  EXPECT_FALSE(SerialDayOf(10000, 1, 1));
  EXPECT_FALSE(SerialDayOf(2021, 2, 29));
  EXPECT_TRUE(SerialDayOf(2000, 2, 29));
  EXPECT_FALSE(SerialDayOf(2100, 2, 29));
  EXPECT_FALSE(SerialDayOf(2020, 4, 31));
  EXPECT_FALSE(SerialDayOf(2020, 0, 1));
  EXPECT_FALSE(SerialDayOf(2020, 13, 1));
  EXPECT_FALSE(SerialDayOf(2020, 1, 0));
}

}  // namespace
}  // namespace zavotrel::spreadsheet
