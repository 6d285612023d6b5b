#include "automation/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "automation/automation_error.hpp"

namespace zavotrel::automation {
namespace {

constexpr std::size_t kMaxNameBytes = 255;
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

// The process's umask, read without changing it (umask() would race with other threads).
mode_t CurrentUmask() {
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

}  // namespace

AtomicFile::AtomicFile(std::string destination) : destination_(std::move(destination)) {
  const std::size_t slash = destination_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : destination_.substr(0, slash == 0 ? 1 : slash);
  const std::string_view name =
      slash == std::string::npos ? std::string_view(destination_) : std::string_view(destination_).substr(slash + 1);
  if (name.empty() || name == "." || name == "..") Fail("this is not a file name");

  // Hidden, beside the destination (same file system, so the rename is atomic) and short enough
  // for the file system even when the destination's name is at its limit.
  temporary_ = folder + (folder.back() == '/' ? "." : "/.");
  temporary_ += CutName(name, kMaxNameBytes - 1 - kTemporarySuffix.size());
  temporary_ += kTemporarySuffix;
  fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    temporary_.clear();
    errno = error;
    Fail(std::strerror(errno));
  }
  // mkstemp makes the file private (0600); a saved workbook gets the usual permissions.
  if (fchmod(fd_, 0666 & ~CurrentUmask()) != 0) Fail(std::strerror(errno));
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

void AtomicFile::Fail(const std::string& reason) {
  Discard();
  throw AutomationError("Cannot write \"" + destination_ + "\": " + reason);
}

void AtomicFile::Commit() {
  if (fd_ < 0 || temporary_.empty()) Fail("the file was already closed");
  const int fd = fd_;
  fd_ = -1;
  // close can report a late write error (network file systems); the file is not complete then.
  if (::close(fd) != 0) Fail(std::strerror(errno));
  if (::rename(temporary_.c_str(), destination_.c_str()) != 0) Fail(std::strerror(errno));
  temporary_.clear();
}

}  // namespace zavotrel::automation
