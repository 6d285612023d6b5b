#pragma once

namespace zavotrel::cli {

// Ctrl+C, SIGTERM and SIGHUP during a run. The first one is kept until the run next yields,
// a point where no workbook is half written; a second one ends the process at once. Either way
// the temporary CSV goes with it.
void InstallInterruptHandlers();
bool InterruptRequested();
// Removes the temporary CSV and ends the process by the signal that asked for it.
[[noreturn]] void EndForInterrupt();

}  // namespace zavotrel::cli
