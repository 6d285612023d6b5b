#pragma once
#include <optional>
#include <string>

#include "automation/sheet_data.hpp"

namespace zavotrel::automation {

// Reads a CSV (or other delimited text) file into a workbook: decodes it (byte-order mark,
// else UTF-8 line by line with Windows-1252 for lines that are not UTF-8), takes the separator
// given, else the one a "sep=" first line names (that line is not data), else the sniffed one,
// splits fields by RFC 4180 quoting and types every field with TypeField. Rows beyond the last
// row of a sheet continue on a new sheet. Throws AutomationError, naming the file (and the line
// where there is one), for an unreadable file, a file that is not text, a row wider than the
// sheet or a field longer than a cell may hold; nothing is returned then.
//
// Numbers and dates are typed by the file's own convention, decided from its fields, when the
// separator is sniffed. Text read with a given separator is typed in the decimal-point
// convention, or, with `markers` Honoured (the joiner's text), by the typing markers it carries.
enum class TypingMarkers : bool { Ignored, Honoured };
WorkbookData ReadCsvWorkbook(const std::string& path, std::optional<char> separator = std::nullopt,
                             TypingMarkers markers = TypingMarkers::Ignored);

}  // namespace zavotrel::automation
