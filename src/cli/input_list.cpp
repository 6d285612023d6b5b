#include "cli/input_list.hpp"

#include "host/path_helpers.hpp"
#include "filelist/folder_scan.hpp"

namespace zavotrel::cli {

std::vector<std::string> BuildInputList(const std::vector<std::string>& inputs, const std::string& extension,
                                        conversion::Host& host) {
  std::vector<std::string> list;
  for (const std::string& input : inputs) {
    if (conversion::FolderExists(input)) {
      for (std::string& file : filelist::ScanFolderForFiles(input, extension, host, kFolderInputLocation))
        list.push_back(std::move(file));
    } else {
      list.push_back(input);
    }
  }
  return list;
}

}  // namespace zavotrel::cli
