#pragma once
#include <string>
#include <vector>

namespace zavotrel::filelist {

// Names (no folder) of the regular files directly in folder that match the wildcard pattern
// (IsRegularFile: unreadable ones too, for the caller to report), hidden files included, sorted by name in natural order ("file2" before
// "file10"), never in the directory's own order. Folder may end in "/" or not. A folder that does
// not exist gives no names; any other failure to read the folder throws std::system_error for
// the caller's error trap. Matching files whose whole path is longer than the system allows
// cannot be listed as paths: their names go to `tooLong` (when given), in the same order.
std::vector<std::string> ListFolderFiles(const std::string& folder, const std::string& pattern,
                                         std::vector<std::string>* tooLong = nullptr);

// The longest path, in bytes, that the system opens.
inline constexpr std::size_t kPathLimit = 4095;

}  // namespace zavotrel::filelist
