#pragma once
#include <cstddef>

namespace zavotrel::spreadsheet {

// The decimal digits of a magnitude as spreadsheets see it: at most 15 significant digits, so
// 2.675 is 2.675 and not the binary 2.67499999…, and 0.1 + 0.2 is 0.3.
struct DecimalDigits {
  char digits[24];  // significant digits without trailing zeros
  int count = 0;    // 0 for zero
  int pointPos = 0; // the value is 0.d1d2…dn × 10^pointPos
};

// `magnitude` must be finite and not negative.
DecimalDigits ToDecimalDigits(double magnitude);

// Rounds half away from zero so that at most `decimals` digits follow the decimal point
// (a negative count rounds to tens, hundreds, …).
void RoundToDecimals(DecimalDigits& number, int decimals);

// Writes a number in the General format: up to 15 significant digits without trailing zeros;
// scientific ("1.5E+20", "1E-10") when the magnitude is 1E+15 or more or below 1E-09.
// Returns the length written; `out` must hold kGeneralNumberMaxChars.
inline constexpr std::size_t kGeneralNumberMaxChars = 32;
std::size_t WriteGeneralNumber(double value, char* out);

}  // namespace zavotrel::spreadsheet
