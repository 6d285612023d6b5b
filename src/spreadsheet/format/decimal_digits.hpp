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

// Writes a number in the General format as spreadsheet applications show it: in at most 11
// characters besides the sign, so whole numbers of up to 11 digits in full and decimals rounded
// to fit ("3.141592654", "0.000123457"); scientific with six significant digits ("1.23457E+11",
// "1E-05") from 1E+11 on once rounded, and below 1E-04.
// Returns the length written; `out` must hold kGeneralNumberMaxChars.
inline constexpr std::size_t kGeneralNumberMaxChars = 32;
std::size_t WriteGeneralNumber(double value, char* out);

}  // namespace zavotrel::spreadsheet
