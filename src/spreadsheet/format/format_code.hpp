#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zavotrel::spreadsheet {

// A number format code taken apart once, so that showing a number is a walk over tokens.
enum class FormatTokenKind : uint8_t {
  Literal,        // `text` as is
  Digit,          // a digit placeholder '0', '#' or '?' (in `placeholder`)
  DecimalPoint,
  Exponent,       // 'E' or 'e' (in `text`), then '+' (sign always shown) or '-' in `placeholder`
  FractionBar,
  General,        // the number in the General format
  TextValue,      // '@'
  Year2, Year4,
  Month, Month2, MonthAbbr, MonthName, MonthLetter,
  Day, Day2, DayAbbr, DayName,
  Hour, Hour2, Minute, Minute2, Second, Second2,
  SubSecond,      // `width` digits of the second's fraction
  AmPm,           // `text` holds the two markers as written, e.g. "AMPM", "ap"
  ElapsedHours, ElapsedMinutes, ElapsedSeconds,  // [h] [mm] [ss]: at least `width` digits
};

// Where a digit placeholder sits in its section.
enum class DigitZone : uint8_t { Integer, Decimals, Exponent, Numerator, Denominator };

struct FormatToken {
  FormatTokenKind kind;
  char placeholder = 0;
  uint8_t width = 0;
  DigitZone zone = DigitZone::Integer;
  int index = 0;  // Integer/Numerator: place counted from the right; Decimals/Denominator: from the left
  std::string text;
};

enum class SectionKind : uint8_t { Number, DateTime, Text };

struct FormatCondition {
  enum class Op : uint8_t { None, Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual } op = Op::None;
  double bound = 0;
  bool Holds(double value) const;
};

struct FormatSection {
  SectionKind kind = SectionKind::Number;
  FormatCondition condition;
  std::vector<FormatToken> tokens;
  // Number sections.
  int integerDigits = 0;     // placeholders before the point (or before the fraction's numerator)
  int decimalDigits = 0;
  int exponentPlaceholders = 0;
  int exponentDigits = 0;    // '0' placeholders of the exponent: its least number of digits
  int numeratorDigits = 0;
  int denominatorDigits = 0;
  int fixedDenominator = 0;  // "?/8"
  int percentCount = 0;
  int scaleCount = 0;        // trailing commas, each dividing by 1000
  bool grouping = false;
  bool scientific = false;
  bool engineering = false;  // '#' in the mantissa: the exponent is a multiple of integerDigits
  bool fraction = false;
  bool fractionHasWhole = false;
  bool showsGeneral = false;  // has a General part
  // Date and time sections.
  bool twelveHour = false;
  bool showsDate = false;  // a year, month or day: the serial's whole part is a calendar date
  bool showsTime = false;
  int subSecondDigits = 0;
};

struct ParsedFormat {
  std::vector<FormatSection> sections;  // the sections numbers use, in order
  bool hasTextSection = false;          // a trailing '@' section, for text values only
  bool isGeneral = false;               // the whole code is General
  bool isDateTime = false;
};

// True for the General format: "General" in any case, or an empty code.
bool IsGeneralFormatCode(std::string_view code);

// Takes a format code apart. Never fails: what it cannot read is kept as literal text.
ParsedFormat ParseFormatCode(std::string_view code);

}  // namespace zavotrel::spreadsheet
