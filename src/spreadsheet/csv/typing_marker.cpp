/*
 * Writes and reads the marker line naming a source's number convention: the lead character,
 * "typing ", then "comma" or "point" and "day-first" or "month-first". ReadTypingMarker accepts
 * only the four texts TypingMarkerLine writes, minus the line end, and yields nothing for any
 * other field.
 */
#include "spreadsheet/csv/typing_marker.hpp"

namespace zavotrel::spreadsheet {
namespace {

constexpr std::string_view kWord = "typing ";

}  // namespace

std::string TypingMarkerLine(NumberConvention convention) {
  std::string line(1, kTypingMarkerLead);
  line += kWord;
  line += convention.decimal == DecimalMark::Comma ? "comma" : "point";
  line += convention.dates == DateOrder::DayFirst ? " day-first" : " month-first";
  line += "\r\n";
  return line;
}

std::optional<NumberConvention> ReadTypingMarker(std::string_view field) {
  if (field.size() < 1 + kWord.size() || field[0] != kTypingMarkerLead || field.substr(1, kWord.size()) != kWord)
    return std::nullopt;
  field.remove_prefix(1 + kWord.size());
  NumberConvention convention;
  // Any other tail, even one with extra spaces or a line end, is refused; "comma day-first" sets
  // Comma here and DayFirst below.
  if (field == "comma day-first" || field == "comma month-first") convention.decimal = DecimalMark::Comma;
  else if (field != "point day-first" && field != "point month-first") return std::nullopt;
  if (field.ends_with("day-first")) convention.dates = DateOrder::DayFirst;
  return convention;
}

}  // namespace zavotrel::spreadsheet
