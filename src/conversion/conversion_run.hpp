#pragma once
#include <string_view>

#include "conversion/run_record.hpp"
#include "conversion/side_by_side_turns.hpp"
#include "host/error_trap.hpp"
#include "host/host.hpp"
#include "spreadsheet/object_model/availability_probe.hpp"

namespace zavotrel::conversion {

class JoinedHeader;

inline constexpr std::string_view kNoFilesMessage = "No files added.";
inline constexpr std::string_view kNoFolderMessage = "Folder does not exist. Please select another folder.";
inline constexpr std::string_view kRunningInstanceQuestion =
    "Excel may be open. It is recommended that you close Excel first.\r"
    "Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.\r\n\r\n"
    "Would you like to proceed anyway?";
inline constexpr std::string_view kIdleCaption = "Progress Bar";
// The name of the workbook the many-to-one mode writes.
inline constexpr std::string_view kJoinedBaseName = "Joined";

// What the "Start Converting" button does, over the list, mode and output folder the Host
// shows. One object lives as long as the window (or the command line's run).
class ConversionRun {
 public:
  explicit ConversionRun(host::Host& host,
                         spreadsheet::RunningInstanceAttacher attach = spreadsheet::AttachToNoRunningInstance);

  // Checks the inputs (list not empty, output folder exists, no running spreadsheet instance or
  // the user goes on anyway), then converts the listed files in the chosen mode: one workbook
  // per file, all files joined into "Joined", or each file cut into pieces. Ends with what it
  // wrote flushed to the disk, the pointer and progress display reset and "Done." with the
  // notes of the run's record. Failing steps show the ErrorReport and the run goes on. A press
  // while a run is going on (the Host yields) returns at once.
  void PushButton2_Click();

  // How many files one-to-one and one-to-many convert at once, and many-to-one joins
  // (RunTurnsSideBySide); 1, the default, takes them one after another on the calling thread.
  void SetJobs(int jobs) { jobs_ = jobs < 1 ? 1 : jobs; }

  bool ConversionInProgress() const { return conversionInProgress_; }
  // What the last run that got past its checks wrote.
  const RunRecord& LastRun() const { return record_; }


 private:
  void OneToOne(host::Trap& trap);
  // List entries 1 to the count taken at the start, each through `turn`: side by side with
  // several jobs, else one after another, the statement `step` counting on between them.
  void EachListEntry(host::Trap& trap, int first, int step, const FileTurn& turn);
  void ManyToOne(host::Trap& trap);
  // Joins list entries 1 to `bound` into `destination` on jobs side by side, in list order; true
  // when any of them arrived whole. With `header`, first records equal to it are left out.
  bool JoinSideBySide(host::Trap& trap, int32_t bound, const std::string& destination, JoinedHeader* header);
  void OneToMany(host::Trap& trap);
  // Every listed workbook back to CSV files, one per sheet or joined.
  void ToCsv(host::Trap& trap);
  void Finish(host::Trap& trap);

  host::Host& host_;
  spreadsheet::RunningInstanceAttacher attach_;
  bool conversionInProgress_ = false;
  int jobs_ = 1;
  RunRecord record_;
};

}  // namespace zavotrel::conversion
