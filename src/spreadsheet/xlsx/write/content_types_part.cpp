/*
 * Writes the package's list of content types: defaults for .rels and .xml, fixed overrides for the
 * two document property parts, then one override per spreadsheet part under xl/. Shared strings
 * are listed only when the workbook has them, and sheets are named by SheetPartName so they match
 * the parts written under those names.
 */
#include "spreadsheet/xlsx/write/content_types_part.hpp"

namespace zavotrel::spreadsheet {

namespace {
constexpr std::string_view kSpreadsheetContent = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
}  // namespace

void AssembleContentTypes(PartWriter& out, std::size_t sheetCount, bool sharedStrings) {
  out.Begin("[Content_Types].xml");
  out.Append(kXmlDeclaration);
  out.Append(
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/docProps/app.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
      "<Override PartName=\"/docProps/core.xml\" "
      "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>");
  // Every xl/ part's type is the common spreadsheetml prefix plus a short suffix, such as
  // "styles+xml".
  const auto override = [&](std::string_view part, std::string_view type) {
    out.Append("<Override PartName=\"/xl/");
    out.Append(part);
    out.Append("\" ContentType=\"");
    out.Append(kSpreadsheetContent);
    out.Append(type);
    out.Append("\"/>");
  };
  override("workbook.xml", "sheet.main+xml");
  override("styles.xml", "styles+xml");
  if (sharedStrings) override("sharedStrings.xml", "sharedStrings+xml");
  for (std::size_t i = 0; i < sheetCount; ++i) override(SheetPartName(i), "worksheet+xml");
  out.Append("</Types>");
  out.End();
}

}  // namespace zavotrel::spreadsheet
