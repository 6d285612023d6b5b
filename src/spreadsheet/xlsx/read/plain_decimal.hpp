#pragma once
#include <string_view>

namespace zavotrel::spreadsheet {

// Reads the plain decimal form nearly every number cell holds: an optional '-', up to 15
// digits in all, and an optional '.' with digits on both sides ("-12.5", "3", "0.125"). Gives
// the same double as std::from_chars, only faster. False for any other form (signs, blanks,
// exponents, longer numbers), which the full number reader takes instead.
bool ParsePlainDecimal(std::string_view text, double& value);

}  // namespace zavotrel::spreadsheet
