#include "spreadsheet/xlsx/read/plain_decimal.hpp"

#include <cstdint>

namespace zavotrel::spreadsheet {

// With at most 15 digits both the digits and the power of ten are exact doubles, so one
// division gives the correctly rounded value, as from_chars does.
bool ParsePlainDecimal(std::string_view text, double& value) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  const bool negative = i == 1;
  uint64_t digits = 0;
  int count = 0;
  int decimals = -1;  // digits after the point; -1 without one
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (++count > 15) return false;
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0 && count > 0) {
      decimals = 0;
    } else {
      return false;
    }
  }
  if (count == 0 || decimals == 0) return false;
  value = static_cast<double>(digits);
  if (decimals > 0) value /= kPowersOfTen[decimals];
  if (negative) value = -value;
  return true;
}

}  // namespace zavotrel::spreadsheet
