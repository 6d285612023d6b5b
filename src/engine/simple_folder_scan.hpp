#pragma once
#include <string>
#include <vector>

namespace zavotrel::engine {

// The files in `folder` and every folder below it whose name ends in "." + `extension`, letter
// case aside; "*" takes every file. Folders are taken level by level (the folder itself, then
// its subfolders, then theirs), names in byte order within a folder. Names starting with "~"
// (office lock files) and hidden (dot) files are skipped, and only regular files that can be
// opened are listed. Symbolic links to folders are followed, except to a folder already on the
// way down (same device and inode), so a loop ends. Folders that cannot be read are left out.
std::vector<std::string> ScanFolderForFiles(const std::string& folder, const std::string& extension);

}  // namespace zavotrel::engine
