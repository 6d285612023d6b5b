#include "conversion/split_session.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "conversion/convert_one_file.hpp"
#include "conversion/split_helpers.hpp"
#include "host/path_helpers.hpp"

namespace zavotrel::conversion {

using spreadsheet::SpreadsheetApp;

SplitSession::SplitSession(host::Host& host, host::Trap& trap, SplitSource source)
    : host_(host), trap_(trap), source_(std::move(source)), look_(LookOf(host.Options())) {}

// An instance still held here (a procedure left early) quits with its workbooks.
SplitSession::~SplitSession() = default;

void SplitSession::Open(int n) {
  trap_.Run(n, [&] {
    sourceApp_ = OpenWorkbookInstance(source_.workbook, source_.ownCopy ? source_.piecesNamedAfter : std::string());
  });
  if (sourceApp_) trap_.Run(n + 2, [&] { sourceApp_->SetDisplayAlerts(false); });
  if (sourceApp_) trap_.Run(n + 4, [&] { sourceBook_ = sourceApp_->Workbooks().Item(sourceApp_->Workbooks().Count()); });
  // Nothing to cut without the source workbook; no pieces need a target then.
  if (sourceBook_) trap_.Run(n + 6, [&] { target_ = SpreadsheetApp::Create(); });
  trap_.Run(n + 8, [&] { counter_ = 1; });
}

std::vector<std::shared_ptr<spreadsheet::Worksheet>> SplitSession::Sheets(int statement) {
  std::vector<std::shared_ptr<spreadsheet::Worksheet>> sheets;
  if (sourceBook_ && target_) trap_.Run(statement, [&] { sheets = sourceBook_->Worksheets(); });
  return sheets;
}

SplitSession::LastUsed SplitSession::ReadLastUsed(int n) {
  LastUsed last;
  if (!sheet_) return last;
  trap_.Run(n, [&] {
    const spreadsheet::CellRange used = sheet_->UsedRange();
    last.row = used.Rows(used.RowsCount()).Row();
  });
  trap_.Run(n + 2, [&] {
    const spreadsheet::CellRange used = sheet_->UsedRange();
    last.column = used.Columns(used.ColumnsCount()).Column();
  });
  // Half an answer would cut the sheet along one side only.
  if (last.row == 0 || last.column == 0) last = {};
  return last;
}

bool SplitSession::AddPiece(int statement) {
  piece_.reset();
  if (!target_) return false;
  return trap_.Run(statement, [&] { (piece_ = target_->Workbooks().Add())->SetLook(look_); });
}

std::shared_ptr<spreadsheet::Worksheet> SplitSession::ActivatePiece(int n) {
  std::shared_ptr<spreadsheet::Worksheet> onto;
  if (!piece_) return onto;
  if (!trap_.Run(n, [&] { piece_->Activate(); })) return onto;
  trap_.Run(n + 2, [&] {
    auto sheet = piece_->ActiveSheet();
    sheet->Activate();
    onto = std::move(sheet);
  });
  return onto;
}

void SplitSession::AfterCopy(int n) {
  trap_.Run(n, [&] { host_.Yield(); });
  trap_.Run(n + 2, [] {});  // the wait for the clipboard: none is needed
  trap_.Run(n + 4, [&] { host_.Yield(); });
}

bool SplitSession::PasteAndSavePiece(int n, bool copied) {
  AfterCopy(n);
  n += 2 * kAfterCopyStatements;
  const auto onto = ActivatePiece(n);
  n += 2 * kActivatePieceStatements;
  bool pasted = false;
  if (onto && copied) {
    // The header cells, when the piece repeats them, go above the copied rows.
    trap_.Run(n, [&] { onto->Cells(header_ ? 2 : 1, 1).Select(); });
    pasted = trap_.Run(n + 2, [&] {
      onto->Paste();
      if (header_) onto->Data().PasteFrom(sheet_->Data(), *header_, 1, 1);
    });
  }
  return SavePiece(n + 4, pasted);
}

bool SplitSession::SavePiece(int n, bool filled) {
  bool havePath = false;
  if (piece_) {
    havePath = trap_.Run(n, [&] {
      // The output folder is read anew for every piece: the one in the box when the piece is saved.
      piecePath_ = host::CollapseBackslashes(
          host::CollapseBackslashes(host_.OutputFolder() + "/" + host::FileNameOf(PieceFileName(source_.piecesNamedAfter, counter_))));
    });
    // SaveAs replaces an old file of that name only once the new one is complete, so the old one
    // is not deleted beforehand: a save that fails leaves it as it was. The yield stays.
    trap_.Run(n + 2, [&] { host_.Yield(); });
    if (havePath && filled) {
      trap_.Run(n + 4, [&] {
        piece_->SaveAs(piecePath_);
        if (source_.record) source_.record->Saved(piecePath_, source_.piecesNamedAfter, 1);
      });
    }
    trap_.Run(n + 6, [&] { piece_->Close(); });
  }
  const bool counted = trap_.Run(n + 8, [&] { counter_ = host::NextCounter(counter_); });
  trap_.Run(n + 10, [&] {
    caption_.assign("Processing string ");
    char digits[16];
    caption_.append(digits, std::to_chars(digits, digits + sizeof digits, counter_).ptr);
    caption_.append(" in file ").append(source_.piecesNamedAfter);
    host_.SetProgressCaption(caption_);
  });
  return counted;
}

void SplitSession::Close(int n) {
  if (sourceBook_) trap_.Run(n, [&] { sourceBook_->Close(); });
  if (sourceApp_) trap_.Run(n + 2, [&] { sourceApp_->Quit(); });
  if (target_) trap_.Run(n + 4, [&] { target_->Quit(); });
  trap_.Run(n + 6, [&] { sheet_.reset(); });
  trap_.Run(n + 8, [&] { sourceBook_.reset(); });
  trap_.Run(n + 10, [&] { piece_.reset(); });
  trap_.Run(n + 12, [&] { sourceApp_.reset(); });
  trap_.Run(n + 14, [&] { target_.reset(); });
}

int64_t Advance(int64_t position, int32_t step) {
  if (step < 1) throw std::invalid_argument("Invalid procedure call or argument");
  if (position > std::numeric_limits<int64_t>::max() - step) throw std::overflow_error("Overflow");
  return position + step;
}

int32_t PieceEnd(int32_t chunk, int32_t step, uint32_t limit) {
  const int64_t end = int64_t{chunk} * step;
  return static_cast<int32_t>(std::clamp<int64_t>(end, std::numeric_limits<int32_t>::min(), limit));
}

}  // namespace zavotrel::conversion
