#include "spreadsheet/xlsx/write/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "spreadsheet/model/spreadsheet_error.hpp"

namespace zavotrel::spreadsheet {
namespace {

constexpr std::size_t kMaxNameBytes = 255;
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

// The process's umask, read without changing it (umask() would race with other threads).
mode_t ReadUmask() {
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  return 022;
}

// Cuts a name to at most `bytes` bytes without splitting a UTF-8 sequence.
std::string_view CutName(std::string_view name, std::size_t bytes) {
  if (name.size() <= bytes) return name;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

mode_t CurrentUmask() {
  static const mode_t mask = ReadUmask();
  return mask;
}

bool ProcDescriptorLinksAvailable() {
  static const bool available = ::access("/proc/self/fd", X_OK) == 0;
  return available;
}

AtomicFileSystem g_system{ProcDescriptorLinksAvailable, ::fchmod};

std::string HiddenNameBeside(const std::string& folder, std::string_view name) {
  std::string hidden = folder + (folder.back() == '/' ? "." : "/.");
  hidden += CutName(name, kMaxNameBytes - 1 - kTemporarySuffix.size());
  hidden += kTemporarySuffix;
  return hidden;
}

}  // namespace

AtomicFileSystem ReplaceAtomicFileSystem(const AtomicFileSystem& system) {
  const AtomicFileSystem before = g_system;
  g_system = system;
  return before;
}

AtomicFile::AtomicFile(std::string destination) : destination_(std::move(destination)) {
  const std::size_t slash = destination_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : destination_.substr(0, slash == 0 ? 1 : slash);
  const std::string_view name =
      slash == std::string::npos ? std::string_view(destination_) : std::string_view(destination_).substr(slash + 1);
  if (name.empty() || name == "." || name == "..") Fail("this is not a file name");

  // An unnamed file can only be given its name through /proc: without it the named way is the
  // only one that ends in a saved file.
  if (!g_system.descriptorLinksAvailable() || !OpenUnnamed(folder)) OpenNamed(folder, name);
  KeepPrivateIfReplacingPrivate();
}

void AtomicFile::KeepPrivateIfReplacingPrivate() {
  // A file that others could not read or write before does not open up by being replaced (a
  // private temporary workbook, a workbook the user closed to others); the owner may always
  // write the new one.
  struct stat old {}, now {};
  if (::stat(destination_.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || ::fstat(fd_, &now) != 0) return;
  const mode_t usual = now.st_mode & 0777;
  const mode_t kept = usual & (old.st_mode | S_IRWXU);
  if (kept != usual && g_system.changeMode(fd_, kept) != 0) Fail(std::strerror(errno));
}

bool AtomicFile::OpenUnnamed(const std::string& folder) {
  // The kernel applies the umask to the mode, so the file gets the usual permissions directly.
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) {
    unnamed_ = true;
    temporary_ = HiddenNameBeside(folder, destination_.substr(destination_.rfind('/') + 1));
    return true;
  }
  // Folders that cannot be written fail the same way either path; other errors mean the file
  // system has no unnamed files, and the named way is tried.
  if (errno == EACCES || errno == EROFS || errno == ENOENT || errno == ENOTDIR || errno == ENOSPC || errno == EDQUOT)
    Fail(std::strerror(errno));
  return false;
}

void AtomicFile::OpenNamed(const std::string& folder, std::string_view name) {
  // Hidden, beside the destination (same file system, so the rename is atomic) and short enough
  // for the file system even when the destination's name is at its limit.
  temporary_ = HiddenNameBeside(folder, name);
  fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    temporary_.clear();
    errno = error;
    Fail(std::strerror(errno));
  }
  // mkstemp makes the file private (0600); a saved workbook gets the usual permissions. A file
  // system without Unix permissions refuses to change them: the file then stays private, which
  // is no reason to lose the save.
  static_cast<void>(g_system.changeMode(fd_, 0666 & ~CurrentUmask()));
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // An unnamed file vanishes with its descriptor; a named one (or a linked one) is removed.
  if (!temporary_.empty() && !unnamed_) ::unlink(temporary_.c_str());
  temporary_.clear();
}

void AtomicFile::Fail(const std::string& reason) {
  Discard();
  throw SpreadsheetError("Cannot write \"" + destination_ + "\": " + reason);
}

void AtomicFile::StartWriteback() {
  if (fd_ >= 0) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void AtomicFile::Commit() {
  if (fd_ < 0 || temporary_.empty()) Fail("the file was already closed");
  if (unnamed_) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    // A new destination takes the finished file directly: one name made instead of two, which
    // counts when thousands of small workbooks are saved into one folder.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, destination_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      const int fd = fd_;
      fd_ = -1;
      temporary_.clear();
      if (::close(fd) != 0) {
        // Not complete after all: take it away again, so that no damaged file is left.
        const int error = errno;
        ::unlink(destination_.c_str());
        Fail(std::strerror(error));
      }
      return;
    }
    // Otherwise give the finished file its hidden name, then move it over the destination. The
    // name needs to be new: retry the rare clash with a leftover of an earlier run.
    const std::string pattern = temporary_;
    for (int attempt = 0;; ++attempt) {
      temporary_ = pattern;
      const std::string unique = std::to_string(::getpid()) + "-" + std::to_string(attempt);
      temporary_.replace(temporary_.size() - kTemporarySuffix.size() + 1, std::string::npos, unique);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
      if (errno != EEXIST || attempt > 100) {
        const int error = errno;
        temporary_.clear();
        Fail(std::strerror(error));
      }
    }
    unnamed_ = false;
  }
  const int fd = fd_;
  fd_ = -1;
  // close can report a late write error (network file systems); the file is not complete then.
  if (::close(fd) != 0) Fail(std::strerror(errno));
  if (::rename(temporary_.c_str(), destination_.c_str()) != 0) Fail(std::strerror(errno));
  temporary_.clear();
}

}  // namespace zavotrel::spreadsheet
