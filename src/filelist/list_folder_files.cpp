/*
 * Lists one folder's matching regular files by reading its entries with readdir, filtering them by
 * name, type and path length, and sorting what is kept naturally. A folder that is missing, not a
 * folder or too long gives no names, and any other open or read failure throws.
 */
#include "filelist/list_folder_files.hpp"

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include "filelist/file_checks.hpp"
#include "filelist/natural_order.hpp"
#include "filelist/wildcard_match.hpp"

namespace zavotrel::filelist {

std::vector<std::string> ListFolderFiles(const std::string& folder, const std::string& pattern,
                                         std::vector<std::string>* tooLong) {
  const std::string prefix = folder.empty() || folder.back() != '/' ? folder + "/" : folder;
  std::vector<std::string> names;
  if (prefix.find('\0') != std::string::npos) return names;
  // The unique_ptr closes the directory on every exit, including both throws.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(prefix.c_str()), closedir);
  if (!dir) {
    // A missing or over-long folder simply has no files, as a search there finds nothing.
    if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) return names;
    throw std::system_error(errno, std::generic_category(), "cannot list the files of \"" + folder + "\"");
  }
  for (;;) {
    // readdir returns null both at the end and on error; only errno, cleared here, tells them
    // apart after the loop.
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (!entry) break;
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (entry->d_type == DT_DIR) continue;  // folders are never listed; saves the open attempt
    if (!WildcardMatches(pattern, name)) continue;
    const std::size_t length = prefix.size() + std::strlen(name);
    // With a 4000-byte prefix and a 100-byte name the length is 4100, above kPathLimit. Such a
    // file is checked relative to the open folder through dirfd and openat, without building the
    // over-long path.
    if (length <= kPathLimit) {
      if (IsRegularFile(prefix + name)) names.emplace_back(name);
    } else if (tooLong && FileCanBeOpenedIn(dirfd(dir.get()), name)) {
      tooLong->emplace_back(name);
    }
  }
  if (errno != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot list the files of \"" + folder + "\"");
  }
  SortNaturally(names);
  if (tooLong) SortNaturally(*tooLong);
  return names;
}

}  // namespace zavotrel::filelist
