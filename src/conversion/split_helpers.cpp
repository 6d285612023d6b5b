#include "conversion/split_helpers.hpp"

#include <charconv>
#include <stdexcept>

#include "host/path_helpers.hpp"
#include "spreadsheet/model/grid_limits.hpp"
#include "spreadsheet/model/range_address.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"

namespace zavotrel::conversion {

std::string PieceFileName(std::string_view sourcePath, int32_t counter) {
  const std::string name = host::FileNameOf(sourcePath);
  const auto dot = name.rfind('.');
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, counter).ptr;
  const std::string_view number(digits, static_cast<std::size_t>(end - digits));

  std::string piece = host::FolderOf(sourcePath);
  piece += host::BaseNameOf(name);
  piece += '-';
  if (counter >= 0 && number.size() < 4) piece.append(4 - number.size(), '0');
  piece += number;
  if (dot != std::string::npos) piece.append(name, dot);  // "." and the extension
  return piece;
}

std::string ColumnLetters(int32_t column) {
  if (column < 1 || static_cast<uint32_t>(column) > spreadsheet::kMaxColumns)
    throw std::out_of_range("Column " + std::to_string(column) + " is outside the sheet (1 to " +
                            std::to_string(spreadsheet::kMaxColumns) + ").");
  return spreadsheet::ColumnName(static_cast<uint32_t>(column));
}

std::unique_ptr<spreadsheet::SpreadsheetApp> OpenWorkbookInstance(const std::string& path, const std::string& ownCopyOf) {
  auto app = spreadsheet::SpreadsheetApp::Create();
  if (!ownCopyOf.empty()) {
    app->Workbooks().OpenOwn(path, ownCopyOf);
    return app;
  }
  // Exactly "xlt", as typed: a template is opened itself rather than as a new copy of it.
  const bool isTemplate = path.size() >= 3 && path.compare(path.size() - 3, 3, "xlt") == 0;
  try {
    if (isTemplate)
      app->Workbooks().Open(path, true);
    else
      app->Workbooks().Open(path);
  } catch (const spreadsheet::InputFileError& error) {
    // What a split opens is the workbook the run itself wrote: that it cannot be read is our
    // fault, not a problem with the user's file.
    throw spreadsheet::SpreadsheetError(error.what());
  }
  return app;
}

}  // namespace zavotrel::conversion
