#include "conversion/split_rows_columns.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "conversion/size_prompts.hpp"
#include "conversion/split_helpers.hpp"
#include "conversion/split_session.hpp"
#include "host/error_trap.hpp"
#include "spreadsheet/model/grid_limits.hpp"

namespace zavotrel::conversion {
namespace {

using Axis = host::SizeAxis;

// The text that addresses the piece's rows ("4:6") or columns ("D:F").
std::string PieceAddress(Axis axis, int32_t start, int32_t end) {
  if (axis == Axis::Rows) return std::to_string(start) + ":" + std::to_string(end);
  return ColumnLetters(start) + ":" + ColumnLetters(end);
}

void SplitByWholeLines(host::Host& host, const SplitSource& source, int32_t step, Axis axis) {
  host::Trap trap(host, host::ErrorLocation(kSplitModule, axis == Axis::Rows ? "SplitFileByRow" : "SplitFileByColumn"));
  const std::string_view prompt = axis == Axis::Rows ? kRowStepPrompt : kColumnStepPrompt;
  // Pieces end at the sheet's edge even when a step reaches beyond it, so the last rows
  // (columns) of a full sheet are never lost to a range the sheet cannot address.
  const uint32_t limit = axis == Axis::Rows ? spreadsheet::kMaxRows : spreadsheet::kMaxColumns;

  // The step prompt: asked until the answer gives a whole step from 1 to 2,147,483,647; a
  // cancelled box ends the split, with no pieces.
  bool ask = false;
  trap.Run(100, [&] { ask = step == kAskForStep; });
  if (ask) {
    std::optional<std::string> answer;
    std::optional<int32_t> asked;
    std::string question(prompt);
    do {
      // A box that cannot be shown cannot be answered either: no step, no pieces.
      if (!trap.Run(102, [&] { answer = host.SizeInputBox(axis, question, "", std::string(kStepDefault)); })) return;
      if (!answer) {
        source.NoteCancelled();
        return;
      }
      trap.Run(104, [&] { asked = WholeSizeFrom(ReadLeadingNumber(answer)); });
      // Asked again, the question says first why the answer was refused.
      if (!asked) question = SizeRefusal(*answer).value_or("That answer gives no size.") + "\n\n" + std::string(prompt);
    } while (!asked);
    trap.Run(106, [&] { step = *asked; });
  }

  SplitSession session(host, trap, source);
  session.Open(108);
  bool counterSpent = false;  // no further piece could be named
  for (const auto& sheet : session.Sheets(118)) {
    if (counterSpent) break;
    session.SetSheet(sheet);
    trap.Run(120, [&] { host.Yield(); });
    const SplitSession::LastUsed last = session.ReadLastUsed(122);
    bool cut = false;
    trap.Run(126, [&] { cut = last.row > 1 || last.column > 1 || (last.row == 1 && !sheet->Cells(1, 1).Text().empty()); });
    if (!cut) continue;

    // With a header row, every piece of a split by rows is the header and `step` data rows under
    // it; a sheet that is only the header still gives one piece.
    const bool header = axis == Axis::Rows && session.RepeatsHeader();
    session.SetHeader(header ? std::optional<spreadsheet::CellBounds>({1, 1, 1, static_cast<uint32_t>(last.column)})
                             : std::nullopt);
    const int32_t lastLine = axis == Axis::Rows ? (header ? std::max(last.row, 2) : last.row) : last.column;
    int64_t start = 0;  // wider than the step: after the last piece it may lie past the sheet
    int32_t chunk = 0;
    trap.Run(128, [&] { start = header ? 2 : 1; });
    trap.Run(130, [&] { chunk = 1; });
    bool more = false;
    trap.Run(132, [&] {
      if (step < 1) throw std::invalid_argument("Invalid procedure call or argument");
      more = start <= lastLine;
    });
    while (more) {
      trap.Run(134, [&] { host.Yield(); });
      session.AddPiece(136);
      trap.Run(138, [&] { sheet->Activate(); });
      const bool copied = trap.Run(140, [&] {
        const int32_t end = header ? PieceEnd(chunk, step, limit - 1) + 1 : PieceEnd(chunk, step, limit);
        const std::string address = PieceAddress(axis, static_cast<int32_t>(start), end);
        (axis == Axis::Rows ? sheet->Rows(address) : sheet->Columns(address)).Copy();
      });
      // A start that cannot move on would never pass the last line: the sheet is done.
      const bool advanced = trap.Run(142, [&] { start = Advance(start, step); });
      if (!session.PasteAndSavePiece(144, copied)) {
        counterSpent = true;
        break;
      }
      if (!trap.Run(170, [&] { chunk = host::NextCounter(chunk); }) || !advanced) break;
      trap.Run(132, [&] { more = start <= lastLine; });
    }
  }
  session.Close(172);
}

}  // namespace

void SplitFileByRow(host::Host& host, const SplitSource& source, int32_t step) {
  SplitByWholeLines(host, source, step, Axis::Rows);
}

void SplitFileByColumn(host::Host& host, const SplitSource& source, int32_t step) {
  SplitByWholeLines(host, source, step, Axis::Columns);
}

}  // namespace zavotrel::conversion
