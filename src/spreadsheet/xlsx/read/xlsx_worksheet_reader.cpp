/*
 * Reads a worksheet part's sheetData into cells. Rows are gathered one at a time, and each cell's
 * type, style and stored value become a number, text, truth value or formula cell. Cell styles
 * come from the context, and shared strings are re-interned into the sheet's own text store.
 * ReadWorksheet fills a SheetData, while StreamWorksheet hands each row on to a listener. Both
 * first try the fast scanner and, if it gives up, reset the cell budget and read the part again
 * with the general parser.
 */
#include "spreadsheet/xlsx/read/xlsx_worksheet_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "spreadsheet/format/number_format.hpp"
#include "spreadsheet/model/formula_cell.hpp"
#include "spreadsheet/model/grid_limits.hpp"
#include "spreadsheet/text/ooxml_text.hpp"
#include "spreadsheet/text/utf8.hpp"
#include "spreadsheet/xlsx/read/plain_decimal.hpp"
#include "spreadsheet/xlsx/read/short_cell_reference.hpp"
#include "spreadsheet/xlsx/read/xlsx_cell_values.hpp"
#include "spreadsheet/xlsx/read/xlsx_string_item.hpp"
#include "spreadsheet/xlsx/read/xml_fast_scanner.hpp"
#include "spreadsheet/xlsx/read/xml_part_parser.hpp"

