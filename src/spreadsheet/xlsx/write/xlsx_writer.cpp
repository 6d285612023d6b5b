#include "spreadsheet/xlsx/write/xlsx_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "spreadsheet/format/number_format.hpp"
#include "spreadsheet/model/grid_limits.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/text/ascii_case.hpp"
#include "spreadsheet/text/utf8.hpp"
#include "spreadsheet/xlsx/write/atomic_file.hpp"
#include "spreadsheet/xlsx/write/save_progress.hpp"
#include "spreadsheet/xlsx/write/xlsx_write_settings.hpp"
#include "spreadsheet/xlsx/write/xml_escape.hpp"
#include "spreadsheet/xlsx/write/zip_writer.hpp"

namespace zavotrel::spreadsheet {
namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kSheetNamespaces =
    " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
constexpr std::string_view kRelationshipsOpen =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
constexpr std::string_view kOfficeRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr std::string_view kSpreadsheetContent = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

// Big enough that the deflater gets long runs, small enough to stay in cache.
constexpr std::size_t kPartBufferSize = 512 * 1024;
// The most bytes one cell or one row tag takes, <c r="XFD1048576" s="65535" t="s"><v>…</v></c>.
constexpr std::size_t kMaxCellBytes = 96;
constexpr std::string_view kPreserveSpace = " xml:space=\"preserve\"";
constexpr std::size_t kMaxSheetNameChars = 31;

// ---- Output -------------------------------------------------------------------------------

// Gathers a part's XML in a reused buffer and passes it to the ZIP writer whenever it fills,
// so that no part is ever held whole. A part that fits the buffer goes to the ZIP writer whole,
// which lets it reuse the deflated form of a part the previous workbook wrote the same.
class PartWriter {
 public:
  explicit PartWriter(ZipWriter& zip)
      : zip_(zip), buffer_(new char[kPartBufferSize]), size_(kPartBufferSize), cursor_(buffer_.get()) {}

  void Begin(std::string_view name, uint64_t sizeBound = 0) {
    name_.assign(name);
    sizeBound_ = sizeBound;
    begun_ = false;
    cursor_ = buffer_.get();
  }
  void End() {
    if (!begun_) {
      zip_.AddEntry(name_, std::string_view(buffer_.get(), static_cast<std::size_t>(cursor_ - buffer_.get())));
      cursor_ = buffer_.get();
      return;
    }
    Flush();
    zip_.EndEntry();
  }

  // Where to write at least `bytes` bytes; pass the end of what was written to Commit.
  char* Room(std::size_t bytes) {
    if (static_cast<std::size_t>(Limit() - cursor_) < bytes) {
      Flush();
      if (size_ < bytes) {
        buffer_.reset(new char[bytes]);
        size_ = bytes;
        cursor_ = buffer_.get();
      }
    }
    return cursor_;
  }
  char* Limit() const { return buffer_.get() + size_; }
  void Commit(char* end) { cursor_ = end; }

  void Append(std::string_view bytes) {
    char* p = Room(bytes.size());
    std::memcpy(p, bytes.data(), bytes.size());
    Commit(p + bytes.size());
  }
  void AppendAttribute(std::string_view text) {
    char* p = Room(MaxEscapedSize(text.size()));
    Commit(EscapeAttribute(text, p));
  }
  void AppendNumber(uint64_t value) {
    char* p = Room(24);
    Commit(std::to_chars(p, p + 24, value).ptr);
  }

 private:
  void Flush() {
    if (!begun_) {
      zip_.BeginEntry(name_, sizeBound_);
      begun_ = true;
    }
    zip_.Write(buffer_.get(), static_cast<std::size_t>(cursor_ - buffer_.get()));
    cursor_ = buffer_.get();
  }

