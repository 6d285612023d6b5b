#include "filelist/file_checks.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zavotrel::filelist {
namespace {

// A C path cannot hold a NUL: such a text would silently name a shorter path.
bool UsablePath(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos;
}

}  // namespace

bool FileCanBeOpened(const std::string& path) noexcept {
  if (!UsablePath(path)) return false;
  struct stat info {};
  // Look before opening: opening a device or a pipe can block or have side effects.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  // The path may have been swapped between the look and the open.
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  return regular;
}

bool IsRegularFile(const std::string& path) noexcept {
  struct stat info {};
  return UsablePath(path) && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string WhyFileCannotBeOpened(const std::string& path) {
  if (!UsablePath(path)) return std::strerror(EINVAL);
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  return {};
}

bool FileCanBeOpenedIn(int folderFd, const std::string& name) noexcept {
  if (!UsablePath(name)) return false;
  struct stat info {};
  if (fstatat(folderFd, name.c_str(), &info, 0) != 0 || !S_ISREG(info.st_mode)) return false;
  const int fd = openat(folderFd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  return regular;
}

bool PathExists(const std::string& path) noexcept {
  struct stat info {};
  return UsablePath(path) && stat(path.c_str(), &info) == 0;
}

}  // namespace zavotrel::filelist
