/*
 * Reads the shared-string table into a TextStore, one entry per <si> item in document order. The
 * parser remembers the depth of the open item, and elements and text inside it go to a
 * StringItemCollector. At the item's closing tag the collected text is checked against the length
 * of a cell and, unless the workbook is the program's own, against the count and total-byte
 * limits, then added. ReadSharedStrings tries the fast scanner first and falls back to the full
 * parse when that returns false.
 */
#include "spreadsheet/xlsx/read/xlsx_shared_strings.hpp"

#include "spreadsheet/model/grid_limits.hpp"
#include "spreadsheet/xlsx/read/xlsx_read_limits.hpp"
#include "spreadsheet/xlsx/read/xlsx_string_item.hpp"
#include "spreadsheet/xlsx/read/xml_part_parser.hpp"

namespace zavotrel::spreadsheet {
namespace {

class SharedStringsParser : public XmlPartParser {
 public:
  SharedStringsParser(TextStore& table, bool sizeLimits) : table_(table), sizeLimits_(sizeLimits) {}

 protected:
  void OnStart(const char* name, const char**) override {
    const std::string_view local = LocalName(name);
    // itemDepth_ of 0 means no item is open; elements outside an item are ignored.
    if (itemDepth_ == 0) {
      if (local == "si") {
        itemDepth_ = Depth();
        item_.Begin();
      }
      return;
    }
    item_.Start(local);
  }

  void OnEnd(const char* name) override {
    if (itemDepth_ == 0) return;
    // A closing tag deeper than the item belongs to its content, such as a run.
    if (Depth() != itemDepth_) {
      item_.End(LocalName(name));
      return;
    }
    itemDepth_ = 0;
    std::string_view text;
    if (!item_.Finish(text))
      Fail("holds a text longer than the " + std::to_string(kMaxCellChars) + " characters a cell may hold");
    // The count is checked before adding, so Fail comes with the item after the limit.
    if (sizeLimits_ && table_.Size() >= kMaxSharedStrings)
      Fail("holds more than " + std::to_string(kMaxSharedStrings) + " shared strings");
    // Bytes are counted even without size limits, but they are compared with the limit only when
    // limits are on.
    bytes_ += text.size();
    if (sizeLimits_ && bytes_ > kMaxSharedStringBytes)
      Fail("holds more than " + std::to_string(kMaxSharedStringBytes >> 20) + " MiB of shared strings");
    table_.Add(text);
  }

  void OnText(const char* text, int length) override {
    if (itemDepth_ != 0) item_.Text(text, length);
  }

 private:
  TextStore& table_;
  bool sizeLimits_;
  StringItemCollector item_;
  int itemDepth_ = 0;
  uint64_t bytes_ = 0;
};

}  // namespace

std::unique_ptr<TextStore> ReadSharedStrings(ZipPackageReader& package, const std::string& part,
                                             const XlsxReadOptions& options) {
  if (options.fastScanner) {
    auto table = std::make_unique<TextStore>();
    SharedStringsParser parser(*table, !options.ownWorkbook);
    parser.LimitReads(options.readChunkBytes);
    parser.ScanAheadFrom(options.scanAheadFromBytes);
    if (parser.ParseFast(package, part)) return table;
  }
  // The fast attempt's table and parser are dropped, so the full parse starts from an empty table.
  auto table = std::make_unique<TextStore>();
  SharedStringsParser parser(*table, !options.ownWorkbook);
  parser.LimitReads(options.readChunkBytes);
  parser.Parse(package, part);
  return table;
}

}  // namespace zavotrel::spreadsheet
