#include "conversion/file_append.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cstring>
#include <stdexcept>

#include "conversion/file_descriptor.hpp"

namespace zavotrel::conversion {
namespace {

[[noreturn]] void ThrowSystemError(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

}  // namespace

void CopyAll(int in, int out, const std::string& from, const std::string& to) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got == 0) return;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("Cannot read " + from + ": " + std::strerror(errno));
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        throw std::runtime_error("Cannot write " + to + ": " + std::strerror(errno));
      }
      done += put;
    }
  }
}

namespace {

// Copies the bytes of `in` from `inAt` up to `inEnd` (or its end, whichever comes first) to
// `out` at `outAt`, moving both on.
void CopyRange(int in, loff_t inAt, loff_t inEnd, int out, loff_t& outAt, const std::string& from, const std::string& to) {
  // The kernel copies without bringing the bytes up here, where the file systems allow it.
  while (inAt < inEnd) {
    const auto wanted = static_cast<std::size_t>(std::min<loff_t>(inEnd - inAt, loff_t{1} << 30));
    const ssize_t copied = ::copy_file_range(in, &inAt, out, &outAt, wanted, 0);
    if (copied > 0) continue;
    if (copied == 0) return;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) ThrowSystemError("cannot write");
    break;
  }
  // Where the kernel cannot copy: through a buffer, from where it stopped.
  char buffer[1 << 16];
  while (inAt < inEnd) {
    const ssize_t got = ::pread(in, buffer, static_cast<std::size_t>(std::min<loff_t>(inEnd - inAt, sizeof buffer)), inAt);
    if (got == 0) return;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("Cannot read " + from + ": " + std::strerror(errno));
    }
    inAt += got;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::pwrite(out, buffer + done, static_cast<std::size_t>(got - done), outAt);
      if (put < 0) {
        if (errno == EINTR) continue;
        throw std::runtime_error("Cannot write " + to + ": " + std::strerror(errno));
      }
      done += put;
      outAt += put;
    }
  }
}

}  // namespace

void AppendFile(const std::string& from, const std::string& to, uint64_t skipAt, uint64_t skipLength) {
  const Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in) ThrowSystemError("cannot open " + from);
  // Not O_APPEND: the kernel's copy refuses such a file; the end is found once instead.
  Descriptor out(::open(to.c_str(), O_WRONLY | O_CLOEXEC));
  if (!out) ThrowSystemError("cannot open");
  struct stat info {};
  if (::fstat(out.Get(), &info) != 0) ThrowSystemError("cannot open");
  loff_t at = info.st_size;
  constexpr loff_t kToTheEnd = std::numeric_limits<loff_t>::max();
  if (skipLength == 0) {
    CopyRange(in.Get(), 0, kToTheEnd, out.Get(), at, from, to);
  } else {
    CopyRange(in.Get(), 0, static_cast<loff_t>(skipAt), out.Get(), at, from, to);
    CopyRange(in.Get(), static_cast<loff_t>(skipAt + skipLength), kToTheEnd, out.Get(), at, from, to);
  }
  if (!out.Close()) ThrowSystemError("cannot write");
}

}  // namespace zavotrel::conversion
