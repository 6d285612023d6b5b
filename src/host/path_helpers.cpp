#include "host/path_helpers.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "host/error_trap.hpp"

namespace zavotrel::host {
namespace {

// Every "//" becomes "/", scanning left to right without overlap.
std::string CollapsePairs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') ++i;
  }
  return out;
}

}  // namespace

std::string FileNameOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string BaseNameOf(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  return std::string(name.substr(0, dot));
}

std::string CollapseBackslashes(std::string_view path) {
  if (path.empty() || path.front() != '/') return CollapsePairs(path);
  // No network share form here: an absolute path keeps a single root separator.
  const auto first = path.find_first_not_of('/');
  return "/" + (first == std::string_view::npos ? std::string() : CollapsePairs(path.substr(first)));
}

bool FolderExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

// Deletes the file if it can; nothing of it is reported.
void DeleteQuietly(const std::string& path) {
  if (path.empty()) return;
  struct stat info {};
  // A folder is never ours to delete; a symbolic link is removed itself, not what it names.
  if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return;
  if (::unlink(path.c_str()) == 0) return;
  if (!S_ISLNK(info.st_mode)) ::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR);
  ::unlink(path.c_str());
}

}  // namespace

void DeleteFileQuietly(Host& host, const std::string& path) {
  try {
    host.Yield();
  } catch (const RunStopped&) {
    // A stop is no failure to swallow: the file still goes, then the run stops.
    DeleteQuietly(path);
    throw;
  } catch (...) {
  }
  DeleteQuietly(path);
}

}  // namespace zavotrel::host
