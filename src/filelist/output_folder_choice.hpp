#pragma once
#include <functional>
#include <optional>
#include <string>

#include "filelist/folder_import.hpp"
#include "host/host.hpp"
#include "settings/settings_store.hpp"

namespace zavotrel::filelist {

inline constexpr const char* kOutputFolderBrowseLocation = "Zavotrel2021/08/31.Form1.PushButton3_Click";

// The output-folder box's text for a folder the picker returned: "/" added unless the folder
// already ends in one, so "/" stays "/".
std::string OutputFolderText(const std::string& chosenFolder);

// The output-folder browse button without its dialog: opens the picker on the folder last chosen
// here; when a folder is chosen, remembers it as returned and gives the output-folder box's new
// text (the box stores that itself when it changes). Cancelling changes and stores nothing.
// Failures are shown as ErrorReports and the button goes on with its next step.
std::optional<std::string> ChooseOutputFolder(settings::SettingsStore& store, host::Host& host,
                                              const PickFolderFunction& pickFolder);

}  // namespace zavotrel::filelist
