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

const Relationship* FindById(const std::vector<Relationship>& relationships, std::string_view id) {
  for (const auto& relationship : relationships)
    if (relationship.id == id) return &relationship;
  return nullptr;
}

// The workbook's part of a kind: through its relationship, else where writers usually put it.
std::string PartOfKind(ZipPackageReader& package, const std::vector<Relationship>& relationships,
                       std::string_view kind, const std::string& usualPlace) {
  for (const auto& relationship : relationships)
    if (!relationship.external && RelationshipIs(relationship, kind)) return relationship.target;
  return package.Contains(usualPlace) ? usualPlace : std::string();
}

WorkbookData ReadPackage(ZipPackageReader& package, const XlsxReadOptions& options, uint64_t packageBytes) {
  const std::string workbookPart = FindWorkbookPart(package);
  const std::vector<Relationship> relationships = ReadRelationships(package, workbookPart);
  const WorkbookStructure structure = ReadWorkbookStructure(package, workbookPart);

  std::unique_ptr<TextStore> sharedStrings;
  if (const std::string part = PartOfKind(package, relationships, "sharedStrings", "xl/sharedStrings.xml"); !part.empty())
    sharedStrings = ReadSharedStrings(package, part, options);
  if (!sharedStrings) sharedStrings = std::make_unique<TextStore>();
  CellStyleFormats styles;
  if (const std::string part = PartOfKind(package, relationships, "styles", "xl/styles.xml"); !part.empty())
    ReadCellStyleFormats(package, part, styles);

  WorkbookData book;
  uint64_t rowSlots = 0;
  CellBudget cells{options.cellBudgetFloor + kCellsPerPackageByte * packageBytes};
  const WorksheetContext context{*sharedStrings, styles, structure.date1904, options,
                                 options.ownWorkbook ? nullptr : &cells};
  for (std::size_t i = 0; i < structure.sheets.size(); ++i) {
    const WorkbookSheetEntry& entry = structure.sheets[i];
    const Relationship* relationship = FindById(relationships, entry.relationshipId);
    if (!relationship || relationship->external)
      throw PackageReadError("the sheet \"" + entry.name + "\" has no part in the package");
    // Chart sheets, dialog sheets and macro sheets hold no cells of ours.
    if (!RelationshipIs(*relationship, "worksheet")) continue;
    if (relationship->target.empty() || !package.Contains(relationship->target))
      throw PackageReadError("the part " + relationship->target + " of the sheet \"" + entry.name + "\" is missing");
    if (i == structure.activeTab) book.activeSheet = book.sheets.size();
    book.sheets.push_back(std::make_unique<SheetData>(entry.name));
    ReadWorksheet(package, relationship->target, context, *book.sheets.back());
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
  const std::string workbookPart = FindWorkbookPart(package);
  const std::vector<Relationship> relationships = ReadRelationships(package, workbookPart);
  const WorkbookStructure structure = ReadWorkbookStructure(package, workbookPart);

  std::unique_ptr<TextStore> sharedStrings;
  if (const std::string part = PartOfKind(package, relationships, "sharedStrings", "xl/sharedStrings.xml"); !part.empty())
    sharedStrings = ReadSharedStrings(package, part, options);
  if (!sharedStrings) sharedStrings = std::make_unique<TextStore>();
  CellStyleFormats styles;
  if (const std::string part = PartOfKind(package, relationships, "styles", "xl/styles.xml"); !part.empty())
    ReadCellStyleFormats(package, part, styles);

  // The worksheets first, checked as a whole read checks them, so that names are known before rows.
  std::vector<const WorkbookSheetEntry*> entries;
  std::vector<std::string> parts, names;
  for (const WorkbookSheetEntry& entry : structure.sheets) {
    const Relationship* relationship = FindById(relationships, entry.relationshipId);
    if (!relationship || relationship->external)
      throw PackageReadError("the sheet \"" + entry.name + "\" has no part in the package");
    if (!RelationshipIs(*relationship, "worksheet")) continue;
    if (relationship->target.empty() || !package.Contains(relationship->target))
      throw PackageReadError("the part " + relationship->target + " of the sheet \"" + entry.name + "\" is missing");
    parts.push_back(relationship->target);
    names.push_back(entry.name);
  }
  listener.OnSheets(names);
  CellBudget cells{options.cellBudgetFloor + kCellsPerPackageByte * packageBytes};
  const WorksheetContext context{*sharedStrings, styles, structure.date1904, options,
                                 options.ownWorkbook ? nullptr : &cells};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!listener.BeginSheet(i)) continue;
    StreamWorksheet(package, parts[i], context, names[i], listener);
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
    const uint64_t packageBytes = std::filesystem::file_size(path, sizeError);
    return read(package, sizeError ? 0 : packageBytes);
  } catch (const PackageReadError& error) {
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
