/*
 * Maps the output folder's regular files to a stamp (inode, modification time in nanoseconds,
 * size) once at construction and again on request. WrittenSince compares the two maps, so a file
 * counts as written when it is new or any part of its stamp differs. Files deleted since the
 * snapshot are not listed.
 */
#include "cli/output_summary.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "engine/path_helpers.hpp"

namespace zavotrel::cli {

OutputSnapshot::OutputSnapshot(std::string folder) : folder_(std::move(folder)), before_(Take()) {}

std::map<std::string, OutputSnapshot::Stamp> OutputSnapshot::Take() const {
  std::map<std::string, Stamp> files;
  // An empty folder name, or a folder that cannot be opened, gives an empty map; if that happens
  // at construction, every file found later counts as written.
  DIR* dir = folder_.empty() ? nullptr : ::opendir(folder_.c_str());
  if (!dir) return files;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat info {};
    // The entry itself is examined without following links, so symbolic links, folders and other
    // non-regular entries are skipped.
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    files[entry->d_name] = {static_cast<unsigned long long>(info.st_ino),
                            static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                            static_cast<long long>(info.st_size)};
  }
  ::closedir(dir);
  return files;
}

std::vector<std::string> OutputSnapshot::WrittenSince() const {
  std::vector<std::string> written;
  for (const auto& [name, stamp] : Take()) {
    auto old = before_.find(name);
    if (old == before_.end() || !(old->second == stamp))
      written.push_back(engine::CollapseBackslashes(folder_ + "/" + name));
  }
  return written;
}

}  // namespace zavotrel::cli
