#pragma once
#include <string>

namespace zavotrel::host {

// The workbook options of the window's "Workbook Options" frame and the command line's flags;
// all off by default, so that a plain run writes what it always wrote.
struct WorkbookOptions {
  // Many-to-one: every input on a sheet of its own, named after the file.
  bool sheetPerFile = false;
  // The first row is a header: bold, frozen, filtered, and repeated in every piece of a split by
  // rows or by blocks.
  bool headerRow = false;
  bool fitWidths = false;
  // Columns kept as text: "A,C:E", "1,3-5", header texts, or "all" (the window's "Keep every
  // field as text").
  std::string textColumns;
  // How every input's text is read, over what each file's own bytes suggest: a code page name
  // iconv knows (empty: detected per file) and a separator (0: sniffed per file).
  std::string encoding;
  char separator = 0;
};

// How the to-CSV mode writes each workbook's sheets.
struct CsvOutputOptions {
  // Values in full (--values raw) instead of as the cells show them.
  bool rawValues = false;
  // One sheet only, by name or by its number from 1; empty: every sheet.
  std::string sheet;
  // Every sheet written one after another into one file.
  bool joinSheets = false;
  char separator = ',';
  bool crlf = true;
  // As spreadsheet::CsvOutputDialect takes it: empty for UTF-8, "utf-8-bom", or an iconv name.
  std::string encoding;
};

}  // namespace zavotrel::host
