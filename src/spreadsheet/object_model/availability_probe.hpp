#pragma once
#include <functional>
#include <optional>
#include <string>

namespace zavotrel::spreadsheet {

// The notice shown when the engine cannot work on this machine; the program ends after it.
extern const char* const kEngineUnavailableMessage;

// Checks that a spreadsheet instance can be created and can do its work: `temporaryFolder`, where
// the conversion makes its temporary files, takes new files. Returns true when it can; otherwise
// shows kEngineUnavailableMessage through `notify` and returns false, and the caller ends the
// program at once.
bool ExcelAvailabilityProbe(const std::string& temporaryFolder, const std::function<void(const std::string&)>& notify);

// Attaching to a spreadsheet application that is already running: gives that application's
// default property text, or nothing when none runs. Engine instances are private to the process,
// so the standard attacher never finds one; tests pass their own.
using RunningInstanceAttacher = std::function<std::optional<std::string>()>;
std::optional<std::string> AttachToNoRunningInstance();

// True when an instance is already running, that is when attaching works and the instance
// answers with the application's name.
bool IsExcelRunning(const RunningInstanceAttacher& attach = AttachToNoRunningInstance);

}  // namespace zavotrel::spreadsheet
