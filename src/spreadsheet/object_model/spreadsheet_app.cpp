/*
 * Implements the in-process object model over SheetData. SpreadsheetApp keeps the open workbooks,
 * each Workbook wraps its WorkbookData sheets in Worksheet objects, and CellRange holds a shared
 * Worksheet plus 1-based inclusive bounds. Each level keeps a raw pointer to its parent that
 * Close, Quit and the workbook destructor clear through Detach, so operations first call Owner or
 * CheckRunning to throw once the parent is gone. Copy and Paste meet only through a thread-local
 * clipboard that keeps the copied SheetData alive by shared_ptr.
 */
#include "spreadsheet/object_model/spreadsheet_app.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "spreadsheet/csv/cell_typing.hpp"
#include "spreadsheet/csv/csv_reader.hpp"
#include "spreadsheet/format/cell_display.hpp"
#include "spreadsheet/model/grid_limits.hpp"
#include "spreadsheet/model/range_address.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/xlsx/read/xlsx_read_options.hpp"
#include "spreadsheet/xlsx/read/xlsx_reader.hpp"
#include "spreadsheet/xlsx/write/xlsx_writer.hpp"

namespace zavotrel::spreadsheet {
namespace {

// The clipboard every instance of the thread shares. It holds the copied sheet by reference, so
// a copy costs nothing and a paste reads the cells as they are at that moment. One per thread:
// conversions that run side by side, one a thread, must not paste each other's cells.
struct EngineClipboard {
  // Shared ownership keeps the copied cells readable after their workbook closes, until the next
  // copy or a clear.
  std::shared_ptr<const SheetData> sheet;
  // The copied rectangle in the source sheet's own coordinates.
  CellBounds area;
  // Only compared by address in Quit, to drop what that instance copied; never dereferenced.
  const SpreadsheetApp* owner = nullptr;
};

// A function-local thread_local gives each thread its own clipboard, built on first use.
EngineClipboard& Clipboard() {
  thread_local EngineClipboard clipboard;
  return clipboard;
}

// Takes int64 so that a sum such as firstRow + k - 1 from an int32 k cannot wrap before the check:
// firstRow 5 with k = -10 gives -6 and throws.
uint32_t CheckedRow(int64_t row) {
  if (row < 1 || row > kMaxRows)
    throw SpreadsheetError("Row " + std::to_string(row) + " is outside the sheet (1 to " + std::to_string(kMaxRows) + ").");
  return static_cast<uint32_t>(row);
}

// The narrowing cast below is reached only once the value is known to lie in 1..kMaxColumns.
uint32_t CheckedColumn(int64_t column) {
  if (column < 1 || column > kMaxColumns)
    throw SpreadsheetError("Column " + std::to_string(column) + " is outside the sheet (1 to " +
                          std::to_string(kMaxColumns) + ").");
  return static_cast<uint32_t>(column);
}

// Splits on '/' only; a path without a slash comes back whole, and one ending in a slash gives an
// empty name.
std::string FileNamePart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void ClearEngineClipboard() { Clipboard() = {}; }

bool LooksLikeZipPackage(const std::string& path) {
  // Only a regular file is looked into: a ZIP package is read by seeking, and a peek into a pipe
  // would take bytes that its reader then misses (or wait for a writer that never comes).
  // Even opening a pipe would let its writer go ahead before its reader is there.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // O_NONBLOCK keeps open from waiting should the path have become a FIFO between stat and open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char magic[4] = {};
  // The second check, on the opened descriptor, confirms that what was opened is still a regular
  // file.
  const bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    ::pread(fd, magic, sizeof magic, 0) == static_cast<ssize_t>(sizeof magic);
  ::close(fd);
  // The first four bytes must be the ZIP local-header signature; a file shorter than four bytes
  // fails the pread length check and is not a package.
  return read && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4;
}

// ---- CellRange ----

CellRange::CellRange(std::shared_ptr<Worksheet> sheet, const CellBounds& area) : sheet_(std::move(sheet)), area_(area) {}

// Bounds are inclusive, hence the +1: rows 3 to 5 count 3.
int32_t CellRange::RowsCount() const { return static_cast<int32_t>(area_.lastRow - area_.firstRow + 1); }
int32_t CellRange::ColumnsCount() const { return static_cast<int32_t>(area_.lastColumn - area_.firstColumn + 1); }

// k counts from the range's first row and is only checked against the sheet, so a k past the
// range's own rows still works while the sheet has that row.
CellRange CellRange::Rows(int32_t k) const {
  const uint32_t row = CheckedRow(int64_t{area_.firstRow} + k - 1);
  return CellRange(sheet_, {row, area_.firstColumn, row, area_.lastColumn});
}

CellRange CellRange::Columns(int32_t k) const {
  const uint32_t column = CheckedColumn(int64_t{area_.firstColumn} + k - 1);
  return CellRange(sheet_, {area_.firstRow, column, area_.lastRow, column});
}

int32_t CellRange::Row() const { return static_cast<int32_t>(area_.firstRow); }
int32_t CellRange::Column() const { return static_cast<int32_t>(area_.firstColumn); }

// Copying from a closed workbook or a quit instance throws here; the app is recorded so that its
// Quit can clear the clipboard.
void CellRange::Copy() const {
  Workbook& book = sheet_->Owner();
  Clipboard() = {sheet_->data_, area_, &book.Owner()};
}

// The Owner call only refuses a detached sheet; the stored cell is where Paste puts the
// clipboard's top-left.
void CellRange::Select() const {
  sheet_->Owner();
  sheet_->selectedRow_ = area_.firstRow;
  sheet_->selectedColumn_ = area_.firstColumn;
}

// Reads the top-left cell alone, whatever the range's size.
std::string CellRange::Text() const {
  sheet_->Owner();
  const SheetData& data = *sheet_->data_;
  const Cell* cell = data.Find(area_.firstRow, area_.firstColumn);
  return cell ? DisplayText(data, *cell) : std::string();
}

// An empty text erases the cell; a field TypeField recognises becomes a boolean or a number with
// its format; anything else goes into the sheet's text store.
void CellRange::SetValue(std::string_view text) const {
  sheet_->Owner();
  SheetData& data = *sheet_->data_;
  if (text.empty()) {
    data.Erase(area_.firstRow, area_.firstColumn);
    return;
  }
  if (auto typed = TypeField(text)) {
    data.Put(area_.firstRow, typed->type == CellType::Boolean
                                 ? Cell::MakeBoolean(area_.firstColumn, typed->number != 0)
                                 : Cell::MakeNumber(area_.firstColumn, typed->number, typed->format));
  } else {
    data.PutText(area_.firstRow, area_.firstColumn, text);
  }
}

// ---- Worksheet ----

Worksheet::Worksheet(std::shared_ptr<SheetData> data, Workbook* workbook) : data_(std::move(data)), workbook_(workbook) {}

// A destroyed workbook has detached its sheets, and a closed one reports IsOpen false; either way
// the sheet refuses work.
Workbook& Worksheet::Owner() const {
  if (!workbook_ || !workbook_->IsOpen()) throw SpreadsheetError("The worksheet belongs to a workbook that is closed.");
  return *workbook_;
}

const std::string& Worksheet::Name() const { return data_->Name(); }

// Finds this sheet's index by address; the workbook's Activate then makes the workbook active in
// its app.
void Worksheet::Activate() {
  Workbook& book = Owner();
  for (std::size_t i = 0; i < book.sheets_.size(); ++i)
    if (book.sheets_[i].get() == this) book.activeSheet_ = i;
  book.Activate();
}

// An empty sheet yields the A1 range, the default of CellBounds.
CellRange Worksheet::UsedRange() {
  Owner();
  return CellRange(shared_from_this(), data_->UsedBounds());
}

CellRange Worksheet::Rows(std::string_view address) {
  Owner();
  return CellRange(shared_from_this(), ParseRowsAddress(address));
}

CellRange Worksheet::Columns(std::string_view address) {
  Owner();
  return CellRange(shared_from_this(), ParseColumnsAddress(address));
}

CellRange Worksheet::Range(std::string_view address) {
  Owner();
  return CellRange(shared_from_this(), ParseCellRangeAddress(address));
}

// The int32 arguments widen to int64 for the checks, so negative values throw instead of wrapping.
CellRange Worksheet::Cells(int32_t row, int32_t column) {
  Owner();
  const uint32_t r = CheckedRow(row), c = CheckedColumn(column);
  return CellRange(shared_from_this(), {r, c, r, c});
}

// The last target row and column are summed in 64 bits before anything changes: with the selection
// at row kMaxRows - 1 and a three-row clip, the last row is kMaxRows + 1 and the paste throws.
void Worksheet::Paste() {
  Owner();
  const EngineClipboard& clip = Clipboard();
  if (!clip.sheet) throw SpreadsheetError("There is nothing on the clipboard to paste.");
  const uint64_t lastRow = uint64_t{selectedRow_} + (clip.area.lastRow - clip.area.firstRow);
  const uint64_t lastColumn = uint64_t{selectedColumn_} + (clip.area.lastColumn - clip.area.firstColumn);
  if (lastRow > kMaxRows || lastColumn > kMaxColumns)
    throw SpreadsheetError("The copied cells do not fit on the sheet at " + ColumnName(selectedColumn_) +
                          std::to_string(selectedRow_) + ".");
  // Keep the source alive for the paste even if it is the sheet being pasted onto.
  std::shared_ptr<const SheetData> source = clip.sheet;
  // PasteFrom clears the destination area before copying, which on the same sheet could wipe
  // overlapping source cells before they are read, so the area is first copied into a separate
  // snapshot.
  if (source == data_) {
    // The snapshot keeps the cells at their clip.area positions, so the second paste reads
    // clip.area unchanged.
    SheetData snapshot(source->Name());
    snapshot.PasteFrom(*source, clip.area, clip.area.firstRow, clip.area.firstColumn);
    data_->PasteFrom(snapshot, clip.area, selectedRow_, selectedColumn_);
  } else {
    data_->PasteFrom(*source, clip.area, selectedRow_, selectedColumn_);
  }
}

const SheetData& Worksheet::Data() const { return *data_; }
SheetData& Worksheet::Data() { return *data_; }

// ---- Workbook ----

Workbook::Workbook(SpreadsheetApp* app, std::string name, std::string fullName, WorkbookData data)
    : app_(app), name_(std::move(name)), fullName_(std::move(fullName)) {
  // A workbook always has at least one sheet, which keeps activeSheet_ valid; an active index past
  // the end is clamped to the last sheet.
  if (data.sheets.empty()) data.AddSheet();
  for (auto& sheet : data.sheets) sheets_.push_back(std::make_shared<Worksheet>(std::move(sheet), this));
  activeSheet_ = std::min(data.activeSheet, sheets_.size() - 1);
}

// Sheets still held by callers then throw instead of reaching a destroyed workbook.
Workbook::~Workbook() {
  for (auto& sheet : sheets_) sheet->Detach();
}

SpreadsheetApp& Workbook::Owner() const {
  if (!app_) throw SpreadsheetError("The workbook \"" + name_ + "\" is closed.");
  return *app_;
}

void Workbook::Detach() { app_ = nullptr; }

std::vector<std::shared_ptr<Worksheet>> Workbook::Worksheets() {
  Owner();
  return sheets_;
}

std::shared_ptr<Worksheet> Workbook::Worksheets(int32_t index) {
  Owner();
  if (index < 1 || static_cast<std::size_t>(index) > sheets_.size())
    throw SpreadsheetError("The workbook \"" + name_ + "\" has no sheet number " + std::to_string(index) + ".");
  return sheets_[index - 1];
}

int32_t Workbook::WorksheetCount() const {
  Owner();
  return static_cast<int32_t>(sheets_.size());
}

// The scratch WorkbookData holds the current sheets only so that AddSheet picks the next free
// SheetN name against them.
std::shared_ptr<Worksheet> Workbook::AddWorksheet() {
  Owner();
  WorkbookData names;
  for (auto& sheet : sheets_) names.sheets.push_back(sheet->data_);
  names.AddSheet();
  sheets_.push_back(std::make_shared<Worksheet>(names.sheets.back(), this));
  activeSheet_ = sheets_.size() - 1;
  return sheets_.back();
}

std::shared_ptr<Worksheet> Workbook::ActiveSheet() {
  Owner();
  return sheets_[activeSheet_];
}

// Throws when the workbook has been closed.
void Workbook::Activate() { Owner().active_ = this; }

// The active sheet and look travel with the data; the names change only after WriteXlsxWorkbook
// returns, so a failed write leaves them as they were.
void Workbook::SaveAs(const std::string& fileName, int fileFormat) {
  Owner();
  if (fileFormat != kXlOpenXmlWorkbook)
    throw SpreadsheetError("Cannot save \"" + fileName + "\": file format " + std::to_string(fileFormat) +
                          " is not supported; only Open XML workbooks (51) are written.");
  WorkbookData data;
  for (auto& sheet : sheets_) data.sheets.push_back(sheet->data_);
  data.activeSheet = activeSheet_;
  data.look = look_;
  WriteXlsxWorkbook(data, fileName);
  fullName_ = fileName;
  name_ = FileNamePart(fileName);
}

// Callers' shared_ptrs keep the object, but once detached it refuses further work.
void Workbook::Close() { Owner().Forget(this); }

// ---- WorkbookCollection ----

std::shared_ptr<Workbook> WorkbookCollection::Open(const std::string& fileName, bool /*editable*/) {
  // A template opened for editing and any other workbook read the same way here: the engine
  // never makes a copy of what it opens.
  app_.CheckRunning();
  // The reader is chosen by content, not extension: a regular file starting with the ZIP signature
  // is read as a workbook, anything else, pipes included, as CSV.
  WorkbookData data = LooksLikeZipPackage(fileName) ? ReadXlsxWorkbook(fileName) : ReadCsvWorkbook(fileName);
  return app_.Adopt(std::make_shared<Workbook>(&app_, FileNamePart(fileName), fileName, std::move(data)));
}

std::shared_ptr<Workbook> WorkbookCollection::OpenOwn(const std::string& fileName, const std::string& madeFrom) {
  app_.CheckRunning();
  XlsxReadOptions options;
  options.ownWorkbook = true;
  options.nameForMessages = "made from " + madeFrom;
  WorkbookData data = ReadXlsxWorkbook(fileName, options);
  return app_.Adopt(std::make_shared<Workbook>(&app_, FileNamePart(fileName), fileName, std::move(data)));
}

std::shared_ptr<Workbook> WorkbookCollection::OpenText(const std::string& fileName, char separator,
                                                       const TextColumns& textColumns, bool repeatHeader) {
  app_.CheckRunning();
  WorkbookData data = ReadUtf8DelimitedWorkbook(fileName, separator, textColumns, repeatHeader);
  return app_.Adopt(std::make_shared<Workbook>(&app_, FileNamePart(fileName), fileName, std::move(data)));
}

std::shared_ptr<Workbook> WorkbookCollection::Add() {
  app_.CheckRunning();
  // booksAdded_ only grows, so names are not reused after a close: Book1, Book2 and so on.
  const std::string name = "Book" + std::to_string(++app_.booksAdded_);
  return app_.Adopt(std::make_shared<Workbook>(&app_, name, name, WorkbookData{}));
}

int32_t WorkbookCollection::Count() const {
  app_.CheckRunning();
  return static_cast<int32_t>(app_.open_.size());
}

// 1-based, in the order workbooks were opened or added.
std::shared_ptr<Workbook> WorkbookCollection::Item(int32_t index) {
  app_.CheckRunning();
  if (index < 1 || static_cast<std::size_t>(index) > app_.open_.size())
    throw SpreadsheetError("There is no open workbook number " + std::to_string(index) + ".");
  return app_.open_[index - 1];
}

// ---- SpreadsheetApp ----

SpreadsheetApp::SpreadsheetApp() = default;

// The constructor is private, so instances come only through here.
std::unique_ptr<SpreadsheetApp> SpreadsheetApp::Create() { return std::unique_ptr<SpreadsheetApp>(new SpreadsheetApp()); }

// Quit returns at once when already called, so destroying an instance that quit does nothing more.
SpreadsheetApp::~SpreadsheetApp() { Quit(); }

void SpreadsheetApp::CheckRunning() const {
  if (quit_) throw SpreadsheetError("The spreadsheet instance has already quit.");
}

WorkbookCollection& SpreadsheetApp::Workbooks() {
  CheckRunning();
  return workbooks_;
}

// active_ is matched against open_ by address rather than dereferenced.
std::shared_ptr<Workbook> SpreadsheetApp::ActiveWorkbook() {
  CheckRunning();
  for (auto& book : open_)
    if (book.get() == active_) return book;
  throw SpreadsheetError("There is no active workbook.");
}

std::shared_ptr<Worksheet> SpreadsheetApp::ActiveSheet() { return ActiveWorkbook()->ActiveSheet(); }

// The newest workbook becomes the active one.
std::shared_ptr<Workbook> SpreadsheetApp::Adopt(std::shared_ptr<Workbook> workbook) {
  open_.push_back(workbook);
  active_ = workbook.get();
  return workbook;
}

// A workbook no longer in open_ is ignored; when the active one goes, the most recently opened one
// left takes its place.
void SpreadsheetApp::Forget(Workbook* workbook) {
  auto it = std::find_if(open_.begin(), open_.end(), [&](const auto& b) { return b.get() == workbook; });
  if (it == open_.end()) return;
  (*it)->Detach();
  open_.erase(it);
  if (active_ == workbook) active_ = open_.empty() ? nullptr : open_.back().get();
}

// Workbooks are detached before release so that objects callers still hold throw instead of
// touching a quit instance.
void SpreadsheetApp::Quit() {
  if (quit_) return;
  for (auto& book : open_) book->Detach();
  open_.clear();
  active_ = nullptr;
  quit_ = true;
  // What this instance copied goes with it, so its cells are freed now rather than at the next copy.
  if (Clipboard().owner == this) ClearEngineClipboard();
}

}  // namespace zavotrel::spreadsheet
