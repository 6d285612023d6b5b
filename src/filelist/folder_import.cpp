/*
 * Runs the folder import as a fixed series of steps, each in its own Trap::Run so a failure is
 * reported and the next step still runs. The steps are: ask for the extension and remember it,
 * pick a folder and remember it, show the hourglass, scan, append, then restore the arrow. Both
 * early returns come before the hourglass is set, so they never leave the pointer busy.
 */
#include "filelist/folder_import.hpp"

#include <optional>
#include <vector>

#include "filelist/folder_scan.hpp"
#include "host/error_trap.hpp"
#include "settings/settings_keys.hpp"

namespace zavotrel::filelist {

void ImportFolder(settings::SettingsStore& store, InputFileList& list, host::Host& host,
                  const PickFolderFunction& pickFolder) {
  host::Trap trap(host, kFolderImportLocation);
  std::string extension;
  trap.Run(100, [&] {
    const std::optional<std::string> answer =
        host.InputBox(kExtensionPrompt, kProgramTitle, store.Read(settings::kExtensionKey, "csv"));
    // Cancelling gives no answer, which becomes "" here so the check below stops the import.
    extension = answer.value_or("");
  });
  if (extension.empty()) return;  // cancelled, or nothing typed
  trap.Run(102, [&] { store.Write(settings::kExtensionKey, extension); });

  std::string folder;
  trap.Run(104, [&] { folder = pickFolder(kPickFolderTitle, store.Read(settings::kLastImportFolderKey, "")); });
  if (folder.empty()) return;
  trap.Run(106, [&] { store.Write(settings::kLastImportFolderKey, folder); });

  trap.Run(108, [&] { host.SetPointer(host::MousePointer::Hourglass); });
  std::vector<std::string> paths;
  trap.Run(110, [&] { paths = ScanFolderForFiles(folder, extension, host); });
  // Each append has its own Run, so one failing entry does not stop the rest.
  for (const std::string& path : paths) trap.Run(112, [&] { list.Append(path); });
  trap.Run(114, [&] { host.SetPointer(host::MousePointer::Arrow); });
}

}  // namespace zavotrel::filelist
