#include "filelist/folder_scan.hpp"

#include "filelist/file_attributes.hpp"
#include "filelist/file_checks.hpp"
#include "filelist/list_folder_files.hpp"
#include "filelist/shortened_path.hpp"
#include "filelist/sub_directories.hpp"
#include "host/error_trap.hpp"
#include "host/path_helpers.hpp"

namespace zavotrel::filelist {

std::string TooLongPathMessage(const std::string& path) {
  return "The path of \"" + ShortenedPath(path) + "\" is longer than the system allows (" +
         std::to_string(kPathLimit) + " bytes), so the file cannot be converted from there. Move it "
         "to a shorter path and add it again.";
}

std::string UnreadableFileMessage(const std::string& path, const std::string& why) {
  return "Cannot read \"" + ShortenedPath(path) + "\": " + why + ". The file is left out; the others are converted.";
}

std::vector<std::string> ScanFolderForFiles(const std::string& folder, const std::string& extension,
                                            host::Host& host, const std::string& location) {
  host::Trap trap(host, location);
  std::vector<std::string> paths;
  std::vector<std::string> folders;
  trap.Run(116, [&] { folders.push_back(!folder.empty() && folder.back() == '/' ? folder : folder + "/"); });
  trap.Run(118, [&] { GetSubDirectories2016(folders, true, host); });
  const std::string pattern = "*." + extension;  // "*" gives "*.*": every file
  for (const std::string& f : folders) {
    const std::string bare = f.substr(0, f.size() - 1);  // "/" gives "": its files join as "/name"
    std::vector<std::string> names;
    std::vector<std::string> tooLong;
    trap.Run(120, [&] { names = ListFolderFiles(bare, pattern, &tooLong); });
    // Never left out silently: each such file is named.
    for (const std::string& name : tooLong) {
      if (!name.empty() && name[0] != '~') trap.Report(120, TooLongPathMessage(bare + "/" + name));
    }
    for (const std::string& name : names) {
      if (name.empty() || name[0] == '~') continue;
      const std::string path = host::CollapseBackslashes(bare + "/" + name);
      // Never left out silently: a file that cannot be read is named, and the others go on.
      if (const std::string why = WhyFileCannotBeOpened(path); !why.empty()) {
        trap.Report(120, UnreadableFileMessage(path, why));
        continue;
      }
      int attributes = 0;
      // Attributes that cannot be read are reported, and the file is listed all the same.
      trap.Run(122, [&] { attributes = FileAttributes(path); });
      if (attributes != kSkippedFileAttributes) paths.push_back(path);
    }
  }
  return paths;
}

}  // namespace zavotrel::filelist
