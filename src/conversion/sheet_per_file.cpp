#include "conversion/sheet_per_file.hpp"

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "conversion/convert_one_file.hpp"
#include "conversion/list_order.hpp"
#include "conversion/sheet_names.hpp"
#include "conversion/side_by_side_turns.hpp"
#include "conversion/temporary_file.hpp"
#include "conversion/text_joining.hpp"
#include "host/error_trap.hpp"
#include "host/path_helpers.hpp"
#include "spreadsheet/object_model/spreadsheet_app.hpp"

namespace zavotrel::conversion {
namespace {

using spreadsheet::SpreadsheetApp;
using spreadsheet::Workbook;

// One input's sheets, in a source instance of their own that goes when they have been copied.
std::shared_ptr<Workbook> OpenInput(host::Host& host, SpreadsheetApp& source, const std::string& input,
                                    const host::WorkbookOptions& options) {
  if (spreadsheet::LooksLikeZipPackage(input)) return source.Workbooks().Open(input);
  TemporaryFile csv(kTemporaryCsvSuffix);
  // The joiner has reported why, when it could not read the file.
  if (!JoinFilesFSO(host, input, csv.Path(), 1)) return nullptr;
  try {
    return source.Workbooks().OpenText(csv.Path(), kJoinedTextSeparator, TextColumnsOf(options), options.headerRow);
  } catch (const std::exception& error) {
    ThrowShownAs(error, csv.Path(), input);
  }
}

// The workbook the sheets go into and what adding them has settled so far.
struct SheetsJoin {
  std::string output;
  std::shared_ptr<Workbook> book;
  SheetNames names;
  bool anySheet = false;  // the new workbook's own first sheet is taken by the first one
  std::vector<std::string> continued;  // notes for files longer than a sheet
};

// One list entry: its sheets are read, then, once `takeTurn` returns (at once, or when the
// entries before it are in), added to the workbook.
void AddEntrySheets(host::Host& host, host::Trap& trap, int32_t i, const host::WorkbookOptions& options, SheetsJoin& join,
                    RunRecord& record, const std::function<void()>& takeTurn) {
  std::string input;
  const host::FailureWatch failure;
  bool added = false;
  trap.Run(108, [&] { host.SetPointer(host::MousePointer::Hourglass); });
  const bool haveInput = trap.Run(110, [&] { input = host.ListEntry(i); });
  trap.Run(112, [&] { host.SetProgressValue(ProgressPercent(i, host.ListCount())); });
  trap.Run(114, [&] { host.SetProgressCaption("Processing: " + host::FileNameOf(input)); });
  trap.Run(116, [&] { host.Yield(); });
  if (!haveInput) return;
  trap.Run(118, [&] {
    auto source = SpreadsheetApp::Create();
    source->SetDisplayAlerts(false);
    const auto opened = OpenInput(host, *source, input, options);
    if (!opened) return;
    takeTurn();
    const std::string base = host::BaseNameOf(host::FileNameOf(input));
    // A file longer than one sheet goes on over "name (2)" …, as the names come free.
    std::vector<std::string> taken;
    for (const auto& sheet : opened->Worksheets()) {
      sheet->UsedRange().Copy();
      const auto onto = join.anySheet ? join.book->AddWorksheet() : join.book->ActiveSheet();
      onto->Paste();
      onto->Range("A1").Select();
      taken.push_back(join.names.Take(base));
      onto->Data().Rename(taken.back());
      join.anySheet = true;
    }
    added = true;
    // A workbook brings its own sheets; the sheets after a text's first are its rows that
    // did not fit.
    if (taken.size() > 1 && !spreadsheet::LooksLikeZipPackage(input)) {
      const std::string sheets = taken.size() == 2 ? "the sheet \"" + taken[1] + "\""
                                                   : "the sheets \"" + taken[1] + "\" to \"" + taken.back() + "\"";
      join.continued.push_back(input + " has more rows than one sheet holds: they continue on " + sheets + " of " +
                               join.output + ".");
    }
    source->Quit();
  });
  if (!added && failure.First()) record.Failed(input, *failure.First());
}

}  // namespace

void JoinFilesAsSheets(host::Host& host, const std::string& output, RunRecord& record, int jobs) {
  host::Trap trap(host, host::ErrorLocation("Main", "JoinFilesAsSheets"));
  std::unique_ptr<SpreadsheetApp> target;
  SheetsJoin join;
  join.output = output;
  host::WorkbookOptions options;
  int32_t bound = 0;

  trap.Run(100, [&] { options = host.Options(); });
  trap.Run(102, [&] { target = SpreadsheetApp::Create(); });
  if (target) trap.Run(104, [&] { (join.book = target->Workbooks().Add())->SetLook(LookOf(options)); });
  trap.Run(106, [&] { bound = host.ListCount(); });
  if (jobs > 1 && bound > 1 && join.book) {
    // Files are read side by side; their sheets are added one file at a time, in list order.
    ListOrder order(bound);
    RunTurnsSideBySide(host, trap, bound, jobs, record, [&](host::Host& turnHost, host::Trap& turnTrap, int32_t i, RunRecord& turnRecord) {
      const ListOrderPlace place(order, i);
      AddEntrySheets(turnHost, turnTrap, i, options, join, turnRecord, [&] { order.WaitForTurn(turnHost, i); });
    });
  } else {
    for (int32_t i = 1; i <= bound && join.book;) {
      AddEntrySheets(host, trap, i, options, join, record, [] {});
      if (!trap.Run(120, [&] { i = host::NextCounter(i); })) break;
    }
  }
  // Nothing read, nothing saved: every failure has been reported, and an empty "Joined" says nothing.
  if (join.anySheet) {
    trap.Run(122, [&] {
      join.book->Worksheets(1)->Activate();
      join.book->SaveAs(output, spreadsheet::kXlOpenXmlWorkbook);
      record.Saved(output, output, 1);
      for (std::string& note : join.continued) record.AddNote(std::move(note));
    });
  }
  if (target) trap.Run(124, [&] { target->Quit(); });
}

}  // namespace zavotrel::conversion
