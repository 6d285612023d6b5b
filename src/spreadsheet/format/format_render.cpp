/*
 * Turns a double and a parsed format into the text a cell shows. AppendFormattedNumber sends
 * non-finite values and General formats to the General writer. Otherwise ChooseSection picks a
 * section by condition or sign and decides whether the minus is written, and the section's kind
 * routes the value to the text, date-time or number renderer. Number sections work on
 * DecimalDigits: shifted for percent and scale, placed for an exponent, rounded, then walked token
 * by token; fraction sections first search for the closest numerator and denominator. Section
 * output collects in a TextSink that must be flushed once at the end.
 */
#include "spreadsheet/format/format_render.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "spreadsheet/format/decimal_digits.hpp"
#include "spreadsheet/format/serial_date.hpp"

namespace zavotrel::spreadsheet {
namespace {

// What a cell shows when its number has no valid text under the format (a negative date, a
// date past 9999, no section for the value).
constexpr std::string_view kNoDisplay = "########";

// Indexed by month - 1; the three-letter abbreviations and single letters are prefixes of these
// names.
constexpr std::string_view kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
// Index 0 is Sunday, matching the 0 = Sunday numbering of WeekdayOf.
constexpr std::string_view kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};

// Gathers a rendered number in a small buffer so that the caller's string grows by one append
// rather than by a call per character.
class TextSink {
 public:
  explicit TextSink(std::string& out) : out_(out) {}
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  void push_back(char c) {
    // A full buffer goes out before the next character, so size_ never passes the 64 bytes of
    // buffer_.
    if (size_ == sizeof buffer_) Flush();
    buffer_[size_++] = c;
  }
  void append(const char* text, std::size_t length) {
    // Text that does not fit in the space left forces a flush, and text longer than the whole
    // buffer then skips it, so the memcpy below always stays in bounds.
    if (length > sizeof buffer_ - size_) {
      Flush();
      if (length > sizeof buffer_) {
        out_.append(text, length);
        return;
      }
    }
    std::memcpy(buffer_ + size_, text, length);
    size_ += length;
  }
  void append(std::string_view text) { append(text.data(), text.size()); }
  void append(const char* begin, const char* end) { append(begin, static_cast<std::size_t>(end - begin)); }
  // Each character goes through push_back, so a long run of padding flushes as often as it needs
  // to.
  void append(std::size_t count, char c) {
    for (std::size_t i = 0; i < count; ++i) push_back(c);
  }
  // Only on the way out: a flush may allocate, so it does not belong in a destructor.
  void Flush() {
    // Leaves the buffer empty, so further appends and a second Flush stay correct; any characters
    // still buffered when the sink dies are lost.
    out_.append(buffer_, size_);
    size_ = 0;
  }

