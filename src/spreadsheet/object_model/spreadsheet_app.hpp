#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/csv/text_columns.hpp"
#include "spreadsheet/model/sheet_data.hpp"

namespace zavotrel::spreadsheet {

// The spreadsheet object model the conversion and split procedures drive: an application
// instance with its workbooks, their worksheets and ranges, and a clipboard shared by every
// instance of the process. Every failing operation throws SpreadsheetError; objects of a closed
// workbook or a quit instance refuse further work the same way.

inline constexpr int kXlOpenXmlWorkbook = 51;  // FileFormat of an .xlsx workbook

class SpreadsheetApp;
class Workbook;
class Worksheet;

// A rectangle of cells on one worksheet.
class CellRange {
 public:
  CellRange(std::shared_ptr<Worksheet> sheet, const CellBounds& area);

  int32_t RowsCount() const;
  int32_t ColumnsCount() const;
  // The k-th row (column) of this range, k from 1.
  CellRange Rows(int32_t k) const;
  CellRange Columns(int32_t k) const;
  // Sheet position of the range's first row (column).
  int32_t Row() const;
  int32_t Column() const;

  // Puts a reference to these cells on the clipboard.
  void Copy() const;
  // Makes the range's top-left cell the selected cell of its sheet.
  void Select() const;
  // What the top-left cell shows: its value under its number format; empty for an empty cell.
  std::string Text() const;
  // Sets the top-left cell from text, typed as CSV fields are; an empty text empties the cell.
  void SetValue(std::string_view text) const;

  const CellBounds& Area() const { return area_; }

 private:
  std::shared_ptr<Worksheet> sheet_;
  CellBounds area_;
};

class Worksheet : public std::enable_shared_from_this<Worksheet> {
 public:
  Worksheet(std::shared_ptr<SheetData> data, Workbook* workbook);

  const std::string& Name() const;
  // Makes this sheet the active sheet of its workbook and the workbook the active one.
  void Activate();
  // The block from the first to the last used row and column (A1 on an empty sheet).
  CellRange UsedRange();
  CellRange Rows(std::string_view address);     // "3:5"
  CellRange Columns(std::string_view address);  // "A:C"
  CellRange Range(std::string_view address);    // "A1" or "A1:C3"
  CellRange Cells(int32_t row, int32_t column);
  // Pastes the clipboard at this sheet's selected cell.
  void Paste();

  const SheetData& Data() const;
  SheetData& Data();

 private:
  friend class CellRange;
  friend class Workbook;
  void Detach() { workbook_ = nullptr; }
  Workbook& Owner() const;

  std::shared_ptr<SheetData> data_;
  Workbook* workbook_;  // cleared when the workbook closes
  uint32_t selectedRow_ = 1;
  uint32_t selectedColumn_ = 1;
};

class Workbook : public std::enable_shared_from_this<Workbook> {
 public:
  Workbook(SpreadsheetApp* app, std::string name, std::string fullName, WorkbookData data);
  ~Workbook();

  const std::string& Name() const { return name_; }
  const std::string& FullName() const { return fullName_; }

  // The worksheets in order; Worksheets(i) counts from 1.
  std::vector<std::shared_ptr<Worksheet>> Worksheets();
  std::shared_ptr<Worksheet> Worksheets(int32_t index);
  int32_t WorksheetCount() const;
  // Appends a new empty sheet ("SheetN") and makes it active.
  std::shared_ptr<Worksheet> AddWorksheet();
  std::shared_ptr<Worksheet> ActiveSheet();
  void Activate();

  // Writes the workbook to fileName, replacing a file of that name. FileFormat 51 (the default) is
  // the Open XML workbook format; no other format is written.
  void SaveAs(const std::string& fileName, int fileFormat = kXlOpenXmlWorkbook);
  // How SaveAs presents the sheets: header row, fitted widths.
  void SetLook(const WorkbookLook& look) { look_ = look; }
  const WorkbookLook& Look() const { return look_; }
  // Closes the workbook without saving; its objects refuse further work.
  void Close();
  bool IsOpen() const { return app_ != nullptr; }

 private:
  friend class CellRange;
  friend class Worksheet;
  friend class SpreadsheetApp;
  SpreadsheetApp& Owner() const;
  void Detach();

  SpreadsheetApp* app_;
  std::string name_;
  std::string fullName_;
  std::vector<std::shared_ptr<Worksheet>> sheets_;
  std::size_t activeSheet_ = 0;
  WorkbookLook look_;
};

// The workbooks of one instance, in the order they were opened or added.
// Whether a file is a ZIP package (a workbook) by its first bytes, whatever its name.
bool LooksLikeZipPackage(const std::string& path);

class WorkbookCollection {
 public:
  explicit WorkbookCollection(SpreadsheetApp& app) : app_(app) {}
  // Reads a workbook (.xlsx and relatives) or a text file (CSV) into a new workbook that becomes the
  // active one. Editable asks for a template to be opened itself rather than as a copy.
  std::shared_ptr<Workbook> Open(const std::string& fileName, bool editable = false);
  // Reads a workbook this program wrote into its private folder, however large it is; messages
  // call it the workbook made from `madeFrom`, the file the user gave.
  std::shared_ptr<Workbook> OpenOwn(const std::string& fileName, const std::string& madeFrom);
  // Reads UTF-8 text with the given field separator, as the program that wrote it knows them: no
  // decoding, no sniffing, and a "sep=" first line is data like any other. Numbers and dates are
  // typed by the decimal point, or as the joiner's typing markers say; fields of `textColumns`
  // stay text, with the text number format. The new workbook becomes the active one.
  // With `repeatHeader`, continuation sheets begin with the first row again.
  std::shared_ptr<Workbook> OpenText(const std::string& fileName, char separator, const TextColumns& textColumns = {},
                                     bool repeatHeader = false);
  // A new workbook with one empty sheet, A1 selected; it becomes the active one.
  std::shared_ptr<Workbook> Add();
  int32_t Count() const;
  std::shared_ptr<Workbook> Item(int32_t index);  // from 1

 private:
  SpreadsheetApp& app_;
};

class SpreadsheetApp {
 public:
  // "Creating an instance": cheap, private to the process, never visible.
  static std::unique_ptr<SpreadsheetApp> Create();
  ~SpreadsheetApp();
  SpreadsheetApp(const SpreadsheetApp&) = delete;
  SpreadsheetApp& operator=(const SpreadsheetApp&) = delete;

  // Kept for the callers' sake: the engine never asks questions, alerts on or off.
  bool DisplayAlerts() const { return displayAlerts_; }
  void SetDisplayAlerts(bool on) { displayAlerts_ = on; }

  WorkbookCollection& Workbooks();
  std::shared_ptr<Workbook> ActiveWorkbook();
  std::shared_ptr<Worksheet> ActiveSheet();
  // Ends the instance: every workbook is closed without saving.
  void Quit();
  bool HasQuit() const { return quit_; }

 private:
  friend class WorkbookCollection;
  friend class Workbook;
  SpreadsheetApp();
  void CheckRunning() const;
  std::shared_ptr<Workbook> Adopt(std::shared_ptr<Workbook> workbook);
  void Forget(Workbook* workbook);

  WorkbookCollection workbooks_{*this};
  std::vector<std::shared_ptr<Workbook>> open_;
  Workbook* active_ = nullptr;
  bool displayAlerts_ = true;
  bool quit_ = false;
  uint32_t booksAdded_ = 0;
};

// Drops whatever the clipboard holds (used by tests and when an instance's data must go).
void ClearEngineClipboard();

}  // namespace zavotrel::spreadsheet
