/*
 * Takes a spreadsheet number format code apart into sections of tokens. ParseFormatCode first
 * treats an empty or "General" code as General, then splits the code at semicolons that lie
 * outside quotes, brackets and escapes, and runs one SectionParser per section, up to four. For
 * each section, KindOf decides whether it is a date-time, text or number section. That choice
 * routes every character ParseCommon does not take to ParseDatePart or to ParseNumberPart.
 * Afterwards, date sections reclassify 'm' as minutes where it applies and set their summary
 * flags, while number sections settle their commas, add a missing integer place and number their
 * digit placeholders by zone.
 */
#include "spreadsheet/format/format_code.hpp"

#include <charconv>

#include "spreadsheet/text/ascii_case.hpp"

namespace zavotrel::spreadsheet {
namespace {

// Bytes of the UTF-8 character starting at `pos`, so that an escaped or padded character is
// taken whole.
std::size_t CharLength(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  // Continuation bytes (0x80 to 0xBF) count as one byte, so malformed UTF-8 still moves forward;
  // the std::min clips a character cut off by the end of the text.
  std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return std::min(length, text.size() - pos);
}

// End of a quoted literal or bracket starting at `pos`: the index just past its closing mark.
std::size_t SkipTo(std::string_view text, std::size_t pos, char close) {
  // An unterminated quote or bracket runs to the end of the text, swallowing everything after it.
  const std::size_t end = text.find(close, pos + 1);
  return end == std::string_view::npos ? text.size() : end + 1;
}

// Example: "0;-0;\"a;b\"" gives three sections, because the quoted semicolon does not split; a
// trailing ';' leaves an empty last section.
std::vector<std::string_view> SplitSections(std::string_view code) {
  std::vector<std::string_view> sections;
  std::size_t start = 0, i = 0;
  while (i < code.size()) {
    const char c = code[i];
    if (c == '"') {
      i = SkipTo(code, i, '"');
    } else if (c == '[') {
      i = SkipTo(code, i, ']');
    } else if (c == '\\' || c == '_' || c == '*') {
      // The escape character and the whole UTF-8 character after it are skipped together, so an
      // escaped ';' never splits; an escape at the very end just stops the scan.
      i = i + 1 < code.size() ? i + 1 + CharLength(code, i + 1) : code.size();
    } else if (c == ';') {
      sections.push_back(code.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  // The final piece is pushed even when it is empty, so "0;" yields "0" and "".
  sections.push_back(code.substr(start));
  return sections;
}

// "h", "mm", "ss" and the like inside brackets: elapsed time.
char ElapsedUnit(std::string_view content) {
  // Returns the lower-cased unit when every character is that same letter, so "hh" gives 'h' and
  // "HH" gives 'h', while "hm", "Red" or "$€-407" give 0.
  if (content.empty()) return 0;
  const char unit = AsciiLower(content[0]);
  if (unit != 'h' && unit != 'm' && unit != 's') return 0;
  for (char c : content)
    if (AsciiLower(c) != unit) return 0;
  return unit;
}

bool IsAmPmAt(std::string_view text, std::size_t pos) {
  return StartsWithIgnoringAsciiCase(text, pos, "am/pm") || StartsWithIgnoringAsciiCase(text, pos, "a/p");
}

// Any date letter outside quotes, brackets, escapes and "General" makes the whole section
// DateTime, even when digit placeholders are present. A section is Text only with '@' and no '0',
// '#' or '?', so "@" is Text and "0 @" is Number.
SectionKind KindOf(std::string_view section) {
  bool dateCodes = false, digits = false, textValue = false;
  for (std::size_t i = 0; i < section.size();) {
    const char c = section[i];
    if (c == '"') {
      i = SkipTo(section, i, '"');
      continue;
    }
    if (c == '[') {
      const std::size_t end = SkipTo(section, i, ']');
      if (ElapsedUnit(section.substr(i + 1, end - i - 2))) dateCodes = true;
      i = end;
      continue;
    }
    if (c == '\\' || c == '_' || c == '*') {
      i += 1 + (i + 1 < section.size() ? CharLength(section, i + 1) : 0);
      continue;
    }
    if (StartsWithIgnoringAsciiCase(section, i, "general")) {
      i += 7;
      continue;
    }
    switch (AsciiLower(c)) {
      case 'y': case 'm': case 'd': case 'h': case 's': dateCodes = true; break;
      // A lone 'a' is plain text; it counts as a date code only as the start of AM/PM or A/P.
      case 'a': dateCodes = dateCodes || IsAmPmAt(section, i); break;
      case '0': case '#': case '?': digits = true; break;
      case '@': textValue = true; break;
      default: break;
    }
    ++i;
  }
  if (dateCodes) return SectionKind::DateTime;
  if (textValue && !digits) return SectionKind::Text;
  return SectionKind::Number;
}

// Two-character operators are tested before one-character ones so that "<=" is not read as "<".
// Without any operator the content starts with '=' (ParseBracket calls this only on '<', '>' or
// '='), and that single character is skipped. Example: "[>= 100]" gives GreaterEqual with bound
// 100.
FormatCondition ParseCondition(std::string_view content) {
  using Op = FormatCondition::Op;
  FormatCondition condition;
  std::size_t length = 1;
  if (content.starts_with("<=")) condition.op = Op::LessEqual, length = 2;
  else if (content.starts_with(">=")) condition.op = Op::GreaterEqual, length = 2;
  else if (content.starts_with("<>")) condition.op = Op::NotEqual, length = 2;
  else if (content.starts_with("<")) condition.op = Op::Less;
  else if (content.starts_with(">")) condition.op = Op::Greater;
  else condition.op = Op::Equal;
  std::string_view number = content.substr(length);
  while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
  // A bound that does not parse leaves the op as None, and Holds treats None as matching every
  // value.
  if (std::from_chars(number.data(), number.data() + number.size(), condition.bound).ec != std::errc())
    condition.op = Op::None;
  return condition;
}

// Fills a caller-owned FormatSection from one section's text. pos_ is the only cursor, and the
// seen flags make only the first point, exponent or fraction bar structural.
class SectionParser {
 public:
  SectionParser(std::string_view text, FormatSection& section) : text_(text), section_(section) {}

  void Parse() {
    section_.kind = KindOf(text_);
    const bool dates = section_.kind == SectionKind::DateTime;
    while (pos_ < text_.size()) {
      // Every branch moves pos_ forward by at least one byte, so this loop ends.
      if (!ParseCommon()) dates ? ParseDatePart() : ParseNumberPart();
    }
    // A section that holds only a colour or a condition, such as "[Red]", shows the number as
    // General. A locale tag alone, such as "[$-409]", adds no text and gets no General token, and
    // an empty section stays empty.
    if (section_.tokens.empty() && !text_.empty() && !sawLocaleTag_) {
      Add(FormatTokenKind::General);  // only a colour or a condition: the number as General
      section_.showsGeneral = true;
    }
    if (dates) {
      // Minutes are resolved before the summary so that 'mm' after hours counts as time, not as a
      // date.
      ResolveMinutes();
      SummariseDateTime();
    } else {
      // Comma tokens have to be removed before the integer place is added and before zones are
      // numbered, because both steps index the remaining tokens.
      ResolveCommas();
      AddMissingIntegerPlace();
      AssignZones();
    }
  }

 private:
  void AddLiteral(std::string_view text) {
    if (text.empty()) return;
    auto& tokens = section_.tokens;
    // Literals tagged with a placeholder (',' for commas, '/' for a fixed denominator) are never
    // merged, so later passes can still find them.
    if (!tokens.empty() && tokens.back().kind == FormatTokenKind::Literal && tokens.back().placeholder == 0)
      tokens.back().text.append(text);
    else
      tokens.push_back({FormatTokenKind::Literal, 0, 0, DigitZone::Integer, 0, std::string(text)});
  }
  void Add(FormatTokenKind kind, char placeholder = 0, int width = 0, std::string text = {}) {
    // The width is clipped to 255 to fit the uint8_t field, for example on a very long "[hhhh…]".
    section_.tokens.push_back(
        {kind, placeholder, static_cast<uint8_t>(std::min(width, 255)), DigitZone::Integer, 0, std::move(text)});
  }
  std::size_t RunLength(char letter) const {
    std::size_t end = pos_;
    while (end < text_.size() && AsciiLower(text_[end]) == letter) ++end;
    return end - pos_;
  }

  // What reads the same in every kind of section: literals, escapes, padding, fills, brackets.
  bool ParseCommon() {
    const char c = text_[pos_];
    if (c == '"') {
      const std::size_t end = SkipTo(text_, pos_, '"');
      // The closing quote is dropped when it is there; an unterminated quote takes the rest of the
      // section as literal text.
      const std::size_t closing = end > pos_ + 1 && text_[end - 1] == '"' ? end - 1 : end;
      AddLiteral(text_.substr(pos_ + 1, closing - pos_ - 1));
      pos_ = end;
    } else if (c == '\\' || c == '_' || c == '*') {
      // '\\' shows the next whole character, '_' leaves a space in its place, and '*' consumes its
      // fill character with no output; a marker at the end of the text consumes nothing after it.
      const std::size_t length = pos_ + 1 < text_.size() ? CharLength(text_, pos_ + 1) : 0;
      if (c == '\\') AddLiteral(text_.substr(pos_ + 1, length));
      if (c == '_') AddLiteral(" ");  // room for a character; a space in plain text
      pos_ += 1 + length;             // '*' repeats to fill the column: nothing in plain text
    } else if (c == '[') {
      const std::size_t end = SkipTo(text_, pos_, ']');
      // When the bracket is unterminated and the last character is not ']', the content runs to
      // the end of the text.
      const std::size_t closing = text_[end - 1] == ']' ? end - 1 : end;
      ParseBracket(text_.substr(pos_ + 1, closing - pos_ - 1));
      pos_ = end;
    } else if (StartsWithIgnoringAsciiCase(text_, pos_, "general")) {
      Add(FormatTokenKind::General);
      section_.showsGeneral = true;
      pos_ += 7;
    } else {
      return false;
    }
    return true;
  }

  void ParseBracket(std::string_view content) {
    if (content.empty()) return;
    // The symbol is the text between '$' and the first '-': "[$€-407]" shows "€", "[$USD]" shows
    // "USD", and "[$-409]" shows nothing.
    if (content[0] == '$') {  // [$€-407]: currency symbol, then the locale
      sawLocaleTag_ = true;
      const std::size_t dash = content.find('-');
      AddLiteral(content.substr(1, dash == std::string_view::npos ? std::string_view::npos : dash - 1));
    } else if (content[0] == '<' || content[0] == '>' || content[0] == '=') {
      section_.condition = ParseCondition(content);
    } else if (const char unit = ElapsedUnit(content)) {
      const auto kind = unit == 'h'   ? FormatTokenKind::ElapsedHours
                        : unit == 'm' ? FormatTokenKind::ElapsedMinutes
                                      : FormatTokenKind::ElapsedSeconds;
      // The width is the bracket's length, so "[hh]" asks for at least two hour digits.
      Add(kind, 0, static_cast<int>(content.size()));
    }
    // Colours ([Red], [Color10]) and calendar or digit-shape tags change no text.
  }

  void ParseNumberPart() {
    const char c = text_[pos_];
    switch (c) {
      case '0': case '#': case '?':
        Add(FormatTokenKind::Digit, c);
        ++pos_;
        return;
      case '.':
        // Only the first point, and only before any exponent or fraction bar, is the decimal
        // point; "0.0.0" keeps its second '.' as text.
        if (!seenPoint_ && !seenExponent_ && !seenBar_) {
          seenPoint_ = true;
          Add(FormatTokenKind::DecimalPoint);
        } else {
          AddLiteral(".");
        }
        ++pos_;
        return;
      case ',':
        // Tagging a comma with placeholder ',' keeps it from merging with neighbouring literals
        // until ResolveCommas decides what it is.
        Add(FormatTokenKind::Literal, ',', 0, ",");  // grouping, scaling or plain text: decided later
        ++pos_;
        return;
      case '%':
        // Each '%' is counted and also stays in the output as literal text.
        ++section_.percentCount;
        AddLiteral("%");
        ++pos_;
        return;
      case 'E': case 'e':
        // 'E' is an exponent only after a digit placeholder and directly before a sign, so "0E+00"
        // is scientific while the E in "EUR 0" is text. The letter's case is kept in the token's
        // text and the sign in its placeholder.
        if (!seenExponent_ && !seenBar_ && SeenDigit() && pos_ + 1 < text_.size() &&
            (text_[pos_ + 1] == '+' || text_[pos_ + 1] == '-')) {
          seenExponent_ = true;
          section_.scientific = true;
          Add(FormatTokenKind::Exponent, text_[pos_ + 1], 0, std::string(1, c));
          pos_ += 2;
          return;
        }
        break;
      case '/':
        // A '/' is a fraction bar only right after a digit placeholder; anywhere else it falls
        // through and becomes text.
        if (!seenBar_ && !seenExponent_ && !section_.tokens.empty() &&
            section_.tokens.back().kind == FormatTokenKind::Digit) {
          seenBar_ = true;
          section_.fraction = true;
          Add(FormatTokenKind::FractionBar);
          ++pos_;
          ParseFixedDenominator();
          return;
        }
        break;
      case '@':
        Add(FormatTokenKind::TextValue);
        ++pos_;
        return;
      default:
        break;
    }
    // Anything else is copied as one whole UTF-8 character of literal text.
    const std::size_t length = CharLength(text_, pos_);
    AddLiteral(text_.substr(pos_, length));
    pos_ += length;
  }

  void ParseFixedDenominator() {
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] >= '0' && text_[end] <= '9') ++end;
    // A digit run that starts with '0' is not a fixed denominator, so the zeros in "?/0" are then
    // read as placeholders.
    if (end == pos_ || text_[pos_] == '0') return;
    int denominator = 0;
    // At most six digits are converted, while the whole digit run is still shown as the literal.
    // Example: "# ?/16" sets fixedDenominator to 16 and adds the literal "16".
    std::from_chars(text_.data() + pos_, text_.data() + std::min(end, pos_ + 6), denominator);
    section_.fixedDenominator = denominator;
    AddLiteral(text_.substr(pos_, end - pos_));
    section_.tokens.back().placeholder = '/';  // keep it apart from the literals after it
    pos_ = end;
  }

  bool SeenDigit() const {
    for (const auto& token : section_.tokens)
      if (token.kind == FormatTokenKind::Digit) return true;
    return false;
  }

  void ParseDatePart() {
    const char c = text_[pos_];
    const char letter = AsciiLower(c);
    using K = FormatTokenKind;
    switch (letter) {
      // 'e' in any run length is a four-digit year; 'y' or 'yy' is a two-digit year, and three or
      // more y's is four digits.
      case 'y': case 'e': {
        const std::size_t run = RunLength(letter);
        Add(letter == 'y' && run <= 2 ? K::Year2 : K::Year4);
        pos_ += run;
        return;
      }
      case 'm': {
        const std::size_t run = RunLength('m');
        // One m is Month, two is Month2, three is the abbreviation and five is a single letter;
        // four, or six and more, is the full name.
        Add(run == 1 ? K::Month : run == 2 ? K::Month2 : run == 3 ? K::MonthAbbr : run == 5 ? K::MonthLetter : K::MonthName);
        pos_ += run;
        return;
      }
      case 'd': {
        const std::size_t run = RunLength('d');
        Add(run == 1 ? K::Day : run == 2 ? K::Day2 : run == 3 ? K::DayAbbr : K::DayName);
        pos_ += run;
        return;
      }
      case 'h': {
        const std::size_t run = RunLength('h');
        Add(run == 1 ? K::Hour : K::Hour2);
        pos_ += run;
        return;
      }
      case 's': {
        const std::size_t run = RunLength('s');
        Add(run == 1 ? K::Second : K::Second2);
        pos_ += run;
        return;
      }
      case 'a':
        if (StartsWithIgnoringAsciiCase(text_, pos_, "am/pm")) {
          // Keeps the marker letters as typed, without the slash: "AM/PM" stores "AMPM" and "a/p"
          // stores "ap", so their case carries through.
          Add(K::AmPm, 0, 0, {text_[pos_], text_[pos_ + 1], text_[pos_ + 3], text_[pos_ + 4]});
          pos_ += 5;
          return;
        }
        if (StartsWithIgnoringAsciiCase(text_, pos_, "a/p")) {
          Add(K::AmPm, 0, 0, {text_[pos_], text_[pos_ + 2]});
          pos_ += 3;
          return;
        }
        break;
      case '.':
        // ".0" after a time gives sub-second digits; the whole run of zeros is consumed, but the
        // width is capped at 3, so ".0000" shows milliseconds.
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '0') {
          ++pos_;
          const std::size_t run = RunLength('0');
          Add(K::SubSecond, 0, static_cast<int>(std::min<std::size_t>(run, 3)));
          pos_ += run;
          return;
        }
        break;
      case 'g':  // era: none in the Gregorian calendar
        // Only one 'g' is consumed per pass, so each letter of "ggg" is dropped in turn.
        ++pos_;
        return;
      default:
        break;
    }
    const std::size_t length = CharLength(text_, pos_);
    AddLiteral(text_.substr(pos_, length));
    pos_ += length;
  }

  // 'm' and 'mm' are minutes right after hours or right before seconds, months otherwise.
  void ResolveMinutes() {
    using K = FormatTokenKind;
    // Each Month or Month2 token looks at the nearest non-literal token on each side. "h:mm" and
    // "mm:ss" become minutes, while "mm/dd" stays a month.
    auto& tokens = section_.tokens;
    auto isPart = [](K kind) { return kind != K::Literal; };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].kind != K::Month && tokens[i].kind != K::Month2) continue;
      bool minutes = false;
      for (std::size_t j = i; j-- > 0;) {
        if (!isPart(tokens[j].kind)) continue;
        minutes = tokens[j].kind == K::Hour || tokens[j].kind == K::Hour2 || tokens[j].kind == K::ElapsedHours;
        break;
      }
      for (std::size_t j = i + 1; !minutes && j < tokens.size(); ++j) {
        if (!isPart(tokens[j].kind)) continue;
        minutes = tokens[j].kind == K::Second || tokens[j].kind == K::Second2 || tokens[j].kind == K::ElapsedSeconds;
        break;
      }
      if (minutes) tokens[i].kind = tokens[i].kind == K::Month ? K::Minute : K::Minute2;
    }
  }

  // Sets the flags from the token kinds: showsDate comes only from year, month and day tokens, and
  // subSecondDigits takes the widest ".0" run.
  void SummariseDateTime() {
    using K = FormatTokenKind;
    for (const auto& token : section_.tokens) {
      switch (token.kind) {
        case K::AmPm:
          section_.twelveHour = true;
          section_.showsTime = true;
          break;
        case K::SubSecond:
          section_.subSecondDigits = std::max<int>(section_.subSecondDigits, token.width);
          section_.showsTime = true;
          break;
        case K::Hour: case K::Hour2: case K::Minute: case K::Minute2: case K::Second: case K::Second2:
        case K::ElapsedHours: case K::ElapsedMinutes: case K::ElapsedSeconds:
          section_.showsTime = true;
          break;
        case K::Year2: case K::Year4: case K::Month: case K::Month2: case K::MonthAbbr: case K::MonthName:
        case K::MonthLetter: case K::Day: case K::Day2: case K::DayAbbr: case K::DayName:
          section_.showsDate = true;
          break;
        default:
          break;
      }
    }
  }

  // A comma between integer placeholders turns on thousands separators; commas right after
  // the last placeholder divide by 1000 each; any other comma is plain text.
  void ResolveCommas() {
    // The comma tokens are taken out by rebuilding the list into `kept`; grouping and scaling live
    // only in the section's flags afterwards.
    auto& tokens = section_.tokens;
    std::vector<FormatToken> kept;
    kept.reserve(tokens.size());
    // Once a point, exponent or fraction bar is passed, a comma between digits no longer turns on
    // grouping. It is dropped, as in "0.0,0".
    bool afterPoint = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].kind == FormatTokenKind::DecimalPoint || tokens[i].kind == FormatTokenKind::Exponent ||
          tokens[i].kind == FormatTokenKind::FractionBar)
        afterPoint = true;
      if (!IsComma(tokens[i])) {
        kept.push_back(std::move(tokens[i]));
        continue;
      }
      // A run of commas is judged as one unit. For example, "#,##0" turns on grouping, "0.0,,"
      // sets scaleCount to 2, and ", 0" keeps its comma as text.
      std::size_t end = i;
      while (end < tokens.size() && IsComma(tokens[end])) ++end;
      const bool afterDigit = !kept.empty() && kept.back().kind == FormatTokenKind::Digit;
      const bool beforeDigit = end < tokens.size() && tokens[end].kind == FormatTokenKind::Digit;
      if (afterDigit && beforeDigit) {
        if (!afterPoint) section_.grouping = true;
      } else if (afterDigit || (!kept.empty() && kept.back().kind == FormatTokenKind::DecimalPoint)) {
        section_.scaleCount += static_cast<int>(end - i);
      } else {
        // Commas that stay as text are re-added with placeholder 0, so they merge with the text
        // next to them.
        for (std::size_t j = i; j < end; ++j) AddLiteralTo(kept, ",");
      }
      // Resuming at end - 1 lets the loop's increment land on the first token after the comma run.
      i = end - 1;
    }
    tokens = std::move(kept);
  }
  static bool IsComma(const FormatToken& token) {
    return token.kind == FormatTokenKind::Literal && token.placeholder == ',';
  }
  static void AddLiteralTo(std::vector<FormatToken>& tokens, std::string_view text) {
    if (!tokens.empty() && tokens.back().kind == FormatTokenKind::Literal && tokens.back().placeholder == 0)
      tokens.back().text.append(text);
    else
      tokens.push_back({FormatTokenKind::Literal, 0, 0, DigitZone::Integer, 0, std::string(text)});
  }

  // ".00" still shows the whole part of the number, as if written "#.00".
  void AddMissingIntegerPlace() {
    // Only a point that comes before every digit placeholder gets the extra '#', so ".00" becomes
    // "#.00"; scientific and fraction sections are left alone.
    if (section_.scientific || section_.fraction) return;
    auto& tokens = section_.tokens;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].kind == FormatTokenKind::Digit) return;
      if (tokens[i].kind == FormatTokenKind::DecimalPoint) {
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i),
                      FormatToken{FormatTokenKind::Digit, '#', 0, DigitZone::Integer, 0, {}});
        return;
      }
    }
  }

  void AssignZones() {
    auto& tokens = section_.tokens;
    // This is the index of the fraction bar, or the token count when there is none; the parser
    // adds at most one bar.
    std::size_t bar = tokens.size();
    for (std::size_t i = 0; i < tokens.size(); ++i)
      if (tokens[i].kind == FormatTokenKind::FractionBar) bar = i;
    // Without a fixed denominator, the section is a fraction only if some placeholder follows the
    // bar, so "0/" alone is no fraction.
    if (section_.fraction && section_.fixedDenominator == 0) {
      bool denominator = false;
      for (std::size_t i = bar + 1; i < tokens.size(); ++i)
        denominator = denominator || tokens[i].kind == FormatTokenKind::Digit;
      section_.fraction = denominator;  // "0/" alone is no fraction
    }
    std::size_t numeratorStart = bar;
    if (section_.fraction) {
      while (numeratorStart > 0 && tokens[numeratorStart - 1].kind == FormatTokenKind::Digit) --numeratorStart;
    }
    DigitZone zone = DigitZone::Integer;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      auto& token = tokens[i];
      // Outside fractions, the zone follows the point and the exponent marker in order; inside
      // fractions, the zone is chosen by position relative to the bar.
      if (token.kind == FormatTokenKind::DecimalPoint) zone = DigitZone::Decimals;
      if (token.kind == FormatTokenKind::Exponent) zone = DigitZone::Exponent;
      if (token.kind != FormatTokenKind::Digit) continue;
      if (section_.fraction) zone = i >= numeratorStart && i < bar ? DigitZone::Numerator
                                   : i > bar                      ? DigitZone::Denominator
                                                                  : DigitZone::Integer;
      token.zone = zone;
      switch (zone) {
        case DigitZone::Integer: token.index = section_.integerDigits++; break;
        case DigitZone::Decimals: token.index = section_.decimalDigits++; break;
        case DigitZone::Exponent:
          token.index = section_.exponentPlaceholders++;
          // Only '0' placeholders in the exponent set its least number of digits: "0E+00" asks for
          // two, "0E+##" for none.
          if (token.placeholder == '0') ++section_.exponentDigits;
          break;
        case DigitZone::Numerator: token.index = section_.numeratorDigits++; break;
        case DigitZone::Denominator: token.index = section_.denominatorDigits++; break;
      }
      // Any '#' in the integer part marks engineering form, but the flag is kept only for
      // scientific sections; "##0.0E+0" is one.
      if (zone == DigitZone::Integer && token.placeholder == '#') section_.engineering = true;
    }
    // Integer and numerator places count from the right.
    for (auto& token : tokens) {
      if (token.kind != FormatTokenKind::Digit) continue;
      // Indices were counted from the left; here they are flipped so that place 0 is the units
      // digit. Example: "#,##0" has four integer places, indexed 3, 2, 1, 0.
      if (token.zone == DigitZone::Integer) token.index = section_.integerDigits - 1 - token.index;
      if (token.zone == DigitZone::Numerator) token.index = section_.numeratorDigits - 1 - token.index;
    }
    section_.engineering = section_.engineering && section_.scientific;
    section_.fractionHasWhole = section_.fraction && section_.integerDigits > 0;
  }

  std::string_view text_;
  FormatSection& section_;
  std::size_t pos_ = 0;
  bool seenPoint_ = false;
  bool seenExponent_ = false;
  bool seenBar_ = false;
  bool sawLocaleTag_ = false;
};

}  // namespace

