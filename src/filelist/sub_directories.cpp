#include "filelist/sub_directories.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include "filelist/file_attributes.hpp"
#include "filelist/name_characters.hpp"
#include "filelist/natural_order.hpp"
#include "filelist/shortened_path.hpp"
#include "host/error_trap.hpp"
#include "host/path_helpers.hpp"

namespace zavotrel::filelist {
namespace {

// One folder on the path from a given folder down to the one being read; a link that leads back
// to any of them would loop.
struct PathNode {
  dev_t device;
  ino_t inode;
  std::shared_ptr<const PathNode> parent;
};

struct FolderEntry {
  std::string path;                      // ends in "/"
  std::shared_ptr<const PathNode> node;  // this folder and its ancestors; unset for given folders
};

bool IsOnPath(const PathNode* node, const struct stat& info) {
  for (; node; node = node->parent.get()) {
    if (node->device == info.st_dev && node->inode == info.st_ino) return true;
  }
  return false;
}

// The old platform's "permission denied" and "path not found": the folder leaves the list.
bool MeansUnreadable(int error) { return error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR; }

bool IsSkippedFolderValue(int attributes) {
  return attributes == kSkippedFolderAttributes || attributes == kSkippedLinkedFolderAttributes;
}

class SubDirectoryScan {
 public:
  explicit SubDirectoryScan(host::Host& host) : host_(host), trap_(host, kSubDirectoriesLocation) {}

  void Run(std::vector<std::string>& folders, bool recurse) {
    // levels[0] is the given list; levels[i + 1] the folders found below levels[i]. Walking level
    // by level and then folding each level into the one above gives the order of a recursion over
    // levels, without a call depth that grows with the tree.
    std::vector<std::vector<FolderEntry>> levels(1);
    for (const std::string& folder : folders) levels[0].push_back({folder, nullptr});
    // How many entries each level held itself, after its unreadable folders left it.
    std::vector<std::size_t> ownCounts;
    for (std::size_t i = 0;; ++i) {
      std::vector<FolderEntry> found = FindSubfolders(levels[i]);
      ownCounts.push_back(levels[i].size());
      if (found.empty()) break;
      levels.push_back(std::move(found));
      if (!recurse) {
        ownCounts.push_back(levels.back().size());
        break;
      }
    }
    for (std::size_t i = levels.size() - 1; i > 0; --i) AppendPassing(levels[i], ownCounts[i], levels[i - 1]);
    folders.clear();
    for (FolderEntry& entry : levels[0]) folders.push_back(std::move(entry.path));
  }

 private:
  // Subfolders of every folder of one level, in order. Unreadable folders leave that level.
  std::vector<FolderEntry> FindSubfolders(std::vector<FolderEntry>& folders) {
    std::vector<FolderEntry> found;
    const std::vector<FolderEntry> walked = folders;  // removals below must not disturb the walk
    for (const FolderEntry& v : walked) {
      bool enter = false;
      trap_.Run(102, [&] { enter = v.path.size() < kFolderPathLimit && host::FolderExists(v.path); });
      if (!enter) continue;
      trap_.Run(104, [&] { host_.Yield(); });
      trap_.Run(106, [&] {
        if (!IsDriveRoot(v.path) && IsSkippedFolderValue(FileAttributes(v.path))) enter = false;
      });
      if (!enter) continue;
      ReadSubfolders(v, folders, found);
    }
    return found;
  }

