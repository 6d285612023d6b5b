#include "conversion/source_reading.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "spreadsheet/model/spreadsheet_error.hpp"

namespace zavotrel::conversion {
namespace {

constexpr int kWaitSliceMs = 50;
constexpr std::size_t kPipeChunk = 64 * 1024;

// The user's file could not be read: the user can do something about it, we cannot.
[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path, int error) {
  throw spreadsheet::InputFileError(what + " " + path + ": " + std::strerror(error), spreadsheet::kUnreadableFileAdvice);
}

spreadsheet::InputFileError NotAFile(const std::string& path, const struct stat& info) {
  if (S_ISDIR(info.st_mode))
    return spreadsheet::InputFileError("Cannot read " + path + ": it is a folder, not a file",
                                       "Add the files inside it instead, or the folder as a whole, whose files are then converted.");
  return spreadsheet::InputFileError("Cannot read " + path + ": it is a device or socket, not a file",
                                     "Only files, pipes and standard input are read; give the file itself.");
}

}  // namespace

int OpenSourceForReading(const std::string& path) {
  // Looked at before it is opened: opening a device can block or act (a tape rewinds, a
  // terminal becomes ours), and reading /dev/zero or /dev/urandom would never end.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) ThrowFileError("Cannot open", path, errno);
  if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) throw NotAFile(path, info);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) ThrowFileError("Cannot open", path, errno);
  // The path may have been swapped between the look and the open.
  if (::fstat(fd, &info) != 0 || (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode))) {
    ::close(fd);
    throw NotAFile(path, info);
  }
  return fd;
}

std::string ReadSourceBytes(host::Host& host, int fd, const std::string& path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) ThrowFileError("Cannot read", path, errno);
  std::string bytes;
  if (S_ISREG(info.st_mode)) {
    // One read for the size the file has now, then whatever it grew by.
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t used = 0;
    for (;;) {
      if (used == bytes.size()) bytes.resize(used + kPipeChunk);
      const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
      if (got < 0) {
        if (errno == EINTR) continue;
        ThrowFileError("Cannot read", path, errno);
      }
      if (got == 0) break;
      used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return bytes;
  }
  // A pipe or device: wait for data a slice at a time. A pipe whose writer has not come yet
  // reports nothing, rather than an end, until one comes.
  char chunk[kPipeChunk];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, kWaitSliceMs);
    if (polled < 0) {
      if (errno == EINTR) {
        host.Yield();
        continue;
      }
      ThrowFileError("Cannot read", path, errno);
    }
    if (polled == 0) {
      host.Yield();
      continue;
    }
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      ThrowFileError("Cannot read", path, errno);
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace zavotrel::conversion
