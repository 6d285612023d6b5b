#include "conversion/sheet_per_file.hpp"

#include <memory>
#include <stdexcept>

#include "conversion/convert_one_file.hpp"
#include "conversion/sheet_names.hpp"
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
    return source.Workbooks().OpenText(csv.Path(), kJoinedTextSeparator, TextColumnsOf(options));
  } catch (const std::exception& error) {
    throw std::runtime_error(ShownAs(error.what(), csv.Path(), input));
  }
}

}  // namespace

void JoinFilesAsSheets(host::Host& host, const std::string& output, RunRecord& record) {
  host::Trap trap(host, host::ErrorLocation("Main", "JoinFilesAsSheets"));
  std::unique_ptr<SpreadsheetApp> target;
  std::shared_ptr<Workbook> book;
  host::WorkbookOptions options;
  SheetNames names;
  int32_t bound = 0;
  bool anySheet = false;  // the new workbook's own first sheet is taken by the first one
  std::vector<std::string> continued;  // notes for files longer than a sheet

  trap.Run(100, [&] { options = host.Options(); });
  trap.Run(102, [&] { target = SpreadsheetApp::Create(); });
  if (target) trap.Run(104, [&] { (book = target->Workbooks().Add())->SetLook(LookOf(options)); });
  trap.Run(106, [&] { bound = host.ListCount(); });
  for (int32_t i = 1; i <= bound && book;) {
    std::string input;
    trap.Run(108, [&] { host.SetPointer(host::MousePointer::Hourglass); });
    const bool haveInput = trap.Run(110, [&] { input = host.ListEntry(i); });
    trap.Run(112, [&] { host.SetProgressValue(ProgressPercent(i, host.ListCount())); });
    trap.Run(114, [&] { host.SetProgressCaption("Processing: " + host::FileNameOf(input)); });
    trap.Run(116, [&] { host.Yield(); });
    if (haveInput) {
      trap.Run(118, [&] {
        auto source = SpreadsheetApp::Create();
        source->SetDisplayAlerts(false);
        const auto opened = OpenInput(host, *source, input, options);
        if (!opened) return;
        const std::string base = host::BaseNameOf(host::FileNameOf(input));
        // A file longer than one sheet goes on over "name (2)" …, as the names come free.
        std::vector<std::string> taken;
        for (const auto& sheet : opened->Worksheets()) {
          sheet->UsedRange().Copy();
          const auto onto = anySheet ? book->AddWorksheet() : book->ActiveSheet();
          onto->Paste();
          onto->Range("A1").Select();
          taken.push_back(names.Take(base));
          onto->Data().Rename(taken.back());
          anySheet = true;
        }
        // A workbook brings its own sheets; the sheets after a text's first are its rows that
        // did not fit.
        if (taken.size() > 1 && !spreadsheet::LooksLikeZipPackage(input)) {
          const std::string sheets = taken.size() == 2 ? "the sheet \"" + taken[1] + "\""
                                                       : "the sheets \"" + taken[1] + "\" to \"" + taken.back() + "\"";
          continued.push_back(input + " has more rows than one sheet holds: they continue on " + sheets + " of " +
                              output + ".");
        }
        source->Quit();
      });
    }
    if (!trap.Run(120, [&] { i = host::NextCounter(i); })) break;
  }
  // Nothing read, nothing saved: every failure has been reported, and an empty "Joined" says nothing.
  if (anySheet) {
    trap.Run(122, [&] {
      book->Worksheets(1)->Activate();
      book->SaveAs(output, spreadsheet::kXlOpenXmlWorkbook);
      record.Saved(output, output, 1);
      for (std::string& note : continued) record.AddNote(std::move(note));
    });
  }
  if (target) trap.Run(124, [&] { target->Quit(); });
}

}  // namespace zavotrel::conversion
