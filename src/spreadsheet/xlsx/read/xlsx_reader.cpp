/*
 * Reads an xlsx workbook whole or streams its rows. ReadPackageContents loads once what every
 * sheet needs: the workbook part's relationships and structure, the shared strings (an empty store
 * when there are none), the styles, and a cell budget sized from the file. ReadPackage then reads
 * each worksheet into a SheetData and limits the rows of all sheets together. StreamPackage
 * resolves every worksheet part first, names the sheets to the listener, then streams the ones it
 * asks for. WithWorkbookErrors opens the package around either path and rewords failures with the
 * workbook's name.
 */
#include "spreadsheet/xlsx/read/xlsx_reader.hpp"

#include <filesystem>
#include <new>
#include <system_error>

#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/model/text_store.hpp"
#include "spreadsheet/xlsx/read/xlsx_package_parts.hpp"
#include "spreadsheet/xlsx/read/xlsx_read_limits.hpp"
#include "spreadsheet/xlsx/read/xlsx_read_options.hpp"
#include "spreadsheet/xlsx/read/xlsx_shared_strings.hpp"
#include "spreadsheet/xlsx/read/xlsx_styles.hpp"
#include "spreadsheet/xlsx/read/xlsx_worksheet_reader.hpp"
#include "spreadsheet/xlsx/read/zip_package_reader.hpp"

namespace zavotrel::spreadsheet {
namespace {

// A linear search in which the first relationship with the id wins.
const Relationship* FindById(const std::vector<Relationship>& relationships, std::string_view id) {
  for (const auto& relationship : relationships)
    if (relationship.id == id) return &relationship;
  return nullptr;
}

// The workbook's part of a kind: through its relationship, else where writers usually put it.
std::string PartOfKind(ZipPackageReader& package, const std::vector<Relationship>& relationships,
                       std::string_view kind, const std::string& usualPlace) {
  // The first internal relationship of the kind wins. Only without one is usualPlace used, and
  // only if the package holds it; an empty result means the part is absent.
  for (const auto& relationship : relationships)
    if (!relationship.external && RelationshipIs(relationship, kind)) return relationship.target;
  return package.Contains(usualPlace) ? usualPlace : std::string();
}

// What every sheet of a package is read with: the workbook's structure and relationships, its
// shared strings, its styles, and the budget of cells all sheets share.
struct PackageContents {
  std::vector<Relationship> relationships;
  WorkbookStructure structure;
  std::unique_ptr<TextStore> sharedStrings;
  CellStyleFormats styles;
  CellBudget cells;

