#include "conversion/file_append.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

void AppendFile(const std::string& from, const std::string& to) {
  const Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in) ThrowSystemError("cannot open " + from);
  // Not O_APPEND: the kernel's copy refuses such a file; the end is found once instead.
  Descriptor out(::open(to.c_str(), O_WRONLY | O_CLOEXEC));
  if (!out) ThrowSystemError("cannot open");
  struct stat info {};
  if (::fstat(out.Get(), &info) != 0) ThrowSystemError("cannot open");
  loff_t at = info.st_size;
  // The kernel copies without bringing the bytes up here, where the file systems allow it.
  for (;;) {
    const ssize_t copied = ::copy_file_range(in.Get(), nullptr, out.Get(), &at, std::size_t{1} << 30, 0);
    if (copied > 0) continue;
    if (copied == 0) break;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) ThrowSystemError("cannot write");
    // Where the kernel cannot copy: through a buffer, from where it stopped.
    if (::lseek(out.Get(), at, SEEK_SET) < 0) ThrowSystemError("cannot write");
    CopyAll(in.Get(), out.Get(), from, to);
    break;
  }
  if (!out.Close()) ThrowSystemError("cannot write");
}

}  // namespace zavotrel::conversion
