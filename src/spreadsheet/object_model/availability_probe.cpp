/*
 * Decides whether the engine can work on this machine. The probe creates an instance, quits it,
 * and checks the temporary folder with access(); when anything fails it sends the notice once
 * through the caller's callback. The running-instance check asks an attacher for a name and treats
 * any exception as no instance running.
 */
#include "spreadsheet/object_model/availability_probe.hpp"

#include <unistd.h>

#include "spreadsheet/object_model/spreadsheet_app.hpp"

namespace zavotrel::spreadsheet {

const char* const kEngineUnavailableMessage =
    "Error 842001. A normal instance of Excel could not be created.\r\n\r\n"
    "1. Please make sure Excel is installed on this computer.\r\n\r\n"
    "2. Please open Excel normally and make sure a blank spreadsheet opens immediately without any "
    "interrupting window (such as an Excel file recovery window).\r\n\r\n"
    "3. Please make sure that when you double-click on a XLS or XLSX file that Excel opens normally without "
    "any interrupting messages.\r\n\r\n"
    "4. All versions of Excel are supported by this software except for the rare Excel Starter and Student "
    "editions.";

bool ExcelAvailabilityProbe(const std::string& temporaryFolder, const std::function<void(const std::string&)>& notify) {
  bool usable = false;
  try {
    // An exception from creating or quitting lands in the catch below and counts as unusable, as
    // does a folder without write or search permission.
    auto app = SpreadsheetApp::Create();
    app->Quit();
    // Every conversion goes through a temporary file, so the temporary folder must take one.
    usable = access(temporaryFolder.c_str(), W_OK | X_OK) == 0;
  } catch (...) {
    usable = false;
  }
  if (!usable) notify(kEngineUnavailableMessage);
  return usable;
}

std::optional<std::string> AttachToNoRunningInstance() { return std::nullopt; }

bool IsExcelRunning(const RunningInstanceAttacher& attach) {
  try {
    // An empty attacher is never called and gives nothing; a name other than the application's own
    // also counts as not running.
    const std::optional<std::string> name = attach ? attach() : std::nullopt;
    return name && *name == "Microsoft Excel";
  } catch (...) {
    return false;
  }
}

}  // namespace zavotrel::spreadsheet
