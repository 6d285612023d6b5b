#include "conversion/conversion_run.hpp"

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>

#include "conversion/convert_one_file.hpp"
#include "conversion/durable_flush.hpp"
#include "conversion/file_append.hpp"
#include "conversion/list_order.hpp"
#include "conversion/sheet_per_file.hpp"
#include "conversion/side_by_side_turns.hpp"
#include "conversion/split_dispatch.hpp"
#include "conversion/temporary_file.hpp"
#include "conversion/text_joining.hpp"
#include "conversion/workbook_to_csv.hpp"
#include "host/error_trap.hpp"
#include "host/path_helpers.hpp"
#include "spreadsheet/format/number_format.hpp"
#include "spreadsheet/object_model/spreadsheet_app.hpp"

namespace zavotrel::conversion {
namespace {

// Statement numbers of the run, in the order the statements are written.
constexpr int kOneToOneFirst = 118;
constexpr int kOneToOneStep = kOneToOneFirst + 2 + 2 * kConvertListEntryStatements;
constexpr int kManyToOneFirst = kOneToOneStep + 2;
constexpr int kManyToOneConvert = kManyToOneFirst + 2 * 12;  // after the join loop's twelve
constexpr int kOneToManyFirst = kManyToOneConvert + 2 * kConvertTemporaryCsvStatementsAlertsOn;
constexpr int kFinishFirst = kOneToManyFirst + 2 * kOneToManyStatements;
// The mode that came last numbers its statements after those of the others.
constexpr int kToCsvFirst = kFinishFirst + 2 * 6;
constexpr int kToCsvStep = kToCsvFirst + 2 + 2 * kWorkbookToCsvStatements;

// What one list entry of the join loop gave.
struct JoinedEntry {
  std::string input;
  bool joined = false;  // all of its records arrived
  std::optional<std::string> failure;  // why it did not, when that was told
};

// Clears the flag however the press ends.
class InProgressGuard {
 public:
  explicit InProgressGuard(bool& flag) : flag_(flag) {}
  ~InProgressGuard() { flag_ = false; }
  InProgressGuard(const InProgressGuard&) = delete;
  InProgressGuard& operator=(const InProgressGuard&) = delete;

