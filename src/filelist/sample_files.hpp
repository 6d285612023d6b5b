#pragma once
#include <functional>
#include <string>
#include <vector>

#include "filelist/input_file_list.hpp"
#include "host/host.hpp"
#include "settings/settings_store.hpp"

namespace zavotrel::filelist {

inline constexpr const char* kLoadSamplesLocation = "Zavotrel2021/08/31.Form1.PushButton7_Click";
inline constexpr const char* kOpenSamplesQuestion =
    "Would you like this software to open the folder where these sample files are stored "
    "(so that you can view them before working with them)?";

// The sample files ship in "Samples" beside the program; only files directly inside count.
std::string SamplesFolder(const std::string& programFolder);

// Full paths of the sample files in directory order, joined with "|". Names holding "|", control
// characters or malformed UTF-8 are left out: they could not be read back as one path. A missing
// Samples folder gives "".
std::string SampleListOf(const std::string& programFolder);

// Stores the scrambled sample list as "Snapshot". With no sample files it stores "", so the
// recording is tried again at the next start. The scrambled bytes are stored as the text of the
// Latin-1 characters with those codes, so every byte survives a text store.
void RecordSampleFiles(settings::SettingsStore& store, const std::string& programFolder,
                       const std::function<void()>& yield = {});

// At window loading: records the sample files when "Snapshot" is empty, and checks once more.
void RecordSampleFilesIfMissing(settings::SettingsStore& store, const std::string& programFolder,
                                const std::function<void()>& yield = {});

// The paths a stored "Snapshot" text names, in order, split at "|" (may be empty texts or junk
// when the value was tampered with; LoadSampleFiles checks each).
std::vector<std::string> RecordedSamplePaths(const std::string& storedSnapshot, const std::function<void()>& yield = {});

// Shows a folder to the user (the desktop's file manager); never a shell command line.
using OpenFolderFunction = std::function<void(const std::string& folder)>;

// "Load Sample/Example Files": appends each recorded sample file that still exists and is not
// listed yet (exact text, letter case counts), then asks whether to open the samples folder and
// opens it on Yes. Only absolute paths of readable regular files are ever appended, whatever the
// stored value holds. A failure is shown as an ErrorReport and ends the command.
void LoadSampleFiles(settings::SettingsStore& store, InputFileList& list, const std::string& programFolder,
                     host::Host& host, const OpenFolderFunction& openFolder);

}  // namespace zavotrel::filelist
