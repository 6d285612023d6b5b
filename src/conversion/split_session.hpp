#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/split_source.hpp"
#include "host/error_trap.hpp"
#include "host/host.hpp"
#include "spreadsheet/object_model/spreadsheet_app.hpp"

namespace zavotrel::conversion {

// What the four split procedures share: a source instance holding the workbook being cut, a
// target instance in which every piece is made and saved, the piece counter that runs on across
// sheets, and the steps of opening, saving a piece and closing. Every step is one numbered
// statement under the procedure's trap; a step that cannot act because an earlier one failed is
// left out rather than reported again.
class SplitSession {
 public:
  SplitSession(host::Host& host, host::Trap& trap, SplitSource source);
  ~SplitSession();
  SplitSession(const SplitSession&) = delete;
  SplitSession& operator=(const SplitSession&) = delete;

  // Opening: the source instance with the workbook open, its alerts off, the source workbook
  // (the last one opened), the target instance, the counter at 1.
  static constexpr int kOpenStatements = 5;
  void Open(int firstStatement);

  // The source workbook's sheets in order (one statement); none when it is not open.
  std::vector<std::shared_ptr<spreadsheet::Worksheet>> Sheets(int statement);
  // Makes `sheet` the current one: the one the piece steps below copy from.
  void SetSheet(std::shared_ptr<spreadsheet::Worksheet> sheet) { sheet_ = std::move(sheet); }
  spreadsheet::Worksheet* Sheet() const { return sheet_.get(); }

  // The last used row and column of the current sheet, absolute on the sheet (two statements);
  // 0 when they cannot be read, so that nothing of that sheet is cut.
  struct LastUsed {
    int32_t row = 0;
    int32_t column = 0;
  };
  static constexpr int kLastUsedStatements = 2;
  LastUsed ReadLastUsed(int firstStatement);

  // A new piece workbook in the target instance (one statement).
  bool AddPiece(int statement);
  spreadsheet::Workbook* Piece() const { return piece_.get(); }
  // The piece's first sheet, activated with its workbook (two statements); null when that failed.
  static constexpr int kActivatePieceStatements = 2;
  std::shared_ptr<spreadsheet::Worksheet> ActivatePiece(int firstStatement);

  // What followed each copy: a yield, the wait for the clipboard, a yield. The engine's clipboard
  // holds the copy at once, so there is nothing to wait for; the yields stay.
  static constexpr int kAfterCopyStatements = 3;
  void AfterCopy(int firstStatement);

  // Saving the piece: its path, the old file's turn, SaveAs (only when the piece holds what it
  // should; reported to the source's record), Close, the counter, the caption. False when the counter cannot move on: no further
  // piece could be named, so the caller makes no more.
  static constexpr int kSaveStatements = 6;
  bool SavePiece(int firstStatement, bool filled);

  // Everything after the copy of a range: AfterCopy, the piece activated, its cell (1, 1)
  // selected, the copy pasted there (only when `copied`), and the piece saved. Its statements
  // run from firstStatement on, as the parts above number them. False as for SavePiece.
  static constexpr int kPastePieceStatements = kAfterCopyStatements + kActivatePieceStatements + 2 + kSaveStatements;
  bool PasteAndSavePiece(int firstStatement, bool copied);

  // Closing: the source workbook, quitting the source and then the target instance, releasing
  // sheet, source workbook, piece workbook, source instance and target instance.
  static constexpr int kCloseStatements = 8;
  void Close(int firstStatement);

  int32_t Counter() const { return counter_; }

  // Whether the pieces start with the source's header row (the option, read when the session began).
  bool RepeatsHeader() const { return look_.headerRow; }
  // The header cells PasteAndSavePiece puts at the top of the pieces from now on, with the copy
  // below them; none for pieces that are only the copy.
  void SetHeader(std::optional<spreadsheet::CellBounds> area) { header_ = area; }
  // Pieces of one cell have no header row to show.
  void DropHeaderLook() { look_.headerRow = false; }

 private:
  host::Host& host_;
  host::Trap& trap_;
  SplitSource source_;
  std::unique_ptr<spreadsheet::SpreadsheetApp> sourceApp_;
  std::unique_ptr<spreadsheet::SpreadsheetApp> target_;
  std::shared_ptr<spreadsheet::Workbook> sourceBook_;
  std::shared_ptr<spreadsheet::Worksheet> sheet_;
  std::shared_ptr<spreadsheet::Workbook> piece_;
  std::string piecePath_;
  std::string caption_;
  int32_t counter_ = 0;
  spreadsheet::WorkbookLook look_;
  std::optional<spreadsheet::CellBounds> header_;
};

// Moves a loop position on by a step of at least 1. Positions are wider than steps, so a
// position past the sheet (start 1 and the largest step) is a number like any other; throws
// std::invalid_argument for a step below 1, so that a loop whose step fails ends.
int64_t Advance(int64_t position, int32_t step);

// The end of a piece that starts at `chunk` × `step` (rows or columns), kept within the sheet's
// `limit`, so that a step reaching past the sheet still takes in the last rows or columns.
int32_t PieceEnd(int32_t chunk, int32_t step, uint32_t limit);

}  // namespace zavotrel::conversion
