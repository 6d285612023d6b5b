#pragma once
#include <functional>
#include <string>

#include "filelist/input_file_list.hpp"
#include "host/host.hpp"
#include "settings/settings_store.hpp"

namespace zavotrel::filelist {

inline constexpr const char* kProgramTitle = "Zavotrel";
inline constexpr const char* kPickFolderTitle = "Please select folder:";
// The old input box broke lines with carriage returns; a line feed is what breaks them here.
inline constexpr const char* kExtensionPrompt =
    "Enter file extension to load:\n\n(* for all files, txt for all txt files, doc for all doc files, etc.)";

// The folder picker: given its title and the folder to start on, the chosen folder without a
// trailing "/" ("/" stays "/"), or "" when cancelled.
using PickFolderFunction = std::function<std::string(const std::string& title, const std::string& initialFolder)>;

// "Add All CSV File(s) In Folder": asks for the extension (offering the last one, "csv" at
// first), then for the folder (starting on the last one), and appends every matching file of
// the folder's tree to the list. The extension is remembered only when one was given, the folder
// only when one was chosen. The window is busy (hourglass) from the chosen folder to the end.
// Failures are shown as ErrorReports and the import goes on with its next step.
void ImportFolder(settings::SettingsStore& store, InputFileList& list, host::Host& host,
                  const PickFolderFunction& pickFolder);

}  // namespace zavotrel::filelist