  ZipWriter& zip_;
  std::string name_;
  uint64_t sizeBound_ = 0;
  bool begun_ = false;
  std::unique_ptr<char[]> buffer_;  // not zero-filled, see ZipWriter
  std::size_t size_;
  char* cursor_;
};

char* Put(char* p, std::string_view bytes) {
  std::memcpy(p, bytes.data(), bytes.size());
  return p + bytes.size();
}

// Column letters for every column, looked up rather than computed for each cell.
struct ColumnName {
  char letters[3];
  uint8_t length;
};

const ColumnName* ColumnNames() {
  static const std::vector<ColumnName> names = [] {
    std::vector<ColumnName> table(kMaxColumns + 1);
    for (uint32_t column = 1; column <= kMaxColumns; ++column) {
      char reversed[3];
      uint8_t length = 0;
      for (uint32_t n = column; n > 0; n = (n - 1) / 26) reversed[length++] = static_cast<char>('A' + (n - 1) % 26);
      ColumnName& name = table[column];
      name.length = length;
      for (uint8_t i = 0; i < length; ++i) name.letters[i] = reversed[length - 1 - i];
    }
    return table;
  }();
  return names.data();
}

std::string CellName(uint32_t row, uint32_t column) {
  std::string name;
  if (column >= 1 && column <= kMaxColumns) {
    const ColumnName& c = ColumnNames()[column];
    name.assign(c.letters, c.length);
  } else {
    name = "column " + std::to_string(column) + ", row ";
  }
  return name + std::to_string(row);
}

// Integers as integers, everything else in the shortest form that reads back to the same double.
char* PutNumber(char* p, double value) {
  if (value >= -1e15 && value <= 1e15) {
    const auto whole = static_cast<int64_t>(value);
    if (static_cast<double>(whole) == value) return std::to_chars(p, p + 24, whole).ptr;
  }
  return std::to_chars(p, p + 32, value).ptr;
}

// ---- Progress ----------------------------------------------------------------------------

// Tells the thread's observer how far a save has come: the sheets' rows make the first 90 %, the
// shared strings the rest. Only every few thousand rows, so that small saves cost nothing.
class SaveMeter {
 public:
  static constexpr uint32_t kEvery = 4096;
  static constexpr double kSheetsShare = 0.9;

  SaveMeter(const std::string& path, uint64_t totalRows)
      : observer_(CurrentSaveProgressObserver()), path_(path), totalRows_(totalRows) {}

  void Begin() const {
    if (observer_) observer_->Saving(path_, 0.0);
  }
  void RowsDone(uint64_t rows) const {
    if (observer_ && totalRows_ > 0) observer_->Saving(path_, kSheetsShare * static_cast<double>(rows) / totalRows_);
  }
  void StringsDone(std::size_t done, std::size_t total) const {
    if (observer_ && total > 0) observer_->Saving(path_, kSheetsShare + (1 - kSheetsShare) * static_cast<double>(done) / total);
  }
  void Written() const {
    if (observer_) observer_->Saving(path_, 1.0);
  }
  void Saved() const {
    if (observer_) observer_->Saved(path_);
  }
  bool Watched() const { return observer_ != nullptr; }

  uint64_t rowsBefore = 0;  // rows of the sheets already written

 private:
  SaveProgressObserver* observer_;
  const std::string& path_;
  uint64_t totalRows_;
};

// ---- Workbook-wide tables -----------------------------------------------------------------

// Texts become shared strings, one per distinct (store, text index); stores intern their texts,
// so this deduplicates without hashing any text.
class SharedStrings {
 public:
  SharedStrings() = default;
  SharedStrings(const SharedStrings&) = delete;
  SharedStrings& operator=(const SharedStrings&) = delete;
  // The slot tables go back to the pool with only the slots this workbook used cleared, so a
  // small workbook whose cells share a large store (a piece cut from a big sheet) costs what it
  // uses, not the size of the store.
  ~SharedStrings() {
    for (const StoredText& used : order_) stores_[used.store].slots[used.text] = 0;
    for (StoreSlots& slots : stores_)
      if (slots.slots.capacity() <= kPooledSlotsLimit) SlotPool().push_back(std::move(slots.slots));
  }

  // The store's slots, one per text: its shared string index + 1, or 0 before first use.
  // Made on first use; `storeNumber` names the store for Add.
  std::vector<uint32_t>& SlotsFor(const TextStore* store, uint32_t& storeNumber) {
    for (storeNumber = 0; storeNumber < stores_.size(); ++storeNumber)
      if (stores_[storeNumber].store == store) return stores_[storeNumber].slots;
    std::vector<uint32_t> slots;
    if (!SlotPool().empty()) {
      slots = std::move(SlotPool().back());
      SlotPool().pop_back();
    }
    slots.resize(store ? store->Size() : 0, 0);  // all zero: pooled tables come back cleared
    stores_.push_back({store, std::move(slots)});
    return stores_.back().slots;
  }