  void ReadSubfolders(const FolderEntry& v, std::vector<FolderEntry>& folders, std::vector<FolderEntry>& found) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(v.path.c_str()), closedir);
    struct stat own {};
    if (!dir || fstat(dirfd(dir.get()), &own) != 0) {
      EnumerationFailed(errno, v, folders);
      return;
    }
    std::shared_ptr<const PathNode> node = v.node;
    if (!node) node = std::make_shared<const PathNode>(PathNode{own.st_dev, own.st_ino, nullptr});
    // All names first, so that they can be taken in natural order rather than the directory's.
    std::vector<std::string> names;
    for (;;) {
      errno = 0;
      const dirent* entry = readdir(dir.get());
      if (!entry) break;
      trap_.Run(110, [&] { host_.Yield(); });
      if (entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
        names.emplace_back(entry->d_name);
    }
    const int error = errno;
    SortNaturally(names);
    for (const std::string& name : names)
      trap_.Run(112, [&] { AddIfEnterable(v.path, dirfd(dir.get()), name, node, found); });
    if (error != 0) EnumerationFailed(error, v, folders);
  }

  void AddIfEnterable(const std::string& parent, int parentFd, const std::string& name,
                      const std::shared_ptr<const PathNode>& parentNode, std::vector<FolderEntry>& found) {
    if (name == "." || name == ".." || name.size() >= kFolderNameLimit || NameHasOddCharacters(name)) return;
    std::string child = parent + name + "/";
    struct stat info {};
    if (child.size() >= kFolderPathLimit) {
      // Its files could not be listed by path: say so rather than leave them out unseen.
      if (fstatat(parentFd, name.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode) && !IsOnPath(parentNode.get(), info))
        trap_.Report(112, TooDeepFolderMessage(child));
      return;
    }
    if (stat(child.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;  // a file, or a dangling link
    if (IsOnPath(parentNode.get(), info)) return;                            // a link back up: a loop
    found.push_back({std::move(child), std::make_shared<const PathNode>(PathNode{info.st_dev, info.st_ino, parentNode})});
  }

  void EnumerationFailed(int error, const FolderEntry& v, std::vector<FolderEntry>& folders) {
    if (MeansUnreadable(error)) {
      // A folder that went away says nothing; one that is closed to the user is named, as its
      // files are left out.
      if (error == EACCES || error == EPERM) trap_.Report(108, UnreadableFolderMessage(v.path, std::strerror(error)));
      auto it = std::find_if(folders.begin(), folders.end(), [&](const FolderEntry& e) { return e.path == v.path; });
      if (it != folders.end()) folders.erase(it);
      return;
    }
    trap_.Report(108, std::system_error(error, std::generic_category(), "cannot read the folder \"" + v.path + "\"").what());
  }

  // Appends the folders of a deeper level that still exist and are not hidden system folders.
  // Entries past ownCount came from deeper levels and were checked when they were folded in.
  void AppendPassing(const std::vector<FolderEntry>& found, std::size_t ownCount, std::vector<FolderEntry>& folders) {
    for (std::size_t i = 0; i < found.size(); ++i) {
      const FolderEntry& w = found[i];
      if (i >= ownCount) {
        folders.push_back(w);
        continue;
      }
      if (!host::FolderExists(w.path)) continue;
      trap_.Run(116, [&] { host_.Yield(); });
      bool skipped = false;
      // Attributes that cannot be read are reported and the folder is kept all the same.
      trap_.Run(118, [&] { skipped = !IsDriveRoot(w.path) && IsSkippedFolderValue(FileAttributes(w.path)); });
      if (!skipped) folders.push_back(w);
    }
  }

  host::Host& host_;
  host::Trap trap_;
};

}  // namespace

std::string UnreadableFolderMessage(const std::string& folder, const std::string& why) {
  return "Cannot read the folder \"" + ShortenedPath(folder) + "\": " + why + ". Its files are left out; the others are converted.";
}

std::string TooDeepFolderMessage(const std::string& folder) {
  return "The folder \"" + ShortenedPath(folder) + "\" lies deeper than the system lets a path reach (" +
         std::to_string(kFolderPathLimit - 1) + " bytes), so its files cannot be converted from there. Move them "
         "to a shorter path and add them again.";
}

void GetSubDirectories2016(std::vector<std::string>& folders, bool recurse, host::Host& host) {
  SubDirectoryScan(host).Run(folders, recurse);
}

}  // namespace zavotrel::filelist
