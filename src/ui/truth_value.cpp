/*
 * Reads a setting's text as a boolean. After spaces and tabs are trimmed, it accepts the words
 * True and False, or else a decimal number that is checked character by character and parsed by
 * from_chars.
 */
#include "ui/truth_value.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "spreadsheet/text/ascii_case.hpp"

namespace zavotrel::ui {
namespace {

std::string Trimmed(const std::string& text) {
  const auto blank = [](unsigned char c) { return c == ' ' || c == '\t'; };
  auto first = std::find_if_not(text.begin(), text.end(), blank);
  // The reverse search stops at first, so an all-blank text gives an empty range rather than
  // crossing over.
  auto last = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(first), blank).base();
  return std::string(first, last);
}

}  // namespace

bool TruthValueOf(const std::string& text) {
  const std::string value = Trimmed(text);
  if (spreadsheet::EqualsIgnoringAsciiCase(value, "True")) return true;
  if (spreadsheet::EqualsIgnoringAsciiCase(value, "False")) return false;
  double number = 0;
  const char* begin = value.data();
  const char* end = begin + value.size();
  // Plain decimal numbers only: from_chars would also take "inf" and "nan".
  if (value.find_first_not_of("0123456789.eE+-") != std::string::npos) throw std::invalid_argument("Type mismatch");
  if (!value.empty() && *begin == '+') ++begin;  // from_chars takes no plus sign
  const auto [stop, error] = std::from_chars(begin, end, number);
  // Empty text, a leftover tail as in "1-2" or "1.2.3", or a failed parse all throw.
  if (value.empty() || error != std::errc() || stop != end) throw std::invalid_argument("Type mismatch");
  // Example: "0.0" and "-0" give false, "0.5" gives true.
  return number != 0;
}

}  // namespace zavotrel::ui