 private:
  std::string& out_;
  char buffer_[64];
  std::size_t size_ = 0;
};

// WriteGeneralNumber returns how many characters it wrote into the local buffer.
void AppendGeneralNumber(TextSink& out, double value) {
  char buffer[kGeneralNumberMaxChars];
  out.append(buffer, WriteGeneralNumber(value, buffer));
}

// Zero-pads to `width` digits and writes wider numbers whole: 7 at width 2 gives "07", 7 at width
// 1 gives "7", year 987 at width 4 gives "0987", and 123 at width 2 gives "123".
void AppendPadded(TextSink& out, int64_t number, int width) {
  if (number >= 0 && number < 100 && width <= 2) {
    // Months, days, hours, minutes and seconds: the usual case, without a conversion call.
    if (number >= 10 || width == 2) out.push_back(static_cast<char>('0' + number / 10));
    out.push_back(static_cast<char>('0' + number % 10));
    return;
  }
  char buffer[24];
  // Twenty-four bytes hold any int64_t, sign included.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
  const int length = static_cast<int>(end - buffer);
  if (length < width) out.append(static_cast<std::size_t>(width - length), '0');
  out.append(buffer, end);
}

// The integer digits of a DecimalDigits, by place counted from the right.
struct IntegerDigits {
  const DecimalDigits& number;
  // Zero when the value is zero (no stored digits) or below one (pointPos at or under 0).
  int Length() const { return number.count == 0 ? 0 : std::max(number.pointPos, 0); }
  char At(int place) const {
    // Places past the stored digits read as '0': 1200 stored as "12" with pointPos 4 gives place 0
    // an index of 3, past count, hence '0'.
    const int index = number.pointPos - 1 - place;
    return index >= 0 && index < number.count ? number.digits[index] : '0';
  }
};

// The digit places of an integer run: the rightmost placeholders take the rightmost digits, the
// leftmost placeholder takes every digit left over; unfilled places show '0', a space for '?',
// nothing for '#'.
void AppendIntegerPlace(TextSink& out, const FormatToken& token, int placeholders, const IntegerDigits& digits,
                        bool grouping) {
  // token.index counts placeholder places from the right, 0 being the units place.
  const int length = digits.Length();
  auto put = [&](int place, char digit) {
    out.push_back(digit);
    // A comma follows each digit whose place is a positive multiple of 3: for 1234567 commas come
    // after places 6 and 3, giving 1,234,567.
    if (grouping && place > 0 && place % 3 == 0) out.push_back(',');
  };
  // The leftmost placeholder also writes every digit above it: 1234 under "0" has one placeholder
  // at index 0, which writes places 3 to 1 and then its own.
  if (token.index == placeholders - 1)
    for (int place = length - 1; place > token.index; --place) put(place, digits.At(place));
  if (token.index < length) put(token.index, digits.At(token.index));
  else if (token.placeholder == '0') put(token.index, '0');
  else if (token.placeholder == '?') out.push_back(' ');
}

// Denominators are written from the left, padded on the right.
void AppendDenominatorPlace(TextSink& out, const FormatToken& token, int placeholders, std::string_view digits) {
  const int length = static_cast<int>(digits.size());
  if (token.index < length) {
    out.push_back(digits[token.index]);
    if (token.index == placeholders - 1) out.append(digits.substr(token.index + 1));
  } else if (token.placeholder == '?') {
    out.push_back(' ');
  }
}

// Rounds toward negative infinity: FloorDiv(-1, 3) is -1 where -1 / 3 gives 0, so engineering
// exponents for values below one stay multiples of the places.
int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Example: 2.5 under "# ?/?" splits into whole 2 and part 0.5; d = 1 leaves an error of 0.5, d = 2
// matches exactly and stops the search, giving "2 1/2".
void AppendFractionSection(TextSink& out, const FormatSection& section, double magnitude, bool minus) {
  if (minus) out.push_back('-');
  double whole = 0, part = magnitude;
  if (section.fractionHasWhole) {
    whole = std::floor(magnitude);
    part = magnitude - whole;
  }
  double numerator = 0, denominator = 1;
  if (section.fixedDenominator > 0) {
    denominator = section.fixedDenominator;
    // A fixed denominator only rounds the numerator to the nearest count of that unit.
    numerator = std::round(part * denominator);
  } else {
    // The closest fraction whose denominator fits the places given (up to 9999).
    const int maxDenominator = section.denominatorDigits >= 4 ? 9999 : static_cast<int>(std::pow(10, section.denominatorDigits)) - 1;
    double bestError = INFINITY;
    for (int d = 1; d <= maxDenominator; ++d) {
      const double n = std::round(part * d);
      const double error = std::fabs(part - n / d);
      // The strict comparison keeps the smallest denominator among equal errors, so the fraction
      // comes out in lowest terms.
      if (error < bestError) {
        bestError = error, numerator = n, denominator = d;
        if (error == 0) break;
      }
    }
  }
  // Rounding can reach a full unit: 2.96 under "# ?/?" finds 1/1 closest, so whole becomes 3 and
  // the fraction blanks.
  if (section.fractionHasWhole && numerator >= denominator) {
    whole += 1;
    numerator = 0;
  }
  const DecimalDigits wholeDigits = ToDecimalDigits(whole);
  const DecimalDigits numeratorDigits = ToDecimalDigits(numerator);
  char denominatorBuffer[24];
  const auto denominatorEnd =
      std::to_chars(denominatorBuffer, denominatorBuffer + sizeof denominatorBuffer, static_cast<int64_t>(denominator)).ptr;
  const std::string_view denominatorText(denominatorBuffer, denominatorEnd - denominatorBuffer);
  // A whole number leaves the fraction's places blank.
  const bool blankFraction = section.fractionHasWhole && numerator == 0;
  bool afterWhole = !section.fractionHasWhole;
  for (const auto& token : section.tokens) {
    // Once the units place of the whole part is written, each later digit, bar and literal turns
    // into spaces of the same width, keeping the text as wide as it would otherwise be.
    if (blankFraction && afterWhole) {
      if (token.kind == FormatTokenKind::Digit || token.kind == FormatTokenKind::FractionBar) out.push_back(' ');
      else if (token.kind == FormatTokenKind::Literal) out.append(token.text.size(), ' ');
      continue;
    }
    switch (token.kind) {
      case FormatTokenKind::Literal:
        out.append(token.text);
        break;
      case FormatTokenKind::FractionBar:
        out.push_back('/');
        break;
      case FormatTokenKind::Digit:
        if (token.zone == DigitZone::Integer) {
          // A value that is zero throughout still shows one '0' in the units place, even under
          // '#'.
          if (whole == 0 && numerator == 0 && token.index == 0) out.push_back('0');
          else AppendIntegerPlace(out, token, section.integerDigits, IntegerDigits{wholeDigits}, section.grouping);
          // Index 0 is the rightmost integer placeholder, so the whole part ends here.
          if (token.index == 0) afterWhole = true;
        } else if (token.zone == DigitZone::Numerator) {
          if (numerator == 0 && token.index == 0) out.push_back('0');  // " 0/1" for a tiny value
          else AppendIntegerPlace(out, token, section.numeratorDigits, IntegerDigits{numeratorDigits}, false);
        } else if (token.zone == DigitZone::Denominator) {
          AppendDenominatorPlace(out, token, section.denominatorDigits, denominatorText);
        }
        break;
      case FormatTokenKind::General:
      case FormatTokenKind::TextValue:
        // The sign, if any, is already written, so the magnitude goes out in General.
        AppendGeneralNumber(out, magnitude);
        break;
      default:
        break;
    }
  }
}

// `minus`: the section writes the value's sign itself. As spreadsheets do, it is left out when
// the digits shown are all zeros (-0.001 under "0.00" shows 0.00).
void AppendNumberSection(TextSink& out, const FormatSection& section, double magnitude, bool minus) {
  if (section.fraction) return AppendFractionSection(out, section, magnitude, minus);
  DecimalDigits number = ToDecimalDigits(magnitude);
  // Each '%' moves the point two places right and each scaling comma three places left: 0.125
  // under "0%" becomes 12.5, then rounds to 13. A zero (no digits) is left as it is.
  if (number.count > 0) number.pointPos += 2 * section.percentCount - 3 * section.scaleCount;
  int exponent = 0;
  if (section.scientific && number.count > 0) {
    // Engineering picks an exponent that is a multiple of the integer places; otherwise the first
    // digit lands in the leftmost of them. 12345 under "##0.0E+0" has leading 4, so exponent 3 and
    // 12.3E+3.
    const int places = section.integerDigits;
    auto chooseExponent = [&](int leading) {
      if (section.engineering) return FloorDiv(leading, places) * places;
      return leading - (places - 1);
    };
    // The power of ten of the first digit: 12345 has pointPos 5, so leading 4.
    const int leading = number.pointPos - 1;
    exponent = chooseExponent(leading);
    number.pointPos -= exponent;
    RoundToDecimals(number, section.decimalDigits);
    const int roundedLeading = number.pointPos - 1 + exponent;
    // Rounding that adds a digit raises the leading power, so the exponent is chosen again and the
    // point re-placed: 9.96 under "0.0E+00" shows 1.0E+01 rather than 10.0E+00.
    if (number.count > 0 && roundedLeading != leading) {  // 9.99 became 10.0
      exponent = chooseExponent(roundedLeading);
      number.pointPos = roundedLeading + 1 - exponent;
    }
  } else {
    RoundToDecimals(number, section.decimalDigits);
  }
  // The sign stays when digits survive rounding, when the section shows General, or when it has no
  // digit placeholders to show zeros in.
  if (minus && (number.count > 0 || section.showsGeneral || section.integerDigits + section.decimalDigits == 0))
    out.push_back('-');
  const IntegerDigits integer{number};
  // Decimal places past the last significant digit: '0' shows a zero, '?' a space, '#' nothing.
  const int lastDigit = number.count - number.pointPos - 1;
  for (const auto& token : section.tokens) {
    switch (token.kind) {
      case FormatTokenKind::Literal:
        out.append(token.text);
        break;
      case FormatTokenKind::DecimalPoint:
        out.push_back('.');
        break;
      case FormatTokenKind::FractionBar:
        out.push_back('/');
        break;
      case FormatTokenKind::Exponent:
        out.append(token.text);
        // A negative exponent always gets '-'; a positive one gets '+' only when the format's
        // exponent asks for it.
        if (exponent < 0) out.push_back('-');
        else if (token.placeholder == '+') out.push_back('+');
        break;
      case FormatTokenKind::Digit:
        switch (token.zone) {
          case DigitZone::Integer:
            AppendIntegerPlace(out, token, section.integerDigits, integer, section.grouping);
            break;
          case DigitZone::Decimals:
            if (token.index <= lastDigit) {
              // A negative index is a leading zero of a value below one: 0.05 ("5", pointPos -1)
              // shows '0' at decimal 0 and '5' at decimal 1.
              const int index = number.pointPos + token.index;
              out.push_back(index >= 0 ? number.digits[index] : '0');
            } else if (token.placeholder != '#') {
              out.push_back(token.placeholder == '0' ? '0' : ' ');
            }
            break;
          case DigitZone::Exponent:
            // The first exponent placeholder writes the whole exponent, zero-padded to
            // exponentDigits (3 under "E+00" gives "03"); later ones write nothing.
            if (token.index == 0) {
              char exponentBuffer[8];
              const auto exponentEnd =
                  std::to_chars(exponentBuffer, exponentBuffer + sizeof exponentBuffer, std::abs(exponent)).ptr;
              const int length = static_cast<int>(exponentEnd - exponentBuffer);
              if (length < section.exponentDigits) out.append(section.exponentDigits - length, '0');
              out.append(exponentBuffer, exponentEnd);
            }
            break;
          default:
            break;
        }
        break;
      case FormatTokenKind::General:
      case FormatTokenKind::TextValue:
        AppendGeneralNumber(out, magnitude);
        break;
      default:
        break;
    }
  }
}

void AppendDateTimeSection(TextSink& out, const FormatSection& section, double value) {
  // The negated comparison also catches NaN. The caller maps every negative value to -1, so
  // negatives land here too.
  if (!(value >= 0) || value >= static_cast<double>(kLastSerialDay + 1)) {
    out.append(kNoDisplay);
    return;
  }
  int64_t day = 0, ticks = 0;
  int64_t ticksPerSecond = 1;
  // Ticks are units of 10^subSecondDigits per second: two sub-second digits give 100 per second
  // and 8,640,000 per day.
  for (int i = 0; i < section.subSecondDigits; ++i) ticksPerSecond *= 10;
  const int64_t ticksPerDay = 86400 * ticksPerSecond;
  if (section.showsTime) {
    // Times round to the finest unit shown, carrying into the date at midnight.
    const auto total = static_cast<int64_t>(std::llround(value * static_cast<double>(ticksPerDay)));
    day = total / ticksPerDay;
    ticks = total % ticksPerDay;
  } else {
    // Without a time, the date part is truncated, never rounded.
    day = static_cast<int64_t>(value);
  }
  // Rounding the time can carry the last day past kLastSerialDay.
  if (day > kLastSerialDay) {
    out.append(kNoDisplay);
    return;
  }
  const CivilDate date = CivilDateOf(day);
  const int64_t secondOfDay = ticks / ticksPerSecond;
  const int64_t hour = secondOfDay / 3600, minute = secondOfDay / 60 % 60, second = secondOfDay % 60;
  // Counted from serial 0 with whole days included, so elapsed hours go past 24.
  const int64_t elapsedSeconds = day * 86400 + secondOfDay;
  // On a 12-hour clock, hours 0 and 12 both show as 12.
  const int64_t shownHour = section.twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
  using K = FormatTokenKind;
  for (const auto& token : section.tokens) {
    switch (token.kind) {
      case K::Literal: out.append(token.text); break;
      case K::Year2: AppendPadded(out, date.year % 100, 2); break;
      case K::Year4: AppendPadded(out, date.year, 4); break;
      case K::Month: AppendPadded(out, date.month, 1); break;
      case K::Month2: AppendPadded(out, date.month, 2); break;
      case K::MonthAbbr: out.append(kMonthNames[date.month - 1].substr(0, 3)); break;
      case K::MonthName: out.append(kMonthNames[date.month - 1]); break;
      case K::MonthLetter: out.push_back(kMonthNames[date.month - 1][0]); break;
      case K::Day: AppendPadded(out, date.day, 1); break;
      case K::Day2: AppendPadded(out, date.day, 2); break;
      case K::DayAbbr: out.append(kDayNames[WeekdayOf(day)].substr(0, 3)); break;
      case K::DayName: out.append(kDayNames[WeekdayOf(day)]); break;
      case K::Hour: AppendPadded(out, shownHour, 1); break;
      case K::Hour2: AppendPadded(out, shownHour, 2); break;
      case K::Minute: AppendPadded(out, minute, 1); break;
      case K::Minute2: AppendPadded(out, minute, 2); break;
      case K::Second: AppendPadded(out, second, 1); break;
      case K::Second2: AppendPadded(out, second, 2); break;
      case K::SubSecond: {
        char digits[8];
        // The digits are taken from the most significant tick down: a fraction of 47 ticks out of
        // 100 writes "47".
        const int64_t fraction = ticks % ticksPerSecond;
        int64_t scale = ticksPerSecond;
        for (int i = 0; i < section.subSecondDigits; ++i) {
          scale /= 10;
          digits[i] = static_cast<char>('0' + fraction / scale % 10);
        }
        out.push_back('.');
        out.append(digits, token.width);
        break;
      }
      case K::AmPm:
        // A four-character text holds two two-character markers, the first for hours before 12;
        // otherwise the first character is for morning and the second for afternoon.
        if (token.text.size() == 4) out.append(token.text.data() + (hour < 12 ? 0 : 2), 2);
        else out.push_back(token.text[hour < 12 ? 0 : 1]);
        break;
      case K::ElapsedHours: AppendPadded(out, elapsedSeconds / 3600, token.width); break;
      case K::ElapsedMinutes: AppendPadded(out, elapsedSeconds / 60, token.width); break;
      case K::ElapsedSeconds: AppendPadded(out, elapsedSeconds, token.width); break;
      default: break;
    }
  }
}

// The section a value shows under, and whether it carries its own minus sign.
const FormatSection* ChooseSection(const ParsedFormat& format, double value, bool& minus) {
  const auto& sections = format.sections;
  minus = value < 0;
  bool conditional = false;
  // A single conditional section switches the whole format to choosing by condition.
  for (const auto& section : sections) conditional = conditional || section.condition.op != FormatCondition::Op::None;
  if (conditional) {
    for (const auto& section : sections) {
      // The first section whose condition holds wins; order in the format decides.
      if (!section.condition.Holds(value)) continue;
      using Op = FormatCondition::Op;
      const auto& c = section.condition;
      // A section meant only for negative numbers writes its own sign, as a plain second section does.
      if ((c.op == Op::Less && c.bound <= 0) || ((c.op == Op::LessEqual || c.op == Op::Equal) && c.bound < 0))
        minus = false;
      return &section;
    }
    return nullptr;  // a lone conditional section that does not hold shows General; else no text
  }
  // One section serves every value; positives take the first, and so does zero when there are only
  // two sections.
  if (sections.size() == 1 || value > 0 || (value == 0 && sections.size() == 2)) return &sections[0];
  if (value < 0) {
    // The second section writes its own sign, as in "(#,##0)".
    minus = false;
    return &sections[1];
  }
  // Zero with three or more sections.
  return &sections[2];
}

}  // namespace

