#include "conversion/file_append.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "conversion/file_descriptor.hpp"

namespace zavotrel::conversion {
namespace {

[[noreturn]] void ThrowSystemError(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// Copies what is left of `in` to `out` from `at` on, through a buffer.
void CopyThroughBuffer(int in, int out, off_t at) {
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowSystemError("cannot read");
    if (got == 0) return;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::pwrite(out, buffer.data() + done, static_cast<std::size_t>(got - done), at);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) ThrowSystemError("cannot write");
      done += put;
      at += put;
    }
  }
}

}  // namespace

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
    CopyThroughBuffer(in.Get(), out.Get(), at);
    break;
  }
  if (!out.Close()) ThrowSystemError("cannot write");
}

}  // namespace zavotrel::conversion
