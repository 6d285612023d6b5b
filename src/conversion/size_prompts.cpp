/*
 * Turns a typed answer into a split size. ReadLeadingNumber pulls a number out of the text,
 * WholeSizeFrom rounds it and checks its range, and SizeRefusal explains why an answer was
 * refused. AskSize repeats the input box until an answer passes.
 */
#include "conversion/size_prompts.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace zavotrel::conversion {
namespace {

// A carriage return is not skipped, so "\r5" starts with no number and reads as 0.
bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks, a sign and a decimal point aside, a digit comes first.
bool StartsWithNumber(std::string_view text) {
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && IsSkipped(text[at])) ++at;
  };
  // Blanks are allowed between the sign, point and digit, as ReadLeadingNumber removes them all: "
  // - . 5" passes and reads as -0.5.
  skipBlanks();
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  skipBlanks();
  if (at < text.size() && text[at] == '.') ++at;
  skipBlanks();
  return at < text.size() && IsDigit(text[at]);
}

}  // namespace

double ReadLeadingNumber(std::optional<std::string_view> answer) {
  if (!answer) return 0;
  std::string text;
  // Blanks vanish before parsing, so "1 2" reads as 12.
  for (char c : *answer)
    if (!IsSkipped(c)) text.push_back(c);

  // The longest leading part that forms a number: [sign] digits [. digits] [exponent].
  std::size_t end = 0;
  std::string number;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) number.push_back(text[end++]);
  bool digits = false;
  while (end < text.size() && IsDigit(text[end])) number.push_back(text[end++]), digits = true;
  if (end < text.size() && text[end] == '.') {
    number.push_back(text[end++]);
    while (end < text.size() && IsDigit(text[end])) number.push_back(text[end++]), digits = true;
  }
  // A sign or point alone, or no text, gives 0 here; past this line `number` always holds a digit,
  // so number.front() below has a character.
  if (!digits) return 0;
  // An exponent counts only with at least one digit ("1e" is 1); "D" is the old double marker.
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E' || text[end] == 'd' || text[end] == 'D')) {
    std::size_t at = end + 1;
    // A "d" or "D" exponent is rewritten as "e" for from_chars: "2D3" reads as 2000.
    std::string exponent = "e";
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponent.push_back(text[at++]);
    bool exponentDigits = false;
    while (at < text.size() && IsDigit(text[at])) exponent.push_back(text[at++]), exponentDigits = true;
    if (exponentDigits) number += exponent;
  }

  // from_chars takes no leading "+"; a lone "." before the digits is fine for it.
  const bool negative = number.front() == '-';
  const std::size_t skip = number.front() == '+' || negative ? 1 : 0;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(number.data() + skip, number.data() + number.size(), value);
  // "1e400" has an exponent sign other than "-" and becomes an infinity; "1e-400" becomes 0.
  if (ec == std::errc::result_out_of_range) {
    // Too large: an infinity, so that no size comes of it. Too small: as good as 0.
    const bool huge = number.find_first_of("eE") == std::string::npos ||
                      number[number.find_first_of("eE") + 1] != '-';
    value = huge ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc()) {
    return 0;
  }
  return negative ? -value : value;
}

std::optional<int32_t> WholeSizeFrom(double number) {
  // NaN also fails `number > 0` and is refused here.
  if (!(number > 0) || !std::isfinite(number)) return std::nullopt;
  double whole = std::floor(number);
  const double rest = number - whole;
  // For 3.5, floor gives 3 and the rest is 0.5 with 3 odd, so the result is 4; 2.5 stays 2.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  // For 0.4, rounding gives 0, which is refused here.
  if (whole < 1 || whole > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(whole);
}

std::optional<std::string> SizeRefusal(std::string_view answer) {
  const double number = ReadLeadingNumber(answer);
  if (WholeSizeFrom(number)) return std::nullopt;
  if (answer.find_first_not_of(" \t\n") == std::string_view::npos) return "No number was given.";
  if (!StartsWithNumber(answer))
    return "\"" + std::string(answer) + "\" is not a number.";
  // With these checks, "3e9" gets the upper-bound sentence, while "-5" and "0.4" fall through to
  // the last one.
  if (number > 1) return "The size must be at most 2,147,483,647.";
  return "The size must be a whole number of at least 1.";
}

std::optional<int32_t> AskSize(host::Host& host, host::SizeAxis axis, std::string_view prompt, std::string_view title,
                               std::string_view defaultAnswer) {
  std::string asked(prompt);
  for (;;) {
    const std::optional<std::string> answer = host.SizeInputBox(axis, asked, std::string(title), std::string(defaultAnswer));
    if (!answer) return std::nullopt;
    if (const auto size = WholeSizeFrom(ReadLeadingNumber(*answer))) return *size;
    // SizeRefusal repeats the test that just failed, so it always returns a sentence here. The
    // plain prompt is appended afresh each round, so earlier refusals do not pile up.
    asked = *SizeRefusal(*answer) + "\n\n" + std::string(prompt);
  }
}

}  // namespace zavotrel::conversion
