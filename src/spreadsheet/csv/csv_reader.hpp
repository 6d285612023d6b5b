#pragma once
#include <string>
#include <vector>

#include "spreadsheet/csv/text_columns.hpp"
#include "spreadsheet/model/sheet_data.hpp"

namespace zavotrel::spreadsheet {

// Reads a CSV (or other delimited text) file into a workbook: decodes it in the encoding decided
// for the whole file from its start (see text_decoding.hpp), takes the separator
// a "sep=" first line names (that line is not data), else the sniffed one, splits fields by
// RFC 4180 quoting and types every field with TypeField in the file's own number convention,
// decided from its fields. Rows beyond the last row of a sheet
// continue on a new sheet. Throws SpreadsheetError, naming the file (and the line where there is
// one), for an unreadable file, a file that is not text, a row wider than the sheet or a field
// longer than a cell may hold; nothing is returned then. Fields of `textColumns` stay text as
// read, with the text number format.
WorkbookData ReadCsvWorkbook(const std::string& path, const TextColumns& textColumns = {});

// The same for text whose form is known: UTF-8 as it stands (no decoding, so a NUL character
// that came from a UTF-16 file is data like any other) and this separator (no sniffing, and a
// "sep=" first line is data). Numbers and dates are typed in the decimal-point convention until a
// typing marker line (the joiner's, see typing_marker.hpp) names another; marker lines take no row.
// With `repeatHeader`, every continuation sheet starts with a copy of the first record (the
// header) and holds one record fewer.
WorkbookData ReadUtf8DelimitedWorkbook(const std::string& path, char separator, const TextColumns& textColumns = {},
                                       bool repeatHeader = false);

// The fields of a CSV file's first record, decoded and split as ReadCsvWorkbook splits them, or
// in the encoding and with the separator given (empty and 0: found from the file).
std::vector<std::string> ReadCsvHeader(const std::string& path, const std::string& encoding = {}, char separator = 0);

}  // namespace zavotrel::spreadsheet