 private:
  bool& flag_;
};

// One list entry of the join loop: its records go onto the end of `destination`, or into it
// afresh for `joinIndex` below 2; with no destination only the progress moves on.
// With `first`, its first record is told back, and left out when it equals `header`.
JoinedEntry JoinListEntry(host::Host& host, host::Trap& trap, int32_t i, const std::string& destination, int32_t joinIndex,
                          JoinedFirstRecord* first = nullptr, const std::string* header = nullptr) {
  const int n = kManyToOneFirst;
  JoinedEntry entry;
  const host::FailureWatch failure;
  trap.Run(n + 10, [&] { host.SetPointer(host::MousePointer::Hourglass); });
  const bool haveInput = trap.Run(n + 12, [&] { entry.input = host.ListEntry(i); });
  trap.Run(n + 14, [&] { host.SetProgressValue(ProgressPercent(i, host.ListCount())); });
  trap.Run(n + 16, [&] { host.SetProgressCaption("Processing: " + host::FileNameOf(entry.input)); });
  trap.Run(n + 18, [&] { host.Yield(); });
  if (haveInput && !destination.empty()) {
    trap.Run(n + 20, [&] {
      if (spreadsheet::LooksLikeZipPackage(entry.input)) ThrowAlreadyAWorkbook(entry.input);
      entry.joined = JoinFilesFSO(host, entry.input, destination, joinIndex, first, header);
    });
  }
  if (haveInput && !entry.joined) entry.failure = failure.First();
  return entry;
}

}  // namespace

ConversionRun::ConversionRun(host::Host& host, spreadsheet::RunningInstanceAttacher attach)
    : host_(host), attach_(std::move(attach)) {}

void ConversionRun::PushButton2_Click() {
  host::Trap trap(host_, host::ErrorLocation("Form1", "PushButton2_Click"));
  bool alreadyRunning = false;
  trap.Run(100, [&] { alreadyRunning = conversionInProgress_; });
  if (alreadyRunning) return;
  // Between runs no cell holds a format index: a window open for long forgets the formats of the
  // workbooks it read before, so that they never fill the registry.
  spreadsheet::ClearEngineClipboard();
  spreadsheet::ReclaimFormatsIfCrowded();
  trap.Run(102, [&] { conversionInProgress_ = true; });
  InProgressGuard guard(conversionInProgress_);

  bool stop = false;
  trap.Run(104, [&] {
    if (host_.ListCount() == 0) {
      host_.ShowMessage(std::string(kNoFilesMessage));
      stop = true;
    }
  });
  if (stop) return;
  trap.Run(106, [&] {
    if (!host::FolderExists(host_.OutputFolder())) {
      host_.ShowMessage(std::string(kNoFolderMessage));
      stop = true;
    }
  });
  if (stop) return;
  bool running = false;
  trap.Run(108, [&] { running = spreadsheet::IsExcelRunning(attach_); });
  if (running) {
    trap.Run(110, [&] { stop = !host_.AskYesNo(std::string(kRunningInstanceQuestion)); });
    if (stop) return;
  }
  trap.Run(112, [&] { host_.Yield(); });
  trap.Run(114, [&] { host_.SetPointer(host::MousePointer::Hourglass); });

  record_ = RunRecord([this](const std::string& path) { host_.WorkbookWritten(path); });
  host::ConversionMode mode = host::ConversionMode::None;
  trap.Run(116, [&] { mode = host_.Mode(); });
  switch (mode) {
    case host::ConversionMode::OneToOne:
      OneToOne(trap);
      break;
    case host::ConversionMode::ManyToOne:
      ManyToOne(trap);
      break;
    case host::ConversionMode::OneToMany:
      OneToMany(trap);
      break;
    case host::ConversionMode::ToCsv:
      ToCsv(trap);
      break;
    case host::ConversionMode::None:
      break;
  }
  Finish(trap);
}

void ConversionRun::EachListEntry(host::Trap& trap, int first, int step, const FileTurn& turn) {
  // The bound is taken once: files appended meanwhile wait for the next press.
  int32_t bound = 0;
  trap.Run(first, [&] { bound = host_.ListCount(); });
  if (jobs_ > 1 && bound > 1) {
    RunTurnsSideBySide(host_, trap, bound, jobs_, record_, turn);
    return;
  }
  for (int32_t i = 1; i <= bound;) {
    turn(host_, trap, i, record_);
    if (!trap.Run(step, [&] { i = host::NextCounter(i); })) break;
  }
}

void ConversionRun::OneToOne(host::Trap& trap) {
  EachListEntry(trap, kOneToOneFirst, kOneToOneStep,
                [](host::Host& host, host::Trap& turnTrap, int32_t index, RunRecord& record) {
                  ConvertListEntry(host, turnTrap, index, kOneToOneFirst + 2, record, OutputKind::Workbook);
                });
}

void ConversionRun::ToCsv(host::Trap& trap) {
  EachListEntry(trap, kToCsvFirst, kToCsvStep,
                [](host::Host& host, host::Trap& turnTrap, int32_t index, RunRecord& record) {
                  WorkbookToCsvListEntry(host, turnTrap, index, kToCsvFirst + 2, record);
                });
}

void ConversionRun::OneToMany(host::Trap& trap) {
  if (jobs_ <= 1) {
    RunOneToManyLoop(host_, trap, kOneToManyFirst, record_);
    return;
  }
  int32_t bound = 0;
  trap.Run(kOneToManyFirst, [&] { bound = host_.ListCount(); });
  RunTurnsSideBySide(host_, trap, bound, jobs_, record_,
                     [](host::Host& host, host::Trap& turnTrap, int32_t index, RunRecord& record) {
                       OneToManyTurn(host, turnTrap, index, kOneToManyFirst + 2, record);
                     });
}

void ConversionRun::ManyToOne(host::Trap& trap) {
  const int n = kManyToOneFirst;
  std::string output;
  std::unique_ptr<TemporaryFile> csv;
  int32_t bound = 0;
  bool anyJoined = false;

  trap.Run(n, [&] { host_.Yield(); });
  bool sheetPerFile = false;
  bool headerRow = false;
  trap.Run(n + 2, [&] {
    output = host::CollapseBackslashes(host_.OutputFolder() + "/" + std::string(kJoinedBaseName) + ".xlsx");
  });
  // An earlier "Joined" stays until the save renames the new one over it whole: a join that
  // fails or is stopped keeps it, and an input that is the output is read before it goes.
  trap.Run(n + 4, [&] {
    const host::WorkbookOptions options = host_.Options();
    sheetPerFile = options.sheetPerFile;
    headerRow = options.headerRow;
  });
  if (sheetPerFile && !output.empty()) {
    JoinFilesAsSheets(host_, output, record_, jobs_);
    return;
  }
  trap.Run(n + 6, [&] { csv = std::make_unique<TemporaryFile>(kTemporaryCsvSuffix); });
  trap.Run(n + 8, [&] { bound = host_.ListCount(); });
  // With a header row the joined sheet has the first file's header once: the same first row of
  // a later file is left out, another one stays as data and is named in the closing message.
  std::optional<JoinedHeader> header;
  if (headerRow) header.emplace();
  if (jobs_ > 1 && bound > 1 && csv) {
    anyJoined = JoinSideBySide(trap, bound, csv->Path(), header ? &*header : nullptr);
  } else {
    for (int32_t i = 1; i <= bound;) {
      JoinedFirstRecord first;
      const JoinedEntry entry = JoinListEntry(host_, trap, i, csv ? csv->Path() : std::string(), i,
                                              header ? &first : nullptr, header ? header->Bytes() : nullptr);
      if (entry.joined) {
        anyJoined = true;
        if (header) header->Take(entry.input, first);
      }
      if (entry.failure) record_.Failed(entry.input, *entry.failure);
      if (!trap.Run(n + 22, [&] { i = host::NextCounter(i); })) break;
    }
  }
  if (header)
    for (const std::string& note : header->Notes()) record_.AddNote(note);
  if (output.empty()) return;  // reported: there is no path to save to
  ConvertTemporaryCsv(host_, trap, csv, anyJoined, "the joined text", {output, output, &record_}, kManyToOneConvert,
                      false);
}

bool ConversionRun::JoinSideBySide(host::Trap& trap, int32_t bound, const std::string& destination, JoinedHeader* header) {
  const int n = kManyToOneFirst;
  ListOrder order(bound);
  std::atomic<bool> anyJoined{false};
  RunTurnsSideBySide(host_, trap, bound, jobs_, record_, [&](host::Host& host, host::Trap& turnTrap, int32_t i, RunRecord& record) {
    const ListOrderPlace place(order, i);
    // Each source goes into a part of its own, appended to the joined text in list order.
    std::unique_ptr<TemporaryFile> part;
    turnTrap.Run(n + 6, [&] { part = std::make_unique<TemporaryFile>(kTemporaryCsvSuffix); });
    // The header is known only in list order: a first record equal to it is left out on appending.
    JoinedFirstRecord first;
    const JoinedEntry entry = JoinListEntry(host, turnTrap, i, part ? part->Path() : std::string(), 1, header ? &first : nullptr);
    if (entry.failure) record.Failed(entry.input, *entry.failure);
    if (!entry.joined) return;
    turnTrap.Run(n + 20, [&] {
      order.WaitForTurn(host, i);
      try {
        if (header && header->Take(entry.input, first))
          AppendFile(part->Path(), destination, first.offset, first.bytes.size());
        else
          AppendFile(part->Path(), destination);
      } catch (const std::exception& error) {
        throw std::runtime_error("Cannot write " + destination + " (the copy of " + entry.input + "): " + error.what());
      }
      anyJoined = true;
    });
  });
  return anyJoined;
}

void ConversionRun::Finish(host::Trap& trap) {
  const int n = kFinishFirst;
  // Once for the whole run, still under the hourglass, so that "Done." means on the disk.
  trap.Run(n, [&] {
    if (record_.WrittenCount() > 0) FlushToDisk(record_.Folders());
  });
  trap.Run(n + 2, [&] { host_.SetPointer(host::MousePointer::Arrow); });
  trap.Run(n + 4, [&] { host_.SetProgressValue(0); });
  trap.Run(n + 6, [&] { host_.SetProgressIdle(std::string(kIdleCaption)); });
  trap.Run(n + 8, [&] { host_.ShowClosingMessage(host::ClosingMessage{record_.Notes(), record_.Failures()}); });
  trap.Run(n + 10, [&] { conversionInProgress_ = false; });
}

}  // namespace zavotrel::conversion
