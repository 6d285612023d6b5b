#include "conversion/durable_flush.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>

#include "conversion/file_descriptor.hpp"

namespace zavotrel::conversion {
namespace {

[[noreturn]] void Fail(const std::string& folder) {
  throw std::runtime_error("Cannot make sure the workbooks in " + folder + " are on the disk: " + std::strerror(errno));
}

}  // namespace

void FlushToDisk(const std::vector<std::string>& folders) {
  std::set<dev_t> flushed;
  for (const std::string& folder : folders) {
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that is gone holds nothing of ours to keep.
    if (dir.Get() < 0) continue;
    struct stat info {};
    if (::fstat(dir.Get(), &info) != 0) Fail(folder);
    if (flushed.insert(info.st_dev).second && ::syncfs(dir.Get()) != 0) Fail(folder);
    // Folders of file systems that cannot flush a folder refuse with EINVAL: syncfs served them.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) Fail(folder);
  }
}

}  // namespace zavotrel::conversion