namespace zavotrel::spreadsheet {
namespace {

// Serial of 1904-01-01 in the 1900 system.
constexpr double k1904Shift = 1462;
// Marks both a cell with no shared-formula group and a shared string not yet copied into the
// sheet's text store.
constexpr uint32_t kUnmapped = std::numeric_limits<uint32_t>::max();
// A cached formula text escaped in full is the longest value a cell can hold.
constexpr std::size_t kMaxValueBytes = std::size_t{7} * kMaxCellChars;

// A cell without a t attribute is a Number.
enum class ValueKind { Number, SharedString, InlineString, FormulaString, Boolean, Error, Date };

// Compares with a short literal, its terminating NUL included; inlined, unlike strcmp.
template <std::size_t N>
bool NameIs(const char* name, const char (&literal)[N]) {
  // Comparing N bytes, the NUL included, rejects longer names such as "col" against "c". A shorter
  // name hits its NUL first, so reading stops within it.
  for (std::size_t i = 0; i < N; ++i)
    if (name[i] != literal[i]) return false;
  return true;
}

std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  if (text.size() <= kShown) return "\"" + std::string(text) + "\"";
  // Cutting backs up over UTF-8 continuation bytes. If byte 40 continues a character begun at byte
  // 39, the cut moves to 39, so no character is split.
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
  return "\"" + std::string(text.substr(0, cut)) + "…\"";
}

std::string ColumnName(uint32_t column) {
  std::string name;
  // Bijective base 26. For 28, (27 % 26) gives 'B', then 27 / 26 = 1 gives 'A', so the name is
  // "AB". Column 0 gives an empty name.
  for (; column > 0; column = (column - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
  return name;
}

class WorksheetParser : public XmlPartParser {
 public:
  // emitted_ starts at skipThrough, so rows handed on by an earlier pass count as already emitted.
  WorksheetParser(const WorksheetContext& context, SheetData& sheet, RowListener* listener = nullptr,
                  uint32_t skipThrough = 0)
      : context_(context), sheet_(sheet), texts_(&sheet.Texts()), listener_(listener), emitted_(skipThrough) {}

  // The last row handed to the listener.
  uint32_t Emitted() const { return emitted_; }

  void Finish() {
    // Cells whose reference names another row can only be placed once the whole part is read. A
    // listener has already received rows in order, so they cannot be placed for it.
    if (listener_ && !strays_.empty()) throw RowsOutOfOrder();
    for (const auto& [row, cell] : strays_) sheet_.Put(row, cell);
  }

 protected:
  void OnStart(const char* name, const char** attributes) override {
    // At the root element, the prefix is recorded with its colon (for example "x:" gives length
    // 2). A prefix longer than the buffer sets npos, which makes Unprefixed reject every later
    // element name.
    if (Depth() == 1) {
      // Worksheets use one prefix (usually none) for the spreadsheet namespace throughout.
      const char* colon = std::strchr(name, ':');
      prefixLength_ = colon ? static_cast<std::size_t>(colon - name + 1) : 0;
      std::memcpy(prefix_, name, std::min(prefixLength_, sizeof prefix_));
      if (prefixLength_ > sizeof prefix_) prefixLength_ = std::string::npos;
      return;
    }
    const char* local = Unprefixed(name);
    if (!local) return;
    // Nothing outside sheetData is read.
    if (!inSheetData_) {
      if (NameIs(local, "sheetData")) inSheetData_ = true;
      return;
    }
    // Inside an <is>, every element goes to the collector so that <t>, <r> and <rPh> are sorted
    // there.
    if (inInline_) {
      inline_.Start(local);
      return;
    }
    if (inCell_) {
      if (NameIs(local, "v")) {
        inValue_ = true;
      } else if (NameIs(local, "f")) {
        StartFormula(attributes);
      } else if (NameIs(local, "is")) {
        inInline_ = true;
        // The depth of <is> is kept so that its own end tag is told apart from the ends of the
        // runs inside it.
        inlineDepth_ = Depth();
        inline_.Begin();
      }
      return;
    }
    if (NameIs(local, "c")) {
      StartCell(attributes);
    } else if (NameIs(local, "row")) {
      StartRow(attributes);
    }
  }

  void OnEnd(const char* name) override {
    if (!inSheetData_) return;
    const char* local = Unprefixed(name);
    if (!local) return;
    if (inInline_) {
      if (Depth() == inlineDepth_) {
        inInline_ = false;
        hasInline_ = true;
      } else {
        inline_.End(local);
      }
      return;
    }
    if (inCell_) {
      // hasValue_ is set even for an empty <v/>. Number, shared-string and truth-value cells then
      // check for empty text themselves.
      if (inValue_ && NameIs(local, "v")) {
        inValue_ = false;
        hasValue_ = true;
      } else if (inFormula_ && NameIs(local, "f")) {
        inFormula_ = false;
      } else if (NameIs(local, "c")) {
        // The value gathered by OnText is handed on. OnSimple passes its own view instead.
        FinishCell(value_);
      }
      return;
    }
    if (NameIs(local, "row")) {
      FlushRow();
    } else if (NameIs(local, "sheetData")) {
      inSheetData_ = false;
    }
  }

  // A cell of the usual shape, `<c r="B2" s="1" t="s"><v>12</v></c>` or `<c r="B2"/>`, at once;
  // the same steps as its events would take, less the work per tag.
  bool OnSimple(const SimpleXmlElement& element) override {
    // Names are compared without a prefix, so any prefix sends the cell back to the event path. A
    // child other than <v> (an <f> or <is>) does too. Returning false lets the scanner deliver
    // ordinary events.
    if (!inSheetData_ || inCell_ || inInline_ || prefixLength_ != 0 || !NameIs(element.name, "c")) return false;
    if (element.hasChild && !NameIs(element.child, "v")) return false;
    StartCell(element.attributes);
    const std::string_view value(element.text, static_cast<std::size_t>(element.textLength));
    if (element.hasChild) {
      // This applies the same bound as OnText, so both paths reject the same values.
      CheckValueLength(value.size());
      hasValue_ = true;
    }
    FinishCell(value);
    return true;
  }

  void OnText(const char* text, int length) override {
    if (inValue_) {
      // The check comes before the append, so value_ never grows past kMaxValueBytes.
      CheckValueLength(value_.size() + static_cast<std::size_t>(length));
      value_.append(text, static_cast<std::size_t>(length));
    } else if (inFormula_) {
      if (formula_.size() + static_cast<std::size_t>(length) > kMaxValueBytes)
        Fail("holds a formula longer than the " + std::to_string(kMaxCellChars) + " characters a cell may hold");
      formula_.append(text, static_cast<std::size_t>(length));
    } else if (inInline_) {
      inline_.Text(text, length);
    }
  }

 private:
  void CheckValueLength(std::size_t bytes) const {
    if (bytes > kMaxValueBytes)
      Fail("holds a cell value longer than the " + std::to_string(kMaxCellChars) + " characters a cell may hold");
  }

  // The local name of an element in the spreadsheet namespace, or nullptr for other namespaces.
  const char* Unprefixed(const char* name) const {
    if (prefixLength_ == 0) return name;
    // An npos length (an over-long prefix) matches no name.
    if (prefixLength_ == std::string::npos || std::strncmp(name, prefix_, prefixLength_) != 0) return nullptr;
    return name + prefixLength_;
  }

  void StartRow(const char** attributes) {
    // A row without r follows the previous one. The first such row is row 1.
    uint32_t row = lastRow_ + 1;
    for (; attributes[0]; attributes += 2) {
      if (NameIs(attributes[0], "r")) {
        if (!ParseRowNumber(attributes[1], row)) Fail("has a bad row number " + Quoted(attributes[1]));
        break;
      }
    }
    // Row 0 is rejected here too.
    if (row < 1 || row > kMaxRows)
      Fail("refers to row " + std::to_string(row) + ", outside the " + std::to_string(kMaxRows) + " rows of a sheet");
    inRow_ = true;
    // Within a row, the fast scanner may hand whole cells to OnSimple. FlushRow turns this off
    // again.
    OfferSimpleChildren(true);
    // lastRow_ moves even for an explicit r, so a later row without r follows this one.
    row_ = lastRow_ = row;
    lastColumn_ = 0;
    rowSorted_ = true;
    rowCells_.clear();
  }

  void StartCell(const char** attributes) {
    if (!inRow_) Fail("has a cell outside a row");
    const char* reference = nullptr;
    const char* style = nullptr;
    const char* type = nullptr;
    for (; attributes[0]; attributes += 2) {
      const char* attribute = attributes[0];
      // Only one-letter attribute names are looked at: r, s and t. Longer names such as "cm" are
      // skipped at once.
      if (attribute[1] != '\0') continue;
      if (attribute[0] == 'r') {
        reference = attributes[1];
      } else if (attribute[0] == 's') {
        style = attributes[1];
      } else if (attribute[0] == 't') {
        type = attributes[1];
      }
    }
    cellRow_ = row_;
    if (reference) {
      // The short-reference parser is tried first, and the general one only when it declines.
      if (!ParseShortCellReference(reference, cellRow_, cellColumn_) &&
          !ParseCellReference(reference, cellRow_, cellColumn_))
        Fail("has a bad cell reference " + Quoted(reference));
      if (cellRow_ < 1 || cellRow_ > kMaxRows || cellColumn_ < 1 || cellColumn_ > kMaxColumns)
        Fail("refers to cell " + Quoted(reference) + ", outside the " + std::to_string(kMaxRows) + " rows and " +
             std::to_string(kMaxColumns) + " columns of a sheet");
    } else {
      // A cell without r takes the column after the previous cell of its row.
      cellColumn_ = lastColumn_ + 1;
      if (cellColumn_ > kMaxColumns)
        Fail("has a row longer than the " + std::to_string(kMaxColumns) + " columns of a sheet");
    }
    // Only cells of this row move the order tracking. A cell naming another row goes to strays_
    // and leaves it unchanged.
    if (cellRow_ == row_) {
      // For example B1 followed by A1 gives column 1 ≤ 2, so the row is sorted at FlushRow.
      if (cellColumn_ <= lastColumn_) rowSorted_ = false;
      lastColumn_ = cellColumn_;
    }
    styleIndex_ = 0;
    // A malformed s falls back to style 0.
    if (style && !ParseRowNumber(style, styleIndex_)) styleIndex_ = 0;
    kind_ = type ? KindOf(type) : ValueKind::Number;
    inCell_ = true;
    inValue_ = false;
    hasValue_ = false;
    hasInline_ = false;
    value_.clear();
    inFormula_ = false;
    hasFormula_ = false;
    sharedFormula_ = kUnmapped;
    formula_.clear();
  }

  // A formula of its own, or one of a shared group: the group's first cell holds its text, the
  // others only the group's number and take that text moved by their distance from it.
  void StartFormula(const char** attributes) {
    // hasFormula_ is set even for an empty <f/>. FinishFormula then finds no text and keeps only
    // the value.
    inFormula_ = hasFormula_ = true;
    bool shared = false;
    uint32_t group = kUnmapped;
    for (; attributes[0]; attributes += 2) {
      if (NameIs(attributes[0], "t")) shared = NameIs(attributes[1], "shared");
      if (NameIs(attributes[0], "si") && !ParseRowNumber(attributes[1], group)) group = kUnmapped;
    }
    // A non-shared formula, or a shared one without a valid si, keeps kUnmapped and is treated as
    // standalone text.
    if (shared) sharedFormula_ = group;
  }

  // Stores the cell as a formula with its stored value; false when it has no formula text to keep
  // (a data table, a shared group whose first cell was not seen), and only its value is taken.
  bool FinishFormula(const CellStyleFormats::Resolved& style, std::string_view valueText) {
    std::string text = std::move(formula_);
    if (sharedFormula_ != kUnmapped) {
      if (!text.empty()) {
        // The first cell of a group with text becomes its anchor. For example, an anchor at B2 and
        // a member at D5 shift the anchor's text by 3 rows and 2 columns.
        sharedFormulas_[sharedFormula_] = {text, cellRow_, cellColumn_};
      } else if (const auto group = sharedFormulas_.find(sharedFormula_); group != sharedFormulas_.end()) {
        text = ShiftFormula(group->second.text, int64_t{cellRow_} - group->second.row,
                            int64_t{cellColumn_} - group->second.column);
      }
    }
    // This covers an empty formula or a member of an unknown group. The caller then stores the
    // plain value.
    if (text.empty()) return false;
    StoredValue kind = StoredValue::None;
    std::string value;
    switch (kind_) {
      case ValueKind::Number:
        if (hasValue_ && !valueText.empty()) {
          double number = 0;
          if (!ParsePlainDecimal(valueText, number) && !ParseXlsxNumber(valueText, number))
            Fail("has cell " + Where() + " with a bad number " + Quoted(valueText));
          // Serial 0 in the 1904 system is serial 1462 in the 1900 system, but only for styles
          // that show a calendar date.
          if (context_.date1904 && style.showsDate) number += k1904Shift;
          char digits[32];
          // to_chars with no format gives the shortest text that reads back to the same double,
          // and 32 bytes is enough for it.
          value.assign(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
          kind = StoredValue::Number;
        }
        break;
      case ValueKind::Boolean:
        if (hasValue_ && !valueText.empty()) {
          bool truth = false;
          if (!ParseXsdBoolean(valueText, truth)) Fail("has cell " + Where() + " with a bad truth value " + Quoted(valueText));
          value = truth ? "1" : "0";
          kind = StoredValue::Boolean;
        }
        break;
      case ValueKind::SharedString:
      case ValueKind::InlineString:
      case ValueKind::FormulaString:
      case ValueKind::Error:
      case ValueKind::Date:
        if (hasValue_) {
          // Text-like values are decoded from OOXML escapes. A shared-string value is then
          // replaced by the table's text, reached through the sheet's copy.
          value = valueText;
          if (MayHoldOoxmlEscape(valueText)) {
            value.clear();
            AppendOoxmlUnescaped(valueText, value);
          }
          kind = kind_ == ValueKind::Error ? StoredValue::Error : StoredValue::Text;
          if (kind_ == ValueKind::SharedString) {
            uint32_t index = 0;
            if (!ParseRowNumber(valueText, index)) Fail("has cell " + Where() + " with a bad shared-string index " + Quoted(valueText));
            value.assign(texts_->Get(SheetTextOfShared(index)));
          }
        }
        break;
    }
    // This applies only when streaming. Without a listener, a formula with no value is still
    // stored below with kind None.
    if (kind == StoredValue::None && listener_) {
      // The way back to text shows what it cannot compute: the formula itself, named in the summary.
      StoreText("=" + text, style.format);
      listener_->OnFormulaWithoutValue(cellRow_, cellColumn_);
      return true;
    }
    // The stored kind, value and formula text are encoded together and interned as one text.
    Store(Cell::MakeFormula(cellColumn_, texts_->Intern(EncodeFormula(kind, value, text)), style.format));
    return true;
  }

  ValueKind KindOf(const char* type) const {
    if (NameIs(type, "s")) return ValueKind::SharedString;
    if (NameIs(type, "n")) return ValueKind::Number;
    if (NameIs(type, "str")) return ValueKind::FormulaString;
    if (NameIs(type, "inlineStr")) return ValueKind::InlineString;
    if (NameIs(type, "b")) return ValueKind::Boolean;
    if (NameIs(type, "e")) return ValueKind::Error;
    if (NameIs(type, "d")) return ValueKind::Date;
    Fail("has a cell of unknown type " + Quoted(type));
  }

  std::string Where() const { return ColumnName(cellColumn_) + std::to_string(cellRow_); }

  void FinishCell(std::string_view value) {
    inCell_ = false;
    inValue_ = false;
    // Of caches by index, so repeated styles resolve once.
    const CellStyleFormats::Resolved& style = context_.styles.Of(styleIndex_);
    // A formula cell that FinishFormula stored ends here. Otherwise its value is read as a plain
    // cell.
    if (hasFormula_ && FinishFormula(style, value)) return;
    switch (kind_) {
      case ValueKind::Number: {
        // A missing or empty value yields no cell at all.
        if (!hasValue_ || value.empty()) return;
        double number = 0;
        // The fast decimal parser is tried first, and the general number syntax only when it
        // declines.
        if (!ParsePlainDecimal(value, number) && !ParseXlsxNumber(value, number))
          Fail("has cell " + Where() + " with a bad number " + Quoted(value));
        if (context_.date1904 && style.showsDate) number += k1904Shift;
        Store(Cell::MakeNumber(cellColumn_, number, style.format));
        return;
      }
      case ValueKind::SharedString: {
        if (!hasValue_ || value.empty()) return;
        uint32_t index = 0;
        if (!ParseRowNumber(value, index)) Fail("has cell " + Where() + " with a bad shared-string index " + Quoted(value));
        Store(Cell::MakeText(cellColumn_, SheetTextOfShared(index), style.format));
        return;
      }
      case ValueKind::InlineString: {
        std::string_view text;
        // An inline-string cell without <is> yields no cell.
        if (!hasInline_) return;
        if (!inline_.Finish(text)) Fail("has cell " + Where() + " with a text longer than a cell may hold");
        Store(Cell::MakeText(cellColumn_, texts_->Intern(text), style.format));
        return;
      }
      case ValueKind::FormulaString:
      case ValueKind::Error: {
        // str and e values are kept as text, even when empty.
        if (!hasValue_) return;
        StoreText(value, style.format);
        return;
      }
      case ValueKind::Boolean: {
        if (!hasValue_ || value.empty()) return;
        bool truth = false;
        if (!ParseXsdBoolean(value, truth)) Fail("has cell " + Where() + " with a bad truth value " + Quoted(value));
        Cell cell = Cell::MakeBoolean(cellColumn_, truth);
        // The format is set after construction, so truth values keep their style's format.
        cell.format = style.format;  // truth values keep their format too
        Store(cell);
        return;
      }
      case ValueKind::Date: {
        if (!hasValue_ || value.empty()) return;
        const auto date = ParseIsoDateTime(value);
        // No serial could be made, so the value written is kept as text.
        if (!date) {
          // Not a date a spreadsheet can show (before 1900, or another notation): keep what was written.
          StoreText(value, style.format);
          return;
        }
        FormatId format = style.format;
        // A General style gets a default layout that follows which parts the value has. A date
        // with a time gets "yyyy-mm-dd hh:mm:ss".
        if (format == kGeneralFormat) format = DefaultDateFormat(date->hasDate, date->hasTime);
        Store(Cell::MakeNumber(cellColumn_, date->serial, format));
        return;
      }
    }
  }

  FormatId DefaultDateFormat(bool hasDate, bool hasTime) {
    // Each of the three defaults is interned once per parser and then reused.
    FormatId& slot = hasDate ? (hasTime ? dateTimeFormat_ : dateFormat_) : timeFormat_;
    if (slot == kGeneralFormat)
      slot = InternFormat(hasDate ? (hasTime ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd") : "hh:mm:ss");
    return slot;
  }

  void StoreText(std::string_view raw, FormatId format) {
    std::string_view text = raw;
    // decoded_ is reused, so the view into it is valid only until the next StoreText.
    if (MayHoldOoxmlEscape(raw)) {
      decoded_.clear();
      AppendOoxmlUnescaped(raw, decoded_);
      text = decoded_;
    }
    // A text of at most kMaxCellChars bytes cannot exceed that many UTF-16 units, so only longer
    // texts are counted.
    if (text.size() > kMaxCellChars && Utf16Length(text) > kMaxCellChars)
      Fail("has cell " + Where() + " with a text longer than a cell may hold");
    Store(Cell::MakeText(cellColumn_, texts_->Intern(text), format));
  }

  uint32_t SheetTextOfShared(uint32_t index) {
    const std::size_t count = context_.sharedStrings.Size();
    if (index >= count)
      Fail("has cell " + Where() + " referring to shared string " + std::to_string(index) + ", but the table holds only " +
           std::to_string(count));
    // The map is built on first use with one slot per shared string. Each string is then copied
    // into the sheet's store at most once.
    if (sharedToSheet_.empty()) sharedToSheet_.assign(count, kUnmapped);
    uint32_t& mapped = sharedToSheet_[index];
    if (mapped == kUnmapped) mapped = texts_->Intern(context_.sharedStrings.Get(index));
    return mapped;
  }

  void Store(const Cell& cell) {
    // Every stored cell counts against the workbook-wide budget, strays and skipped rows included.
    if (context_.cells != nullptr && ++context_.cells->held > context_.cells->limit)
      throw PackageReadError("it holds more than " + std::to_string(context_.cells->limit) +
                             " cells, far more than a file of its size can: a cell bomb, not a workbook");
    // A cell stays with the open row only if its reference names that row.
    if (cellRow_ == row_) {
      rowCells_.push_back(cell);
    } else {
      // A cell whose reference names another row than the row it sits in: its reference wins.
      strays_.emplace_back(cellRow_, cell);
    }
  }

  void FlushRow() {
    inRow_ = false;
    OfferSimpleChildren(false);
    if (rowCells_.empty()) return;
    if (!rowSorted_) {
      // The sort is stable, so repeated columns keep document order. Columns 3, 1, 3 become 1, 3,
      // 3 with the later 3 last, and the loop below keeps that later one.
      std::stable_sort(rowCells_.begin(), rowCells_.end(), [](const Cell& a, const Cell& b) { return a.column < b.column; });
      // A column written twice keeps its last cell.
      std::vector<Cell> unique;
      unique.reserve(rowCells_.size());
      for (const Cell& cell : rowCells_) {
        if (!unique.empty() && unique.back().column == cell.column) {
          unique.back() = cell;
        } else {
          unique.push_back(cell);
        }
      }
      rowCells_.swap(unique);
    }
    if (listener_) {
      HandOn();
      return;
    }
    // A fresh row is set in one step. A row number seen before is merged cell by cell.
    if (sheet_.Row(row_).empty()) {
      sheet_.SetRow(row_, rowCells_);
      rowCells_.clear();
    } else {
      // The same row written twice: merge.
      for (const Cell& cell : rowCells_) sheet_.Put(row_, cell);
      rowCells_.clear();
    }
  }

  void HandOn() {
    // A second reading after the fast scanner gave up passes over what the first handed on.
    if (row_ <= skipThrough_) {
      rowCells_.clear();
      return;
    }
    // A row number not above the last one handed on, a repeat included, cannot be streamed.
    if (row_ <= emitted_) throw RowsOutOfOrder();
    listener_->OnRow(row_, rowCells_, sheet_);
    emitted_ = row_;
    rowCells_.clear();
    // The texts of rows handed on are not needed again: a fresh store keeps memory flat.
    if (texts_->Size() >= kTextsPerStore) {
      sheet_ = SheetData(sheet_.Name());
      texts_ = &sheet_.Texts();
      sharedToSheet_.clear();
    }
  }

  static constexpr std::size_t kTextsPerStore = std::size_t{1} << 16;

  const WorksheetContext& context_;
  SheetData& sheet_;
  TextStore* texts_;
  RowListener* listener_;
  uint32_t emitted_ = 0;
  // It is declared after emitted_, so both start at the constructor's skipThrough.
  uint32_t skipThrough_ = emitted_;

  char prefix_[32] = {};
  std::size_t prefixLength_ = 0;
  bool inSheetData_ = false;
  bool inRow_ = false;
  bool inCell_ = false;
  bool inValue_ = false;
  bool inFormula_ = false;
  bool hasFormula_ = false;
  bool inInline_ = false;
  bool hasValue_ = false;
  bool hasInline_ = false;
  bool rowSorted_ = true;
  int inlineDepth_ = 0;

  uint32_t lastRow_ = 0;
  uint32_t row_ = 0;
  uint32_t lastColumn_ = 0;
  uint32_t cellRow_ = 0;
  uint32_t cellColumn_ = 0;
  uint32_t styleIndex_ = 0;
  ValueKind kind_ = ValueKind::Number;

  std::string value_;
  std::string formula_;
  uint32_t sharedFormula_ = kUnmapped;  // the shared group of the cell's formula
  struct SharedFormula {
    std::string text;
    uint32_t row, column;
  };
  // Maps a group's si to its anchor's formula text and position.
  std::unordered_map<uint32_t, SharedFormula> sharedFormulas_;
  std::string decoded_;
  StringItemCollector inline_;
  std::vector<Cell> rowCells_;
  // Each stray is kept with the row its reference names.
  std::vector<std::pair<uint32_t, Cell>> strays_;
  std::vector<uint32_t> sharedToSheet_;
  FormatId dateFormat_ = kGeneralFormat;
  FormatId dateTimeFormat_ = kGeneralFormat;
  FormatId timeFormat_ = kGeneralFormat;
};

}  // namespace

void StreamWorksheet(ZipPackageReader& package, const std::string& part, const WorksheetContext& context,
                     const std::string& sheetName, RowListener& listener) {
  // The abandoned fast pass may have counted cells, so the count before it is kept for restoring.
  const uint64_t heldBefore = context.cells != nullptr ? context.cells->held : 0;
  uint32_t emitted = 0;
  {
    SheetData scratch(sheetName);
    WorksheetParser parser(context, scratch, &listener);
    parser.LimitReads(context.options.readChunkBytes);
    parser.ScanAheadFrom(context.options.scanAheadFromBytes);
    // A false result means the scanner gave up. The rows it already handed on stay with the
    // listener.
    if (context.options.fastScanner && parser.ParseFast(package, part)) {
      parser.Finish();
      return;
    }
    // The second pass skips rows up to here and throws if it would need to go back.
    emitted = parser.Emitted();
  }
  // Cells of the skipped rows are counted again by the second pass, so the first count is undone.
  if (context.cells != nullptr) context.cells->held = heldBefore;
  SheetData scratch(sheetName);
  WorksheetParser parser(context, scratch, &listener, emitted);
  parser.LimitReads(context.options.readChunkBytes);
  // The general parser reads the whole part with no scan-ahead.
  parser.Parse(package, part);
  parser.Finish();
}

void ReadWorksheet(ZipPackageReader& package, const std::string& part, const WorksheetContext& context,
                   SheetData& sheet) {
  // The same two-pass order as StreamWorksheet, but the fast attempt writes straight into `sheet`.
  const uint64_t heldBefore = context.cells != nullptr ? context.cells->held : 0;
  {
    WorksheetParser parser(context, sheet);
    parser.LimitReads(context.options.readChunkBytes);
    parser.ScanAheadFrom(context.options.scanAheadFromBytes);
    if (context.options.fastScanner && parser.ParseFast(package, part)) {
      parser.Finish();
      return;
    }
  }
  // The cells of the attempt given up are gone again.
  sheet = SheetData(sheet.Name());
  // Without this reset, the cells counted by the fast attempt would be charged twice.
  if (context.cells != nullptr) context.cells->held = heldBefore;
  WorksheetParser parser(context, sheet);
  parser.LimitReads(context.options.readChunkBytes);
  parser.Parse(package, part);
  parser.Finish();
}

}  // namespace zavotrel::spreadsheet
