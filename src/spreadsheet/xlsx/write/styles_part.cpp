/*
 * Writes styles.xml from used_, a list of (format, bold) pairs. Each pair becomes a cellXfs entry
 * after the default one, so the i-th pair is style i + 1. Its number format is a built-in id or a
 * custom id from 164, and a second font is written only when some pair is bold.
 */
#include "spreadsheet/xlsx/write/styles_part.hpp"

#include <string>
#include <utility>

#include "spreadsheet/format/number_format.hpp"

namespace zavotrel::spreadsheet {

void Styles::Assemble(PartWriter& out) const {
  // Codes with a fixed number are written by that number, the others from 164 on. The percent
  // codes are written out too: some readers show their fixed numbers in their own language's
  // form ("50 %"), where the code itself shows "50%" as the field said.
  const auto byFixedNumber = [](int id) { return id >= 0 && id != 9 && id != 10; };
  std::vector<int> numberFormatIds;
  std::vector<std::pair<int, std::string>> custom;
  bool anyBold = false;
  for (const auto& [format, bold] : used_) {
    anyBold = anyBold || bold;
    std::string code = FormatCode(format);
    int id = BuiltinFormatId(code);
    // A negative id, or 9 or 10, gets a custom id: 164 for the first, 165 for the next, and so on.
    // Each such entry gets its own id even when two share a code.
    if (!byFixedNumber(id)) {
      id = 164 + static_cast<int>(custom.size());
      custom.emplace_back(id, std::move(code));
    }
    numberFormatIds.push_back(id);
  }

  out.Begin("xl/styles.xml");
  out.Append(kXmlDeclaration);
  out.Append("<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
  if (!custom.empty()) {
    out.Append("<numFmts count=\"");
    out.AppendNumber(custom.size());
    out.Append("\">");
    for (const auto& [id, code] : custom) {
      out.Append("<numFmt numFmtId=\"");
      out.AppendNumber(static_cast<uint64_t>(id));
      out.Append("\" formatCode=\"");
      out.AppendAttribute(code);
      out.Append("\"/>");
    }
    out.Append("</numFmts>");
  }
  out.Append(
      "<fonts count=\"");
  // Font 1 exists only when some style is bold, and only those styles refer to it through
  // fontId="1".
  out.Append(anyBold ? "2" : "1");
  out.Append("\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>");
  if (anyBold) out.Append("<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>");
  out.Append(
      "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
      "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
      "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
      "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
      "<cellXfs count=\"");
  // The count includes the default style at index 0, which every cell without a style uses.
  out.AppendNumber(used_.size() + 1);
  out.Append("\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>");
  for (std::size_t i = 0; i < used_.size(); ++i) {
    out.Append("<xf numFmtId=\"");
    out.AppendNumber(static_cast<uint64_t>(numberFormatIds[i]));
    out.Append(used_[i].bold ? "\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\"" : "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"");
    // A format id of 0 is General, so it needs no applyNumberFormat flag.
    if (numberFormatIds[i] != 0) out.Append(" applyNumberFormat=\"1\"");
    out.Append(used_[i].bold ? " applyFont=\"1\"/>" : "/>");
  }
  out.Append(
      "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
      "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
      "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>");
  out.End();
}

}  // namespace zavotrel::spreadsheet
