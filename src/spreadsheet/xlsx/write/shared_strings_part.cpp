#include "spreadsheet/xlsx/write/shared_strings_part.hpp"

#include <cstring>

namespace zavotrel::spreadsheet {

namespace {
constexpr std::string_view kPreserveSpace = " xml:space=\"preserve\"";
}  // namespace

// The size bound allows for the escaped texts, 64 bytes of markup per string and 512 bytes for the
// rest.
void SharedStrings::Assemble(PartWriter& out, const SaveMeter& meter) const {
  out.Begin("xl/sharedStrings.xml", MaxEscapedSize(textBytes_) + order_.size() * 64 + 512);
  out.Append(kXmlDeclaration);
  out.Append("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"");
  out.AppendNumber(references_);
  out.Append("\" uniqueCount=\"");
  out.AppendNumber(order_.size());
  out.Append("\">");
  std::size_t done = 0;
  for (const StoredText& stored : order_) {
    // Progress is reported only every kEvery strings, and only when someone is watching.
    if (++done % SaveMeter::kEvery == 0 && meter.Watched()) meter.StringsDone(done, order_.size());
    const std::string_view text = stores_[stored.store].store->Get(stored.text);
    // The extra 16 bytes are "<si><t" (6), ">" (1) and "</t></si>" (9).
    char* p = out.Room(MaxEscapedSize(text.size()) + kPreserveSpace.size() + 16);
    p = Put(p, "<si><t");
    // Escape one byte further on, then open the tag with or without the space attribute.
    bool preserve = false;
    char* end = EscapeText(text, p + 1, preserve);
    if (preserve) {
      // The source and destination overlap, hence memmove. The text moves right by the attribute's
      // length, the attribute fills the gap after "<t", and the byte left over takes the '>'.
      std::memmove(p + kPreserveSpace.size() + 1, p + 1, static_cast<std::size_t>(end - (p + 1)));
      p = Put(p, kPreserveSpace);
      end += kPreserveSpace.size();
    }
    *p = '>';
    out.Commit(Put(end, "</t></si>"));
  }
  out.Append("</sst>");
  out.End();
}

}  // namespace zavotrel::spreadsheet
