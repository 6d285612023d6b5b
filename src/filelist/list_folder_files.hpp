#pragma once
#include <string>
#include <vector>

namespace zavotrel::filelist {

// Names (no folder) of the files directly in folder that match the wildcard pattern and pass
// FileCanBeOpened, hidden files included, in the order the directory returns them. Folder may
// end in "/" or not. A folder that does not exist gives no names; any other failure to read the
// folder throws std::system_error for the caller's error trap.
std::vector<std::string> ListFolderFiles(const std::string& folder, const std::string& pattern);

}  // namespace zavotrel::filelist
