#pragma once
#include <cstdint>
#include <functional>

#include "conversion/run_record.hpp"
#include "host/error_trap.hpp"
#include "host/host.hpp"

namespace zavotrel::conversion {

// One turn of a file loop: list entry `index` converted through `host`, its failures reported
// under `trap`, its saves told to `record`.
using FileTurn = std::function<void(host::Host& host, host::Trap& trap, int32_t index, RunRecord& record)>;

// Runs the turns for list entries 1 to `bound` on up to `jobs` threads at once, each with its own
// engine instances, JobHost and RunRecord, as if they ran one after another:
// - what a turn shows (error reports, written workbooks) and the notes of its saves reach `host`
//   and `record` whole and in the order of the list, each once all turns before it have ended;
// - a turn whose workbook could take a name that an earlier turn could take (RunRecord::NameFamily)
//   starts only after that turn has ended, so every name is the one a serial run would give;
// - the progress display shows how many of the turns have ended and a file being worked on.
// The run's host is read only on this thread, at the start, and yielded to about every 50 ms;
// when its Yield stops the run (host::RunStopped), every turn stops at its next yield, what the
// turns did is shown, and RunStopped goes on to the caller. Anything else that escapes a turn's
// own trap stops the run the same way and then goes on to the caller, as it would with one job.
// When the system starts fewer threads than asked, fewer turns run at once.
void RunTurnsSideBySide(host::Host& host, const host::Trap& trap, int32_t bound, int jobs, RunRecord& record,
                        const FileTurn& turn);

}  // namespace zavotrel::conversion
