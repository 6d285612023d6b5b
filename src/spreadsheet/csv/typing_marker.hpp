#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "spreadsheet/csv/number_convention.hpp"

namespace zavotrel::spreadsheet {

// The joined text that a conversion reads is made of sources that each decided their own number
// convention. Before a source's records it carries a line of its own saying how they are typed:
// one unquoted field starting with the record separator character, which the joiner always
// quotes where data starts with it, so a marker can never be data and data never a marker.
inline constexpr char kTypingMarkerLead = '\x1E';

// The marker line for a convention, line end included.
std::string TypingMarkerLine(NumberConvention convention);
// The convention a record's first field names, when it is an (unquoted) marker.
std::optional<NumberConvention> ReadTypingMarker(std::string_view field);

}  // namespace zavotrel::spreadsheet