  WorksheetContext Context(const XlsxReadOptions& options) {
    // The budget pointer refers to this object's `cells`, so the PackageContents must outlive the
    // context. Own workbooks get a null budget, which lifts the cell limit.
    return {*sharedStrings, styles, structure.date1904, options, options.ownWorkbook ? nullptr : &cells};
  }
};

PackageContents ReadPackageContents(ZipPackageReader& package, const XlsxReadOptions& options, uint64_t packageBytes) {
  PackageContents parts;
  // The workbook part must be known before its relationships, and those locate the shared strings
  // and styles.
  const std::string workbookPart = FindWorkbookPart(package);
  parts.relationships = ReadRelationships(package, workbookPart);
  parts.structure = ReadWorkbookStructure(package, workbookPart);
  if (const std::string part = PartOfKind(package, parts.relationships, "sharedStrings", "xl/sharedStrings.xml");
      !part.empty())
    parts.sharedStrings = ReadSharedStrings(package, part, options);
  // Sheets always get a table, empty when the package has no shared-string part.
  if (!parts.sharedStrings) parts.sharedStrings = std::make_unique<TextStore>();
  if (const std::string part = PartOfKind(package, parts.relationships, "styles", "xl/styles.xml"); !part.empty())
    ReadCellStyleFormats(package, part, parts.styles);
  // Example: a 10 MiB file (10,485,760 bytes) gets 4,194,304 + 2 × 10,485,760 = 25,165,824 cells.
  // An unknown size counts as 0 and leaves only the floor.
  parts.cells.limit = options.cellBudgetFloor + kCellsPerPackageByte * packageBytes;
  return parts;
}

// The worksheet part of a sheet entry; empty for chart, dialog and macro sheets, which hold no
// cells of ours. Throws for a sheet whose part is missing.
std::string WorksheetPartOf(ZipPackageReader& package, const PackageContents& parts, const WorkbookSheetEntry& entry) {
  const Relationship* relationship = FindById(parts.relationships, entry.relationshipId);
  // A sheet whose id names no relationship, or names an external one, throws.
  if (!relationship || relationship->external)
    throw PackageReadError("the sheet \"" + entry.name + "\" has no part in the package");
  // A relationship of any other kind, such as a chart sheet, gives an empty part to skip rather
  // than an error.
  if (!RelationshipIs(*relationship, "worksheet")) return {};
  if (relationship->target.empty() || !package.Contains(relationship->target))
    throw PackageReadError("the part " + relationship->target + " of the sheet \"" + entry.name + "\" is missing");
  return relationship->target;
}

WorkbookData ReadPackage(ZipPackageReader& package, const XlsxReadOptions& options, uint64_t packageBytes) {
  PackageContents parts = ReadPackageContents(package, options, packageBytes);
  const WorksheetContext context = parts.Context(options);
  WorkbookData book;
  uint64_t rowSlots = 0;
  for (std::size_t i = 0; i < parts.structure.sheets.size(); ++i) {
    const WorkbookSheetEntry& entry = parts.structure.sheets[i];
    const std::string part = WorksheetPartOf(package, parts, entry);
    if (part.empty()) continue;
    // activeTab counts every workbook entry, while activeSheet counts kept worksheets: with a
    // chart sheet first and activeTab 1, activeSheet becomes 0. If activeTab names a skipped
    // sheet, activeSheet keeps the value WorkbookData starts with.
    if (i == parts.structure.activeTab) book.activeSheet = book.sheets.size();
    book.sheets.push_back(std::make_unique<SheetData>(entry.name));
    ReadWorksheet(package, part, context, *book.sheets.back());
    // RowCount is added after the sheet is read, so the limit is checked once per sheet, with its
    // rows already in memory.
    rowSlots += book.sheets.back()->RowCount();
    if (rowSlots > kMaxWorkbookRowSlots && !options.ownWorkbook)
      throw PackageReadError("its sheets reach down more than " + std::to_string(kMaxWorkbookRowSlots) + " rows together");
  }
  // A workbook of chart sheets alone still opens, with one empty sheet to work in.
  if (book.sheets.empty()) book.AddSheet();
  return book;
}

void StreamPackage(ZipPackageReader& package, const XlsxReadOptions& options, uint64_t packageBytes,
                   WorkbookRowListener& listener) {
  PackageContents parts = ReadPackageContents(package, options, packageBytes);
  // The worksheets first, checked as a whole read checks them, so that names are known before rows.
  std::vector<std::string> worksheetParts, names;
  // Resolving all parts before OnSheets means a missing part throws before the listener hears of
  // any sheet.
  for (const WorkbookSheetEntry& entry : parts.structure.sheets) {
    std::string part = WorksheetPartOf(package, parts, entry);
    if (part.empty()) continue;
    worksheetParts.push_back(std::move(part));
    names.push_back(entry.name);
  }
  listener.OnSheets(names);
  const WorksheetContext context = parts.Context(options);
  for (std::size_t i = 0; i < worksheetParts.size(); ++i) {
    // `i` indexes the worksheets named to OnSheets, not the workbook's entries. A declined sheet
    // gets no EndSheet.
    if (!listener.BeginSheet(i)) continue;
    StreamWorksheet(package, worksheetParts[i], context, names[i], listener);
    listener.EndSheet();
  }
}

// Runs `read` over the package at `path`, its failures worded as the workbook's.
template <typename Read>
auto WithWorkbookErrors(const std::string& path, const XlsxReadOptions& options, Read&& read) {
  const std::string prefix =
      "The workbook " + (options.nameForMessages.empty() ? path : options.nameForMessages) + " cannot be read: ";
  try {
    ZipPackageReader package(path, options.verifyChecksums, !options.ownWorkbook);
    std::error_code sizeError;
    // When the size cannot be measured it counts as 0, so only the budget floor applies.
    const uint64_t packageBytes = std::filesystem::file_size(path, sizeError);
    return read(package, sizeError ? 0 : packageBytes);
  } catch (const PackageReadError& error) {
    // Package errors get the damaged-workbook advice. The InputFileError thrown here is not caught
    // by the handlers below, and anything not listed, such as what a listener throws, passes on
    // unchanged.
    throw InputFileError(prefix + error.what() + ".", kDamagedWorkbookAdvice);
  } catch (const SpreadsheetError& error) {
    // From the engine, e.g. a full number-format registry: say which workbook brought it on.
    throw SpreadsheetError(prefix + error.what());
  } catch (const std::bad_alloc&) {
    throw SpreadsheetError(prefix + "it needs more memory than is available.");
  } catch (const std::length_error&) {
    throw SpreadsheetError(prefix + "it holds more than a sheet can take.");
  }
}

}  // namespace

// Uses default options: the fast scanner, verified checksums, and every size limit on.
WorkbookData ReadXlsxWorkbook(const std::string& path) { return ReadXlsxWorkbook(path, XlsxReadOptions{}); }

WorkbookData ReadXlsxWorkbook(const std::string& path, const XlsxReadOptions& options) {
  return WithWorkbookErrors(path, options, [&](ZipPackageReader& package, uint64_t bytes) {
    return ReadPackage(package, options, bytes);
  });
}

void StreamXlsxWorkbook(const std::string& path, WorkbookRowListener& listener) {
  StreamXlsxWorkbook(path, XlsxReadOptions{}, listener);
}

void StreamXlsxWorkbook(const std::string& path, const XlsxReadOptions& options, WorkbookRowListener& listener) {
  WithWorkbookErrors(path, options, [&](ZipPackageReader& package, uint64_t bytes) {
    StreamPackage(package, options, bytes, listener);
  });
}

}  // namespace zavotrel::spreadsheet
