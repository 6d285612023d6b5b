#pragma once
#include <cstddef>
#include <cstdint>

namespace zavotrel::spreadsheet {

// Limits that keep reading a hostile workbook bounded in time and memory. The package's own
// headers are never trusted for sizes: every figure here is counted on the bytes we actually see.

// Real workbooks hold a few dozen parts; ten thousand leaves room for huge ones with many sheets.
inline constexpr std::size_t kMaxPackageEntries = 10'000;
// All parts together, as expanded while reading.
inline constexpr uint64_t kMaxExpandedPackageBytes = uint64_t{4} << 30;
// Spreadsheet XML packs about 10:1; a part past 1 MiB that expands more than 1000 times its
// packed size is a bomb, not a sheet.
inline constexpr uint64_t kMaxCompressionRatio = 1000;
inline constexpr uint64_t kCompressionRatioCheckedFrom = uint64_t{1} << 20;

// XML: nesting beyond this is never written by a spreadsheet program; a single token (tag,
// attribute value, comment) larger than this would have to be buffered whole by the parser.
inline constexpr int kMaxXmlDepth = 256;
inline constexpr uint64_t kMaxXmlTokenBytes = uint64_t{64} << 20;
// Element names stay on the parser's stack while the element is open: keep them short.
inline constexpr std::size_t kMaxXmlNameBytes = 1024;

// The shared-string table: entries and their bytes in total.
inline constexpr std::size_t kMaxSharedStrings = std::size_t{1} << 25;
inline constexpr uint64_t kMaxSharedStringBytes = uint64_t{1} << 30;

// Styles: cell formats (Excel itself stops at 64,000) and custom number formats (Excel stops
// at a few hundred).
inline constexpr std::size_t kMaxCellStyles = std::size_t{1} << 20;
inline constexpr std::size_t kMaxCustomNumberFormats = 10'000;

// A sheet holds a slot for every row down to its last one, used or not; all sheets together
// may reach down this many rows (64 full-height sheets), whatever few cells they hold.
inline constexpr uint64_t kMaxWorkbookRowSlots = uint64_t{64} * 1048576;

// Cells all sheets of one workbook may hold together: a floor for small files, and two for every
// byte of the file above it. Real workbooks pack less than one cell into a byte (a sheet of
// zeros, by us or by openpyxl: about 0.45), while a cell bomb packs hundreds; counted as the
// cells arrive, it is refused within seconds and a few hundred MB, before it fills the memory.
inline constexpr uint64_t kCellBudgetFloor = uint64_t{1} << 22;
inline constexpr uint64_t kCellsPerPackageByte = 2;

// Sheets in one workbook, relationships in one part, and the bytes of a sheet's name (Excel
// allows 31 characters; other writers a few more).
inline constexpr std::size_t kMaxSheets = 10'000;
inline constexpr std::size_t kMaxRelationships = 100'000;
inline constexpr std::size_t kMaxSheetNameBytes = 1024;

}  // namespace zavotrel::spreadsheet
