#include "spreadsheet/xlsx/write/xlsx_writer.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/text/ascii_case.hpp"
#include "spreadsheet/text/utf8.hpp"
#include "spreadsheet/xlsx/write/atomic_file.hpp"
#include "spreadsheet/xlsx/write/content_types_part.hpp"
#include "spreadsheet/xlsx/write/document_properties_part.hpp"
#include "spreadsheet/xlsx/write/part_writer.hpp"
#include "spreadsheet/xlsx/write/relationships_part.hpp"
#include "spreadsheet/xlsx/write/save_meter.hpp"
#include "spreadsheet/xlsx/write/shared_strings_part.hpp"
#include "spreadsheet/xlsx/write/styles_part.hpp"
#include "spreadsheet/xlsx/write/workbook_part.hpp"
#include "spreadsheet/xlsx/write/worksheet_part.hpp"
#include "spreadsheet/xlsx/write/xlsx_write_settings.hpp"
#include "spreadsheet/xlsx/write/zip_writer.hpp"

namespace zavotrel::spreadsheet {

namespace {

constexpr std::size_t kMaxSheetNameChars = 31;

// ---- Checks before anything is written ------------------------------------------------------

bool HasTextCells(const WorkbookData& workbook) {
  for (const auto& sheet : workbook.sheets)
    for (uint32_t r = 1; r <= sheet->RowCount(); ++r)
      for (const Cell& cell : sheet->Row(r))
        if (cell.type == CellType::Text) return true;
  return false;
}

// Spreadsheet programs refuse (or "repair") a workbook whose sheet names break these rules.
void CheckSheetNames(const WorkbookData& workbook) {
  if (workbook.sheets.empty()) throw SpreadsheetError("a workbook needs at least one sheet");
  std::vector<std::string> folded;
  for (const auto& sheet : workbook.sheets) {
    const std::string& name = sheet->Name();
    bool valid = !name.empty() && name.front() != '\'' && name.back() != '\'';
    for (std::size_t i = 0; valid && i < name.size(); ++i) {
      const auto c = static_cast<unsigned char>(name[i]);
      if (c < 0x20 || std::strchr("[]:*?/\\", c) != nullptr) valid = false;
    }
    if (!valid || Utf16Length(name) > kMaxSheetNameChars)
      throw SpreadsheetError("\"" + name + "\" cannot be a sheet name: it must have 1 to 31 characters, none of [ ] : * ? / \\, "
                            "and must not begin or end with an apostrophe");
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), AsciiLower);
    if (std::find(folded.begin(), folded.end(), key) != folded.end())
      throw SpreadsheetError("two sheets are named \"" + name + "\"");
    folded.push_back(std::move(key));
  }
}

// ---- The package -----------------------------------------------------------------------------

// A workbook this large starts on its way to the disk as soon as it is complete.
constexpr uint64_t kEarlyWritebackBytes = 1 << 20;

// Writes the package into `fd`; returns its size.
uint64_t WritePackage(const WorkbookData& workbook, int fd, const XlsxWriteSettings& settings, SaveMeter& meter) {
  ZipWriter zip(fd, {.level = settings.deflateLevel, .forceZip64 = settings.forceZip64});
  PartWriter out(zip);

  const std::size_t sheetCount = workbook.sheets.size();
  const std::size_t active = workbook.activeSheet < sheetCount ? workbook.activeSheet : 0;
  const bool sharedStrings = HasTextCells(workbook);

  // Package and workbook parts first, as spreadsheet programs write them; styles and shared
  // strings last, because the sheets decide what goes into them.
  AssembleContentTypes(out, sheetCount, sharedStrings);
  AssemblePackageRelationships(out);
  AssembleAppProperties(out, workbook);
  AssembleCoreProperties(out);
  AssembleWorkbook(out, workbook, active);
  AssembleWorkbookRelationships(out, sheetCount, sharedStrings);

  SharedStrings strings;
  Styles styles;
  for (std::size_t i = 0; i < sheetCount; ++i) AssembleWorksheet(out, *workbook.sheets[i], i, i == active, workbook.look, strings, styles, meter);
  styles.Assemble(out);
  if (sharedStrings) strings.Assemble(out, meter);
  zip.Finish();
  return zip.End();
}

}  // namespace

void WriteXlsxWorkbook(const WorkbookData& workbook, const std::string& path, const XlsxWriteSettings& settings) {
  const auto failure = [&](const std::string& reason) {
    return SpreadsheetError("Cannot write \"" + path + "\": " + reason);
  };
  try {
    CheckSheetNames(workbook);
  } catch (const SpreadsheetError& e) {
    throw failure(e.what());
  }

  uint64_t totalRows = 0;
  for (const auto& sheet : workbook.sheets) totalRows += sheet->RowCount();
  SaveMeter meter(path, totalRows);
  // Before the file exists: a save abandoned here leaves nothing to clean up. Whatever the
  // observer throws later passes the handlers below, and the unfinished file goes with `file`.
  meter.Begin();
  AtomicFile file(path);
  uint64_t size = 0;
  try {
    size = WritePackage(workbook, file.Descriptor(), settings, meter);
  } catch (const std::bad_alloc&) {
    file.Discard();
    throw failure("there is not enough memory");
  } catch (const std::exception& e) {
    file.Discard();
    throw failure(e.what());
  }
  meter.Written();
  // The run flushes everything it wrote once, at its end; a large workbook starts on its way to
  // the disk now, so that little is left for that flush. Small pieces are left to it: thousands
  // of separate writes would cost more.
  if (size >= kEarlyWritebackBytes) file.StartWriteback();
  file.Commit();
  meter.Saved();
}

void WriteXlsxWorkbook(const WorkbookData& workbook, const std::string& path) {
  WriteXlsxWorkbook(workbook, path, XlsxWriteSettings{});
}

}  // namespace zavotrel::spreadsheet
