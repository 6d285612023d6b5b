/*
 * Turns dropped paths into list entries. A folder expands to its scanned files, another existing
 * path passes unchanged, and a missing path is dropped.
 */
#include "filelist/dropped_paths.hpp"

#include "filelist/file_checks.hpp"
#include "filelist/folder_scan.hpp"
#include "host/path_helpers.hpp"

namespace zavotrel::filelist {

std::vector<std::string> DroppedPathsToAppend(const std::vector<std::string>& dropped, host::Host& host) {
  std::vector<std::string> paths;
  for (const std::string& p : dropped) {
    if (host::FolderExists(p)) {
      for (std::string& path : ScanFolderForFiles(p, "*", host, kDropLocation)) paths.push_back(std::move(path));
    } else if (PathExists(p)) {
      paths.push_back(p);
    }
  }
  return paths;
}

}  // namespace zavotrel::filelist