bool IsGeneralFormatCode(std::string_view code) {
  // The match is the exact seven letters in any case, so "General " with a trailing space is
  // parsed as an ordinary code.
  return code.empty() || (code.size() == 7 && StartsWithIgnoringAsciiCase(code, 0, "general"));
}

bool FormatCondition::Holds(double value) const {
  // The comparisons are exact on doubles; None matches any value, so a section without a condition
  // accepts everything.
  switch (op) {
    case Op::None: return true;
    case Op::Less: return value < bound;
    case Op::LessEqual: return value <= bound;
    case Op::Greater: return value > bound;
    case Op::GreaterEqual: return value >= bound;
    case Op::Equal: return value == bound;
    case Op::NotEqual: return value != bound;
  }
  return true;
}

ParsedFormat ParseFormatCode(std::string_view code) {
  ParsedFormat format;
  if (IsGeneralFormatCode(code)) {
    format.isGeneral = true;
    return format;
  }
  for (std::string_view text : SplitSections(code)) {
    // At most four sections are parsed; anything after the fourth is dropped unread.
    if (format.sections.size() == 4) break;  // anything past the text section is ignored
    FormatSection section;
    SectionParser(text, section).Parse();
    format.sections.push_back(std::move(section));
  }
  // The fourth section, or a last section that only places the text, is for text values.
  if (format.sections.size() == 4 ||
      (format.sections.size() > 1 && format.sections.back().kind == SectionKind::Text)) {
    format.sections.pop_back();
    format.hasTextSection = true;
  }
  // Only the first section decides this, so "0;[h]:mm" is not a date-time format.
  format.isDateTime = !format.sections.empty() && format.sections.front().kind == SectionKind::DateTime;
  return format;
}

}  // namespace zavotrel::spreadsheet
