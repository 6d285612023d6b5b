#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "spreadsheet/model/format_id.hpp"

namespace zavotrel::spreadsheet {

// Returns the index of a format code, registering it on first use. Thread-safe. An empty code
// and "General" in any case are index 0. Throws SpreadsheetError when all 65,536 indices are taken.
FormatId InternFormat(std::string_view code);
// The format code of a registered index ("General" for 0); throws std::out_of_range for an
// index never registered.
std::string FormatCode(FormatId id);

// Forgets every format but General when more than `threshold` are registered, after telling the
// caches of indices (AddFormatCacheReset) to forget theirs; true when it did. The registry never
// shrinks otherwise, so a program that runs conversion after conversion, each reading workbooks
// with formats of their own, calls this between runs, when no cell or workbook holds an index.
bool ReclaimFormatsIfCrowded(std::size_t threshold = 32768);
// `reset` empties a cache of format indices; it is called with the registry locked.
void AddFormatCacheReset(void (*reset)());

// The spreadsheet formats with fixed numbers (0 to 49) that workbooks refer to without
// spelling out their code: the code for a number, or empty when the number has none.
// Numbers whose format depends on the reader's language (5-8, 41-44: currency and accounting)
// give their United States form, so that files naming them without a code still read sensibly.
std::string_view BuiltinFormatCode(int builtinId);
// The fixed number of a format code, or -1 when the code is not one of them. Only the numbers
// that mean the same format in every language are given, so a writer may refer to them by number.
int BuiltinFormatId(std::string_view code);

// True when the format shows a number as a date and/or time.
bool IsDateTimeFormat(FormatId id);
// True when some section of the format shows a calendar date (a year, month or day), so that the
// number it shows depends on the workbook's date system; times and elapsed times do not.
bool ShowsCalendarDate(FormatId id);

// The text a cell shows for a number under a format, in a column wide enough for it. An index
// never registered shows as General. Negative dates and dates past 9999-12-31 show "########".
std::string FormatNumber(double value, FormatId format);
// The same, written into `out` (its old contents replaced) so that a caller can reuse its storage.
void FormatNumberInto(std::string& out, double value, FormatId format);
// The same for the General format: up to 15 significant digits, scientific notation ("1.5E+20",
// "1E-10") only when the magnitude is 1E+15 or more or below 1E-09; -0 shows as 0.
std::string FormatGeneralNumber(double value);

}  // namespace zavotrel::spreadsheet