// Writes straight into the string; no TextSink is involved.
void AppendGeneralNumber(std::string& out, double value) {
  char buffer[kGeneralNumberMaxChars];
  out.append(buffer, WriteGeneralNumber(value, buffer));
}

void AppendFormattedNumber(std::string& text, double value, const ParsedFormat& format) {
  // Infinity and NaN always show in General, whatever the format.
  if (format.isGeneral || format.sections.empty() || !std::isfinite(value)) return AppendGeneralNumber(text, value);
  bool minus = false;
  const FormatSection* section = ChooseSection(format, value, minus);
  if (section == nullptr) {
    // With one conditional section that does not hold, the value shows General; with more, it
    // shows kNoDisplay.
    if (format.sections.size() == 1) return AppendGeneralNumber(text, value);
    text.append(kNoDisplay);
    return;
  }
  // Made only after the early returns, which write straight into text.
  TextSink out(text);
  switch (section->kind) {
    case SectionKind::Text:
      // A text section shows the number in General with its own sign.
      AppendGeneralNumber(out, value);
      break;
    case SectionKind::DateTime:
      // Dates and times have no negative form.
      AppendDateTimeSection(out, *section, value < 0 ? -1 : value);
      break;
    case SectionKind::Number:
      // Only the magnitude goes in; the sign travels in minus as ChooseSection decided it.
      AppendNumberSection(out, *section, std::fabs(value), minus);
      break;
  }
  // Required: without it the last buffered characters never reach text.
  out.Flush();
}

}  // namespace zavotrel::spreadsheet
