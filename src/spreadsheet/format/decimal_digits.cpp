#include "spreadsheet/format/decimal_digits.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace zavotrel::spreadsheet {
namespace {

constexpr int kSignificantDigits = 15;
// General, as the spreadsheet applications show it: at most 11 characters besides the sign,
// so whole numbers of up to 11 digits and fixed forms from 1E-04 on; scientific form with six
// significant digits beyond.
constexpr int kGeneralWidth = 11;
constexpr int kGeneralLargeExponent = 11;
constexpr int kGeneralSmallExponent = -4;
constexpr int kGeneralScientificDigits = 6;

// Reads "d.ddde±xx" as written by to_chars in scientific form.
void ReadScientific(const char* text, const char* end, DecimalDigits& out) {
  out.count = 0;
  const char* p = text;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.' && out.count < static_cast<int>(sizeof out.digits)) out.digits[out.count++] = *p;
  int exponent = 0;
  if (p < end) std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  while (out.count > 0 && out.digits[out.count - 1] == '0') --out.count;
  out.pointPos = out.count == 0 ? 0 : exponent + 1;
}

}  // namespace

DecimalDigits ToDecimalDigits(double magnitude) {
  DecimalDigits result;
  if (magnitude == 0) return result;
  // Quick path: when magnitude × 10^k rounds to a whole number below 1E+15, that number's digits
  // are the 15-digit form, since the product is within a relative 1.1E-16 of it, far inside half
  // a unit of the 15th digit. Typed values (12.5, 0.07, 1234.56) all take this path.
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  for (int k = 0; k < static_cast<int>(std::size(kPowersOfTen)); ++k) {
    const double scaled = magnitude * kPowersOfTen[k];
    if (scaled >= 1e15) break;
    if (scaled != std::floor(scaled)) continue;
    const auto written = std::to_chars(result.digits, result.digits + sizeof result.digits,
                                       static_cast<int64_t>(scaled));
    result.count = static_cast<int>(written.ptr - result.digits);
    result.pointPos = result.count - k;
    while (result.digits[result.count - 1] == '0') --result.count;
    return result;
  }
  char buffer[40];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                     kSignificantDigits - 1);
  ReadScientific(buffer, written.ptr, result);
  return result;
}

void RoundToDecimals(DecimalDigits& number, int decimals) {
  const int keep = number.pointPos + decimals;
  if (keep >= number.count) return;
  if (keep < 0 || (keep == 0 && number.digits[0] < '5')) {
    number.count = 0;
    number.pointPos = 0;
    return;
  }
  const bool roundUp = number.digits[keep] >= '5';
  number.count = keep;
  if (roundUp) {
    int i = keep - 1;
    while (i >= 0 && number.digits[i] == '9') --i;
    if (i < 0) {
      number.digits[0] = '1';
      number.count = 1;
      ++number.pointPos;
      return;
    }
    ++number.digits[i];
    number.count = i + 1;
  }
  while (number.count > 0 && number.digits[number.count - 1] == '0') --number.count;
  if (number.count == 0) number.pointPos = 0;
}

std::size_t WriteGeneralNumber(double value, char* out) {
  if (!std::isfinite(value)) {
    std::memcpy(out, "#NUM!", 5);
    return 5;
  }
  char* p = out;
  if (value == 0) {  // -0 too
    *p++ = '0';
    return 1;
  }
  if (value < 0) *p++ = '-';
  DecimalDigits d = ToDecimalDigits(std::fabs(value));
  const int exponent = d.pointPos - 1;
  // Fixed form within 11 characters, the sign aside: the whole digits, then as many decimals
  // as still fit ("0." counts for numbers below one).
  if (exponent >= kGeneralSmallExponent && exponent < kGeneralLargeExponent) {
    RoundToDecimals(d, exponent >= 0 ? std::max(0, kGeneralWidth - 2 - exponent) : kGeneralWidth - 2);
    if (d.pointPos <= kGeneralLargeExponent) {
      if (d.pointPos <= 0) {
        *p++ = '0';
        *p++ = '.';
        std::memset(p, '0', -d.pointPos);
        p += -d.pointPos;
        std::memcpy(p, d.digits, d.count);
        p += d.count;
      } else if (d.count <= d.pointPos) {
        std::memcpy(p, d.digits, d.count);
        p += d.count;
        std::memset(p, '0', d.pointPos - d.count);
        p += d.pointPos - d.count;
      } else {
        std::memcpy(p, d.digits, d.pointPos);
        p += d.pointPos;
        *p++ = '.';
        std::memcpy(p, d.digits + d.pointPos, d.count - d.pointPos);
        p += d.count - d.pointPos;
      }
      return static_cast<std::size_t>(p - out);
    }
    // 99999999999.7 rounds to twelve digits: scientific after all.
  }
  // Scientific form keeps six significant digits: 1.23457E+11, 1E-05.
  RoundToDecimals(d, kGeneralScientificDigits - d.pointPos);
  const int shownExponent = d.pointPos - 1;
  *p++ = d.digits[0];
  if (d.count > 1) {
    *p++ = '.';
    std::memcpy(p, d.digits + 1, d.count - 1);
    p += d.count - 1;
  }
  *p++ = 'E';
  *p++ = shownExponent < 0 ? '-' : '+';
  const int magnitude = shownExponent < 0 ? -shownExponent : shownExponent;
  if (magnitude < 10) *p++ = '0';
  p = std::to_chars(p, out + kGeneralNumberMaxChars, magnitude).ptr;
  return static_cast<std::size_t>(p - out);
}

}  // namespace zavotrel::spreadsheet