  uint32_t Add(uint32_t storeNumber, uint32_t text, uint32_t row, uint32_t column) {
    const std::string_view value = stores_[storeNumber].store->Get(text);
    if (value.size() > kMaxCellChars && Utf16Length(value) > kMaxCellChars)
      throw SpreadsheetError("cell " + CellName(row, column) + " holds a text longer than 32,767 characters");
    order_.push_back({storeNumber, text});
    textBytes_ += value.size();
    return static_cast<uint32_t>(order_.size());
  }

  void CountReference() { ++references_; }

  void Write(PartWriter& out, const SaveMeter& meter) const {
    out.Begin("xl/sharedStrings.xml", MaxEscapedSize(textBytes_) + order_.size() * 64 + 512);
    out.Append(kXmlDeclaration);
    out.Append("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"");
    out.AppendNumber(references_);
    out.Append("\" uniqueCount=\"");
    out.AppendNumber(order_.size());
    out.Append("\">");
    std::size_t done = 0;
    for (const StoredText& stored : order_) {
      if (++done % SaveMeter::kEvery == 0 && meter.Watched()) meter.StringsDone(done, order_.size());
      const std::string_view text = stores_[stored.store].store->Get(stored.text);
      char* p = out.Room(MaxEscapedSize(text.size()) + kPreserveSpace.size() + 16);
      p = Put(p, "<si><t");
      // Escape one byte further on, then open the tag with or without the space attribute.
      bool preserve = false;
      char* end = EscapeText(text, p + 1, preserve);
      if (preserve) {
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

 private:
  struct StoreSlots {
    const TextStore* store;
    std::vector<uint32_t> slots;
  };
  // Larger tables are freed: a huge workbook's table is not worth keeping after its save.
  static constexpr std::size_t kPooledSlotsLimit = std::size_t{1} << 22;
  // Cleared slot tables of earlier workbooks, per thread.
  static std::vector<std::vector<uint32_t>>& SlotPool() {
    thread_local std::vector<std::vector<uint32_t>> pool;
    return pool;
  }
  struct StoredText {
    uint32_t store;  // index in stores_
    uint32_t text;
  };
  std::deque<StoreSlots> stores_;  // a deque keeps earlier slot tables in place
  std::vector<StoredText> order_;  // shared strings in order of first use
  uint64_t references_ = 0;
  uint64_t textBytes_ = 0;
};

// One cell format (xf) per number format in use, numbered in order of first use after the default.
class Styles {
 public:
  uint32_t XfFor(FormatId format) {
    if (format == kGeneralFormat) return 0;
    if (format >= xfOf_.size()) xfOf_.resize(format + std::size_t{1}, 0);
    uint32_t& xf = xfOf_[format];
    if (xf == 0) {
      used_.push_back(format);
      xf = static_cast<uint32_t>(used_.size());
    }
    return xf;
  }

  void Write(PartWriter& out) const {
    // Codes with a fixed number are written by that number; the others get numbers from 164 on.
    std::vector<int> numberFormatIds;
    std::vector<std::pair<int, std::string>> custom;
    for (FormatId format : used_) {
      std::string code = FormatCode(format);
      int id = BuiltinFormatId(code);
      if (id < 0) {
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
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"");
    out.AppendNumber(used_.size() + 1);
    out.Append("\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>");
    for (int id : numberFormatIds) {
      out.Append("<xf numFmtId=\"");
      out.AppendNumber(static_cast<uint64_t>(id));
      out.Append("\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>");
    }
    out.Append(
        "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
        "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>");
    out.End();
  }

 private:
  std::vector<uint32_t> xfOf_;  // by format id; 0 = not used yet
  std::vector<FormatId> used_;
};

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

// ---- Parts ----------------------------------------------------------------------------------

std::string SheetPartName(std::size_t index) { return "worksheets/sheet" + std::to_string(index + 1) + ".xml"; }

void WriteContentTypes(PartWriter& out, std::size_t sheetCount, bool sharedStrings) {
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

void WritePackageRelationships(PartWriter& out) {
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

void WriteAppProperties(PartWriter& out, const WorkbookData& workbook) {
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

void WriteCoreProperties(PartWriter& out) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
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

void WriteWorkbookPart(PartWriter& out, const WorkbookData& workbook, std::size_t activeSheet) {
  out.Begin("xl/workbook.xml");
  out.Append(kXmlDeclaration);
  out.Append("<workbook");
  out.Append(kSheetNamespaces);
  out.Append("><workbookPr/><bookViews><workbookView xWindow=\"240\" yWindow=\"15\" windowWidth=\"16095\" windowHeight=\"9660\"");
  if (activeSheet > 0) {
    out.Append(" activeTab=\"");
    out.AppendNumber(activeSheet);
    out.Append("\"");
  }
  out.Append("/></bookViews><sheets>");
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
    out.Append("<sheet name=\"");
    out.AppendAttribute(workbook.sheets[i]->Name());
    out.Append("\" sheetId=\"");
    out.AppendNumber(i + 1);
    out.Append("\" r:id=\"rId");
    out.AppendNumber(i + 1);
    out.Append("\"/>");
  }
  out.Append("</sheets></workbook>");
  out.End();
}

void WriteWorkbookRelationships(PartWriter& out, std::size_t sheetCount, bool sharedStrings) {
  out.Begin("xl/_rels/workbook.xml.rels");
  out.Append(kXmlDeclaration);
  out.Append(kRelationshipsOpen);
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
  for (std::size_t i = 0; i < sheetCount; ++i) relationship(i + 1, "worksheet", SheetPartName(i));
  relationship(sheetCount + 1, "styles", "styles.xml");
  if (sharedStrings) relationship(sheetCount + 2, "sharedStrings", "sharedStrings.xml");
  out.Append("</Relationships>");
  out.End();
}

void WriteSheet(PartWriter& out, const SheetData& sheet, std::size_t index, bool selected, SharedStrings& strings,
                Styles& styles, SaveMeter& meter) {
  const CellBounds bounds = sheet.UsedBounds();
  const std::size_t cellCount = sheet.CellCount();
  out.Begin("xl/" + SheetPartName(index), 1024 + uint64_t{sheet.RowCount()} * 32 + uint64_t{cellCount} * kMaxCellBytes);
  out.Append(kXmlDeclaration);
  out.Append("<worksheet");
  out.Append(kSheetNamespaces);
  out.Append("><dimension ref=\"");
  out.Append(CellName(bounds.firstRow, bounds.firstColumn));
  if (bounds.lastRow != bounds.firstRow || bounds.lastColumn != bounds.firstColumn) {
    out.Append(":");
    out.Append(CellName(bounds.lastRow, bounds.lastColumn));
  }
  out.Append(selected ? "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
                      : "\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>");
  out.Append(cellCount == 0 ? "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData/>"
                            : "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>");

  const ColumnName* columnNames = ColumnNames();
  const TextStore* store = sheet.SharedTexts().get();
  uint32_t storeNumber = 0;
  std::vector<uint32_t>& slots = strings.SlotsFor(store, storeNumber);
  FormatId lastFormat = kGeneralFormat;
  uint32_t lastXf = 0;

  char* p = out.Room(kMaxCellBytes);
  char* limit = out.Limit();
  for (uint32_t r = 1; r <= sheet.RowCount() && cellCount > 0; ++r) {
    const auto cells = sheet.Row(r);
    if (cells.empty()) continue;
    if (r > kMaxRows) throw SpreadsheetError("sheet \"" + sheet.Name() + "\" has cells below the last row " + std::to_string(kMaxRows));
    if (r % SaveMeter::kEvery == 0 && meter.Watched()) meter.RowsDone(meter.rowsBefore + r);
    char row[16];
    const auto rowLength = static_cast<std::size_t>(std::to_chars(row, row + sizeof row, r).ptr - row);

    if (static_cast<std::size_t>(limit - p) < kMaxCellBytes) {
      out.Commit(p);
      p = out.Room(kMaxCellBytes);
      limit = out.Limit();
    }
    p = Put(p, "<row r=\"");
    p = Put(p, {row, rowLength});
    p = Put(p, "\">");

    uint32_t previousColumn = 0;
    for (const Cell& cell : cells) {
      if (static_cast<std::size_t>(limit - p) < kMaxCellBytes) {
        out.Commit(p);
        p = out.Room(kMaxCellBytes);
        limit = out.Limit();
      }
      if (cell.column <= previousColumn || cell.column > kMaxColumns)
        throw SpreadsheetError("sheet \"" + sheet.Name() + "\" has a misplaced cell at " + CellName(r, cell.column));
      previousColumn = cell.column;

      const ColumnName& name = columnNames[cell.column];
      p = Put(p, "<c r=\"");
      std::memcpy(p, name.letters, sizeof name.letters);
      p += name.length;
      std::memcpy(p, row, rowLength);
      p += rowLength;
      *p++ = '"';
      if (cell.format != kGeneralFormat) {
        if (cell.format != lastFormat) {
          lastFormat = cell.format;
          lastXf = styles.XfFor(cell.format);
        }
        p = Put(p, " s=\"");
        p = std::to_chars(p, p + 8, lastXf).ptr;
        *p++ = '"';
      }
      switch (cell.type) {
        case CellType::Number:
          if (std::isfinite(cell.number)) {
            p = Put(p, "><v>");
            p = PutNumber(p, cell.number);
          } else {
            // No number can say this; show it the way a failed calculation shows.
            p = Put(p, " t=\"e\"><v>#NUM!");
          }
          break;
        case CellType::Boolean:
          p = Put(p, cell.number != 0 ? " t=\"b\"><v>1" : " t=\"b\"><v>0");
          break;
        case CellType::Text: {
          if (cell.text >= slots.size())
            throw SpreadsheetError("sheet \"" + sheet.Name() + "\" refers to a missing text at " + CellName(r, cell.column));
          uint32_t& slot = slots[cell.text];
          if (slot == 0) slot = strings.Add(storeNumber, cell.text, r, cell.column);
          strings.CountReference();
          p = Put(p, " t=\"s\"><v>");
          p = std::to_chars(p, p + 12, slot - 1).ptr;
          break;
        }
        default:
          throw SpreadsheetError("sheet \"" + sheet.Name() + "\" has a cell of unknown type at " + CellName(r, cell.column));
      }
      p = Put(p, "</v></c>");
    }
    p = Put(p, "</row>");
  }
  out.Commit(p);
  meter.rowsBefore += sheet.RowCount();

  out.Append(cellCount == 0 ? "" : "</sheetData>");
  out.Append(
      "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
      "</worksheet>");
  out.End();
}

void WritePackage(const WorkbookData& workbook, int fd, const XlsxWriteSettings& settings, SaveMeter& meter) {
  ZipWriter zip(fd, {.level = settings.deflateLevel, .forceZip64 = settings.forceZip64});
  PartWriter out(zip);

  const std::size_t sheetCount = workbook.sheets.size();
  const std::size_t active = workbook.activeSheet < sheetCount ? workbook.activeSheet : 0;
  const bool sharedStrings = HasTextCells(workbook);

  // Package and workbook parts first, as spreadsheet programs write them; styles and shared
  // strings last, because the sheets decide what goes into them.
  WriteContentTypes(out, sheetCount, sharedStrings);
  WritePackageRelationships(out);
  WriteAppProperties(out, workbook);
  WriteCoreProperties(out);
  WriteWorkbookPart(out, workbook, active);
  WriteWorkbookRelationships(out, sheetCount, sharedStrings);

  SharedStrings strings;
  Styles styles;
  for (std::size_t i = 0; i < sheetCount; ++i) WriteSheet(out, *workbook.sheets[i], i, i == active, strings, styles, meter);
  styles.Write(out);
  if (sharedStrings) strings.Write(out, meter);
  zip.Finish();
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
  try {
    WritePackage(workbook, file.Descriptor(), settings, meter);
  } catch (const std::bad_alloc&) {
    file.Discard();
    throw failure("there is not enough memory");
  } catch (const std::exception& e) {
    file.Discard();
    throw failure(e.what());
  }
  meter.Written();
  file.Commit();
  meter.Saved();
}

void WriteXlsxWorkbook(const WorkbookData& workbook, const std::string& path) {
  WriteXlsxWorkbook(workbook, path, XlsxWriteSettings{});
}

}  // namespace zavotrel::spreadsheet
