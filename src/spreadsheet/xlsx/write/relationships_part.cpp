/*
 * Writes the two relationship parts. The package's part points at the workbook and the two
 * property parts by fixed ids. The workbook's part numbers its sheets from rId1, then adds styles
 * and, when present, shared strings after them.
 */
#include "spreadsheet/xlsx/write/relationships_part.hpp"

namespace zavotrel::spreadsheet {

namespace {
constexpr std::string_view kRelationshipsOpen =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
constexpr std::string_view kOfficeRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
}  // namespace

void AssemblePackageRelationships(PartWriter& out) {
  out.Begin("_rels/.rels");
  out.Append(kXmlDeclaration);
  out.Append(kRelationshipsOpen);
  out.Append(
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "officeDocument\" Target=\"xl/workbook.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
      "core-properties\" Target=\"docProps/core.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "extended-properties\" Target=\"docProps/app.xml\"/></Relationships>");
  out.End();
}

void AssembleWorkbookRelationships(PartWriter& out, std::size_t sheetCount, bool sharedStrings) {
  out.Begin("xl/_rels/workbook.xml.rels");
  out.Append(kXmlDeclaration);
  out.Append(kRelationshipsOpen);
  // Each type is the officeDocument relationships namespace plus a short name, and each target is
  // relative to xl/.
  const auto relationship = [&](std::size_t id, std::string_view type, std::string_view target) {
    out.Append("<Relationship Id=\"rId");
    out.AppendNumber(id);
    out.Append("\" Type=\"");
    out.Append(kOfficeRelationships);
    out.Append(type);
    out.Append("\" Target=\"");
    out.Append(target);
    out.Append("\"/>");
  };
  // Sheets take rId1 to rIdN in order. For example, three sheets give rId1 to rId3, styles rId4
  // and shared strings rId5.
  for (std::size_t i = 0; i < sheetCount; ++i) relationship(i + 1, "worksheet", SheetPartName(i));
  // Styles always follow the last sheet, so their id depends on sheetCount; shared strings are
  // added only when the workbook has any.
  relationship(sheetCount + 1, "styles", "styles.xml");
  if (sharedStrings) relationship(sheetCount + 2, "sharedStrings", "sharedStrings.xml");
  out.Append("</Relationships>");
  out.End();
}

}  // namespace zavotrel::spreadsheet
