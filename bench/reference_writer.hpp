#pragma once
#include <string>

#include "spreadsheet/model/sheet_data.hpp"

namespace zavotrel::bench {

// The benchmark reference: the same typed cells written by libxlsxwriter. Every function throws
// std::runtime_error when libxlsxwriter reports a failure.

// One workbook in constant-memory mode, sheet by sheet, rows in order.
void WriteReferenceWorkbook(const spreadsheet::WorkbookData& workbook, const std::string& path);

// What one piece holds when a workbook is cut up.
enum class PieceKind { Rows, Cells };

// One workbook per row of the used range (at row 1, columns kept, as a whole row pasted at A1) or per non-empty cell
// (at A1), named piece_0001.xlsx … in `folder`. Pieces are tiny, so they are written in
// libxlsxwriter's ordinary mode, its fastest for small files. Returns the number of pieces.
std::size_t WriteReferencePieces(const spreadsheet::WorkbookData& workbook, PieceKind kind, const std::string& folder);

}  // namespace zavotrel::bench
