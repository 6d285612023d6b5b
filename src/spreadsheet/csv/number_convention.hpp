#pragma once
#include <cstdint>
#include <string>

namespace zavotrel::spreadsheet {

// How a file writes its numbers and dates. The default is the decimal point with comma grouping
// and month-first dates (1/5/2020); the decimal comma goes with `.`, a space, a no-break space, a
// narrow no-break space or `'` between thousands and usually with day-first dates (05.01.2020).
enum class DecimalMark : uint8_t { Point, Comma };
enum class DateOrder : uint8_t { MonthFirst, DayFirst };

struct NumberConvention {
  DecimalMark decimal = DecimalMark::Point;
  DateOrder dates = DateOrder::MonthFirst;
  bool operator==(const NumberConvention&) const = default;
};

// What the user asked for: a fixed choice, or Auto to decide from each file's own fields.
enum class DecimalChoice : uint8_t { Auto, Point, Comma };
enum class DateChoice : uint8_t { Auto, MonthFirst, DayFirst };

struct ConventionChoice {
  DecimalChoice decimal = DecimalChoice::Auto;
  DateChoice dates = DateChoice::Auto;
  bool operator==(const ConventionChoice&) const = default;
};

// The words that tell a user how a file was read: "decimal comma, day-first dates".
std::string DescribeConvention(NumberConvention convention);

}  // namespace zavotrel::spreadsheet
