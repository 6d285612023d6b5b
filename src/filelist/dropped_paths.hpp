#pragma once
#include <string>
#include <vector>

#include "host/host.hpp"

namespace zavotrel::filelist {

inline constexpr const char* kDropLocation = "Zavotrel2021/08/31.Form1.ListView1_OLEDragDrop";

// What a drop of files and folders from the desktop adds, in the drop's order: a folder (or a
// link to one) contributes every file of its tree as ScanFolderForFiles finds them with "*",
// each dropped folder scanned on its own; anything else that exists is taken exactly as
// delivered, without extension or name checks. A path that vanished before the drop is
// handled is skipped, so the rest of the drop still works.
std::vector<std::string> DroppedPathsToAppend(const std::vector<std::string>& dropped, host::Host& host);

}  // namespace zavotrel::filelist
