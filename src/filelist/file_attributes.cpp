#include "filelist/file_attributes.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace zavotrel::filelist {

std::string LastName(const std::string& path) {
  // For "/a/b/": end is 3 and the slash is at 2, so start is 3 and the result is "b".
  const std::size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return {};
  const std::size_t slash = path.rfind('/', end);
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(start, end + 1 - start);
}

bool IsDriveRoot(const std::string& path) {
  return !path.empty() && path.find_first_not_of('/') == std::string::npos;
}

int FileAttributes(const std::string& path) {
  // An embedded NUL would silently shorten the name c_str hands the system, so it is rejected like
  // a missing file.
  if (path.empty() || path.find('\0') != std::string::npos) {
    throw std::system_error(ENOENT, std::generic_category(), "cannot read the attributes of \"" + path + "\"");
  }
  // A trailing "/" would make lstat follow a link; the link itself is what is asked about.
  std::string bare = path;
  while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
  struct stat own {};
  if (lstat(bare.c_str(), &own) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot read the attributes of \"" + path + "\"");
  }
  int attributes = 0;
  struct stat target = own;
  if (S_ISLNK(own.st_mode)) {
    attributes |= kAttributeReparsePoint;
    // The link bit stays set; an all-zero target adds no type or read-only bits.
    if (stat(bare.c_str(), &target) != 0) target = {};  // dangling: nothing to follow
  }
  if (S_ISDIR(target.st_mode)) attributes |= kAttributeDirectory;
  if (S_ISREG(target.st_mode)) attributes |= kAttributeArchive;
  // Read-only is set only for folders and regular files, judged by the owner's write bit.
  if ((S_ISDIR(target.st_mode) || S_ISREG(target.st_mode)) && (target.st_mode & S_IWUSR) == 0) {
    attributes |= kAttributeReadOnly;
  }
  const std::string name = LastName(path);
  // Hidden depends only on the name, so "." and ".." are never hidden.
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes |= kAttributeHidden;
  return attributes;
}

}  // namespace zavotrel::filelist
