/*
 * Builds the words a user is shown for a number convention: the decimal mark first, then the date
 * order, joined by a comma.
 */
#include "spreadsheet/csv/number_convention.hpp"

namespace zavotrel::spreadsheet {

std::string DescribeConvention(NumberConvention convention) {
  std::string words = convention.decimal == DecimalMark::Comma ? "decimal comma" : "decimal point";
  words += convention.dates == DateOrder::DayFirst ? ", day-first dates" : ", month-first dates";
  return words;
}

}  // namespace zavotrel::spreadsheet
