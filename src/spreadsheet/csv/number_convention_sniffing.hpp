#pragma once
#include <string_view>

#include "spreadsheet/csv/number_convention.hpp"

namespace zavotrel::spreadsheet {

// Decides how a file writes numbers and dates from its own fields (the data part of the text,
// cut by its separator; its first MiB), once per file; a fixed choice is taken as it stands and only the other
// half is decided. The decimal comma where fields such as 12,50 or 1.234,56 appear and none such
// as 12.50 or 1,234.56; a file whose numbers could be read either way (1,234 alone) keeps the
// decimal point. Day-first dates where a date's first part exceeds 12 and none has a second part
// over 12, or, with no such evidence either way, where the file uses the decimal comma.
// Dates with dots are day-first whatever is decided here.
NumberConvention DecideNumberConvention(std::string_view data, char separator, ConventionChoice choice);

}  // namespace zavotrel::spreadsheet
