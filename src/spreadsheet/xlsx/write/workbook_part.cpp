/*
 * Builds xl/workbook.xml in one pass: the window settings, one sheet element per sheet, and, when
 * the look asks for a header row, a hidden filter name for each sheet that has cells. The filter
 * range comes from HeaderFilterArea, the same call the worksheet uses for its autoFilter, so the
 * two always agree.
 */
#include "spreadsheet/xlsx/write/workbook_part.hpp"

#include <string>

#include "spreadsheet/xlsx/write/worksheet_part.hpp"

namespace zavotrel::spreadsheet {

void AssembleWorkbook(PartWriter& out, const WorkbookData& workbook, std::size_t activeSheet) {
  out.Begin("xl/workbook.xml");
  out.Append(kXmlDeclaration);
  out.Append("<workbook");
  out.Append(kSheetNamespaces);
  out.Append("><workbookPr/><bookViews><workbookView xWindow=\"240\" yWindow=\"15\" windowWidth=\"16095\" windowHeight=\"9660\"");
  // activeTab is written only for a later sheet; leaving it out selects the first.
  if (activeSheet > 0) {
    out.Append(" activeTab=\"");
    out.AppendNumber(activeSheet);
    out.Append("\"");
  }
  out.Append("/></bookViews><sheets>");
  // sheetId and r:id count from 1 in sheet order, while localSheetId below counts from 0.
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
    out.Append("<sheet name=\"");
    out.AppendAttribute(workbook.sheets[i]->Name());
    out.Append("\" sheetId=\"");
    out.AppendNumber(i + 1);
    out.Append("\" r:id=\"rId");
    out.AppendNumber(i + 1);
    out.Append("\"/>");
  }
  out.Append("</sheets>");
  // Spreadsheet programs keep each autofilter's range under this hidden name of its sheet.
  bool anyFilter = false;
  for (std::size_t i = 0; i < workbook.sheets.size() && workbook.look.headerRow; ++i) {
    const SheetData& sheet = *workbook.sheets[i];
    // This is the same condition as the worksheet's autofilter, so a sheet without cells gets no
    // name.
    if (sheet.CellCount() == 0) continue;
    // definedNames opens before the first name, and it is closed at the end only if a name was
    // written.
    out.Append(anyFilter ? "" : "<definedNames>");
    anyFilter = true;
    out.Append("<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"");
    out.AppendNumber(i);
    out.Append("\" hidden=\"1\">");
    std::string quoted = "'";
    // The sheet name is quoted and each apostrophe doubled: Tom's becomes 'Tom''s'.
    for (char c : sheet.Name()) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    const CellBounds area = HeaderFilterArea(sheet);
    const std::string from = CellName(area.firstRow, area.firstColumn), to = CellName(area.lastRow, area.lastColumn);
    // Puts $ before the letters and before the digits, so B12 becomes $B$12 and a full value reads
    // like 'Data'!$A$1:$C$10.
    const auto absolute = [](const std::string& cell) {
      const std::size_t digits = cell.find_first_of("0123456789");
      return "$" + cell.substr(0, digits) + "$" + cell.substr(digits);
    };
    out.AppendAttribute(quoted + "'!" + absolute(from) + ":" + absolute(to));
    out.Append("</definedName>");
  }
  out.Append(anyFilter ? "</definedNames></workbook>" : "</workbook>");
  out.End();
}

}  // namespace zavotrel::spreadsheet
