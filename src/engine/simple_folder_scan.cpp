/*
 * Collects matching files under a folder, one depth level at a time. Each pending folder carries
 * the device and inode identities of itself and its ancestors. A subfolder whose identity is
 * already on that chain is skipped, so a link loop ends. Separate branches that reach the same
 * folder still scan it once each. Names are listed and sorted per folder before filtering.
 */
#include "engine/simple_folder_scan.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "engine/path_helpers.hpp"

namespace zavotrel::engine {
namespace {

// A folder is identified by device and inode rather than by path, so a link that leads back to a
// folder is recognized.
struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

struct PendingFolder {
  std::string path;
  std::vector<FolderId> way;  // this folder and those above it
};

// Example: "a.CSV" with "csv" passes (5 > 3, name[1] is '.', tail matches ignoring case). "xcsv"
// fails (no dot before the tail), and plain "csv" fails on length.
bool EndsWithExtension(std::string_view name, std::string_view extension) {
  if (extension == "*") return true;
  if (extension.empty()) return name.find('.') == std::string_view::npos;
  if (name.size() <= extension.size() || name[name.size() - extension.size() - 1] != '.') return false;
  const std::string_view tail = name.substr(name.size() - extension.size());
  return std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// The file is opened read-only and closed at once, so files without read permission are not
// listed.
bool CanBeOpened(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// An unreadable folder gives an empty list rather than an error. Sorting makes the order bytewise,
// whatever order readdir returns.
std::vector<std::string> SortedNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> ScanFolderForFiles(const std::string& folder, const std::string& extension) {
  std::vector<std::string> files;
  struct stat top {};
  // stat follows links, so a link to a folder is accepted as the top; anything else gives no
  // files.
  if (::stat(folder.c_str(), &top) != 0 || !S_ISDIR(top.st_mode)) return files;

  std::vector<PendingFolder> level{{folder, {{top.st_dev, top.st_ino}}}};
  while (!level.empty()) {
    std::vector<PendingFolder> below;
    for (const PendingFolder& current : level) {
      for (const std::string& name : SortedNames(current.path)) {
        const std::string path = CollapseBackslashes(current.path + "/" + name);
        struct stat info {};
        // An entry that vanished, or a dangling link, is skipped.
        if (::stat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
          const FolderId id{info.st_dev, info.st_ino};
          // Only the current chain of ancestors is checked, which stops cycles without tracking
          // folders seen elsewhere.
          if (std::find(current.way.begin(), current.way.end(), id) != current.way.end()) continue;
          PendingFolder next{path, current.way};
          next.way.push_back(id);
          below.push_back(std::move(next));
        } else if (S_ISREG(info.st_mode) && name.front() != '~' && name.front() != '.' &&
                   EndsWithExtension(name, extension) && CanBeOpened(path)) {
          files.push_back(path);
        }
      }
    }
    // The whole current level is finished before any deeper folder is read.
    level = std::move(below);
  }
  return files;
}

}  // namespace zavotrel::engine
