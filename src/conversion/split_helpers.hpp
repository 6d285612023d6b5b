#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "spreadsheet/object_model/spreadsheet_app.hpp"

namespace zavotrel::conversion {

// The module the split procedures report from.
inline constexpr std::string_view kSplitModule = "Excel1";

// The file a piece is saved as, before the output folder is put in front of its name: the
// source's folder, its base name, "-", the counter with at least four digits (0001 … 9999,
// 10000 …) and the source's extension. A source name without an extension gives pieces without
// one ("report" gives "report-0001", never "report-0001.report").
std::string PieceFileName(std::string_view sourcePath, int32_t counter);

// Column letters for columns 1 to 16,384 ("A" … "Z", "AA" … "ZZ", "AAA" … "XFD"); throws
// std::out_of_range for any other number.
std::string ColumnLetters(int32_t column);

// A new spreadsheet instance with the workbook at `path` open in it. A path ending in "xlt" is
// opened for editing, so that a template is opened itself and not as a copy. When the workbook
// cannot be opened the instance quits and the error goes to the caller. With `ownCopyOf`, the
// workbook is this program's private copy of that file, read back however large it is.
std::unique_ptr<spreadsheet::SpreadsheetApp> OpenWorkbookInstance(const std::string& path, const std::string& ownCopyOf = {});

}  // namespace zavotrel::conversion
