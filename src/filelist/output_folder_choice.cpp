/*
 * Turns a picked folder into the output box's text, and runs the browse step: pick a folder,
 * remember the raw choice, and return it with a trailing "/".
 */
#include "filelist/output_folder_choice.hpp"

#include "host/error_trap.hpp"
#include "settings/settings_keys.hpp"

namespace zavotrel::filelist {

std::string OutputFolderText(const std::string& chosenFolder) {
  // "/data" gives "/data/", while "/" stays "/".
  if (!chosenFolder.empty() && chosenFolder.back() == '/') return chosenFolder;
  return chosenFolder + "/";
}

std::optional<std::string> ChooseOutputFolder(settings::SettingsStore& store, host::Host& host,
                                              const PickFolderFunction& pickFolder) {
  host::Trap trap(host, kOutputFolderBrowseLocation);
  std::string chosen;
  trap.Run(100, [&] { chosen = pickFolder(kPickFolderTitle, store.Read(settings::kLastOutputFolderKey, "")); });
  // An empty result, from a cancel or a failed picker call, returns nothing and stores nothing.
  if (chosen.empty()) return std::nullopt;
  trap.Run(102, [&] { store.Write(settings::kLastOutputFolderKey, chosen); });
  return OutputFolderText(chosen);
}

}  // namespace zavotrel::filelist
