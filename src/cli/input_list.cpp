/*
 * Builds the run's file list from the command line's inputs in the order given. Each folder is
 * replaced in place by the files the shared folder scan finds, and any other input passes through
 * unchanged.
 */
#include "cli/input_list.hpp"

#include "filelist/folder_scan.hpp"
#include "host/path_helpers.hpp"

namespace zavotrel::cli {

std::vector<std::string> BuildInputList(const std::vector<std::string>& inputs, const std::string& extension,
                                        host::Host& host) {
  std::vector<std::string> list;
  for (const std::string& input : inputs) {
    if (host::FolderExists(input)) {
      for (std::string& file : filelist::ScanFolderForFiles(input, extension, host, kFolderInputLocation))
        list.push_back(std::move(file));
    } else {
      list.push_back(input);
    }
  }
  return list;
}

}  // namespace zavotrel::cli
