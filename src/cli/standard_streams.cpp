/*
 * Gives the pipe paths a scratch folder and moves bytes between it and the process's standard
 * streams. PipeFolder creates the folder with mkdtemp, and its destructor empties the folder and
 * removes it. Both copy functions go through conversion::CopyAll and close their descriptor before
 * passing an exception on.
 */
#include "cli/standard_streams.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "conversion/file_append.hpp"
#include "conversion/temporary_file.hpp"

namespace zavotrel::cli {
namespace {

std::string Reason() { return std::strerror(errno); }

}  // namespace

PipeFolder::PipeFolder() {
  const std::string folder = conversion::PrivateTemporaryFolder();
  std::string pattern = folder;
  if (pattern.empty() || pattern.back() != '/') pattern += '/';
  // mkdtemp replaces the six X's in place and creates the folder with owner-only permissions. The
  // process id keeps the names of concurrent runs distinct.
  pattern += "zavotrel-" + std::to_string(::getpid()) + "-XXXXXX";
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("Cannot create a temporary folder in " + folder + ": " + Reason());
  path_ = std::move(pattern);
}

PipeFolder::~PipeFolder() {
  if (DIR* dir = ::opendir(path_.c_str())) {
    // Only entries directly inside the folder are unlinked; unlinkat with flags 0 fails on a
    // subfolder, and the following rmdir then fails without a report.
    while (const dirent* entry = ::readdir(dir))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    ::closedir(dir);
  }
  ::rmdir(path_.c_str());
}

std::string CopyStandardInput(const std::string& folder, const std::string& name, const std::string& extension) {
  const std::string path = folder + "/" + name + extension;
  // O_EXCL refuses an existing file, so a name already present in the folder is an error rather
  // than being overwritten.
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) throw std::runtime_error("Cannot create " + path + ": " + Reason());
  try {
    conversion::CopyAll(STDIN_FILENO, out, "standard input", path);
  } catch (...) {
    ::close(out);
    throw;
  }
  if (::close(out) != 0) throw std::runtime_error("Cannot write " + path + ": " + Reason());
  return path;
}

void CopyToStandardOutput(const std::string& path) {
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw std::runtime_error("Cannot read " + path + ": " + Reason());
  try {
    conversion::CopyAll(in, STDOUT_FILENO, path, "standard output");
  } catch (...) {
    ::close(in);
    throw;
  }
  ::close(in);
}

}  // namespace zavotrel::cli
