/*
 * Writes the two document property parts: app.xml with the program, the sheet count and the sheet
 * names, and core.xml with the time of writing.
 */
#include "spreadsheet/xlsx/write/document_properties_part.hpp"

#include <ctime>

namespace zavotrel::spreadsheet {

void AssembleAppProperties(PartWriter& out, const WorkbookData& workbook) {
  // The count is written twice, in the worksheets heading pair and as the size of the titles
  // vector. Both must equal the number of <vt:lpstr> names the loop below writes.
  const std::size_t count = workbook.sheets.size();
  out.Begin("docProps/app.xml");
  out.Append(kXmlDeclaration);
  out.Append(
      "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
      "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
      "<Application>Zavotrel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
      "<HeadingPairs><vt:vector size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr>"
      "</vt:variant><vt:variant><vt:i4>");
  out.AppendNumber(count);
  out.Append("</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"");
  out.AppendNumber(count);
  out.Append("\" baseType=\"lpstr\">");
  for (const auto& sheet : workbook.sheets) {
    out.Append("<vt:lpstr>");
    out.AppendAttribute(sheet->Name());  // names hold no line breaks, so attribute escaping fits
    out.Append("</vt:lpstr>");
  }
  out.Append(
      "</vt:vector></TitlesOfParts><LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
      "<HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>");
  out.End();
}

void AssembleCoreProperties(PartWriter& out) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  // The time is taken in UTC so that the stamp can end in Z.
  gmtime_r(&now, &utc);
  // The format makes 20 characters for a four-digit year, well inside the 32-byte buffer. strftime
  // returns the length written, which becomes the view's size.
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  // Created and modified use the same stamp, read once, so the two always agree.
  const std::string_view time(stamp, length);
  out.Begin("docProps/core.xml");
  out.Append(kXmlDeclaration);
  out.Append(
      "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
      "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
      "<dcterms:created xsi:type=\"dcterms:W3CDTF\">");
  out.Append(time);
  out.Append("</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">");
  out.Append(time);
  out.Append("</dcterms:modified></cp:coreProperties>");
  out.End();
}

}  // namespace zavotrel::spreadsheet
