#pragma once
#include <cstdint>
#include <string>

#include "conversion/split_source.hpp"
#include "host/host.hpp"

namespace zavotrel::conversion {

// Every cell of the source's workbook whose displayed text is not empty becomes a piece:
// a workbook of its own in the output folder with that text as the value of A1. Cells are taken
// sheet by sheet, row by row, left to right; pieces are named by PieceFileName and numbered
// across all sheets. Nothing goes through the clipboard.
void SplitFileByEachCell(host::Host& host, const SplitSource& source);
inline void SplitFileByEachCell(host::Host& host, const std::string& sourcePath) {
  SplitFileByEachCell(host, SplitSource::At(sourcePath));
}

// Every sheet is cut into blocks of `rows` by `columns` cells, counted from A1, taken column strip
// by column strip from the left and top to bottom within a strip; each block is pasted at A1 of a
// workbook of its own. Edge blocks keep their full size. A sheet whose used range is one empty
// cell gives none. Sizes below 1 make no pieces and are reported.
void SplitFileByEveryXRowYCol(host::Host& host, const SplitSource& source, int32_t rows, int32_t columns);
inline void SplitFileByEveryXRowYCol(host::Host& host, const std::string& sourcePath, int32_t rows, int32_t columns) {
  SplitFileByEveryXRowYCol(host, SplitSource::At(sourcePath), rows, columns);
}

}  // namespace zavotrel::conversion
