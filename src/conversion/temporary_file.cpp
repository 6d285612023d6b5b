#include "conversion/temporary_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>


namespace zavotrel::conversion {
namespace {

constexpr std::string_view kPrefix = "zavotrel-";
constexpr std::string_view kSuffixes[] = {kTemporaryCsvSuffix, kTemporaryWorkbookSuffix};
constexpr std::size_t kRandomPartLength = 6;  // mkstemp's XXXXXX

// Paths of the live temporary files, readable from a signal handler. A slot is claimed, its path
// written, and only then published: the release store orders the path before the mark for a
// handler on any thread, and the handler's acquire load sees it whole (a `volatile` flag would
// not keep the copy before it). Lock-free atomics are safe in signal handlers.
// A conversion holds at most a text and an intermediate workbook at once, and several may run
// side by side (one per job).
constexpr int kSlots = 256;
constexpr std::size_t kSlotBytes = 4096;
enum SlotState : int { kFree, kClaimed, kPublished };
char g_slotPaths[kSlots][kSlotBytes];
std::atomic<int> g_slotStates[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);

int TakeSlot(const std::string& path) {
  if (path.size() >= kSlotBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!g_slotStates[i].compare_exchange_strong(expected, kClaimed, std::memory_order_acquire)) continue;
    std::memcpy(g_slotPaths[i], path.c_str(), path.size() + 1);
    g_slotStates[i].store(kPublished, std::memory_order_release);
    return i;
  }
  return -1;
}

void ReleaseSlot(int slot) {
  if (slot >= 0) g_slotStates[slot].store(kFree, std::memory_order_release);
}

// The suffix of one of our kinds of temporary file that `name` ends with; empty when none.
std::string_view SuffixOf(std::string_view name) {
  for (std::string_view suffix : kSuffixes)
    if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix) return suffix;
  return {};
}

// The process id in "zavotrel-<pid>-XXXXXX" followed by `suffix`, or 0 when the name is not that.
pid_t OwnerProcessOf(std::string_view name, std::string_view suffix) {
  if (name.size() <= kPrefix.size() + suffix.size() || name.substr(0, kPrefix.size()) != kPrefix ||
      name.substr(name.size() - suffix.size()) != suffix)
    return 0;
  std::string_view rest = name.substr(kPrefix.size(), name.size() - kPrefix.size() - suffix.size());
  const auto dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != kRandomPartLength) return 0;
  for (char c : rest.substr(dash + 1))
    if (c == '.' || c == '/') return 0;
  long long pid = 0;
  for (char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9' || pid > 1'000'000'000) return 0;
    pid = pid * 10 + (c - '0');
  }
  return static_cast<pid_t>(pid);
}

bool ProcessIsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// A killed run's folder for standard input or output: its files, then itself. Only what lies
// directly in it, as that is all a run puts there; a link is removed, never followed.
void RemovePipeFolder(int parentFd, const char* name) {
  const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    struct stat info {};
    if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode))
      ::unlinkat(fd, entry->d_name, 0);
  }
  ::closedir(dir);
  ::unlinkat(parentFd, name, AT_REMOVEDIR);
}

}  // namespace

std::string TemporaryFolder() {
  for (const char* name : {"TEMP", "TMPDIR"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "/tmp";
}

std::string PrivateTemporaryFolder() {
  std::string path = TemporaryFolder();
  if (path.empty() || path.back() != '/') path += '/';
  path.append(kPrefix).append(std::to_string(::geteuid()));
  const auto refuse = [&](const std::string& why) {
    return std::runtime_error("Zavotrel will not keep its temporary files in " + path + ": " + why +
                              ". Remove it, or set TMPDIR to a folder of your own.");
  };
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("Cannot create the temporary folder " + path + ": " + std::strerror(errno));
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) throw refuse("it is a symbolic link");
    if (!S_ISDIR(info.st_mode)) throw refuse("it is not a folder");
  }
  // Opened without following a link, so that what is checked below is what is used.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENOTDIR) throw refuse("it was replaced while it was checked");
    throw std::runtime_error("Cannot open the temporary folder " + path + ": " + std::strerror(errno));
  }
  const bool looked = ::fstat(fd, &info) == 0;
  const int lookError = errno;
  if (looked && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0) {
    // Ours, but others could look in: close it to them before anything goes in.
    if (::fchmod(fd, 0700) == 0) info.st_mode &= ~static_cast<mode_t>(077);
  }
  ::close(fd);
  if (!looked) throw std::runtime_error("Cannot examine the temporary folder " + path + ": " + std::strerror(lookError));
  if (info.st_uid != ::geteuid()) throw refuse("it belongs to another user");
  if ((info.st_mode & 077) != 0) throw refuse("other users can open it");
  return path;
}

TemporaryFile::TemporaryFile(std::string_view suffix) {
  const std::string folder = PrivateTemporaryFolder();
  std::string pattern = folder;
  if (pattern.empty() || pattern.back() != '/') pattern += '/';
  pattern.append(kPrefix).append(std::to_string(::getpid())).append("-XXXXXX").append(suffix);
  const int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
  if (fd < 0)
    throw std::runtime_error("Cannot create a temporary file in " + folder + ": " + std::strerror(errno));
  ::close(fd);
  path_ = std::move(pattern);
  slot_ = TakeSlot(path_);
}

TemporaryFile::~TemporaryFile() {
  // Removed before the slot is given up, so that a signal in between cannot leave it behind.
  ::unlink(path_.c_str());
  ReleaseSlot(slot_);
}

std::string RemoveStrayTemporaryFiles() {
  std::string folder;
  try {
    folder = PrivateTemporaryFolder();
  } catch (const std::exception& error) {
    return error.what();
  }
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd < 0) return {};
  DIR* dir = ::fdopendir(folderFd);
  if (!dir) {
    ::close(folderFd);
    return {};
  }
  const pid_t self = ::getpid();
  const auto ended = [&](pid_t owner) { return owner > 0 && owner != self && !ProcessIsRunning(owner); };
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    struct stat info {};
    if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid()) continue;
    const std::string_view suffix = SuffixOf(name);
    if (S_ISREG(info.st_mode)) {
      if (!suffix.empty() && ended(OwnerProcessOf(name, suffix))) ::unlinkat(folderFd, entry->d_name, 0);
    } else if (S_ISDIR(info.st_mode) && suffix.empty() && ended(OwnerProcessOf(name, ""))) {
      RemovePipeFolder(folderFd, entry->d_name);
    }
  }
  ::closedir(dir);
  return {};
}

void RemoveLiveTemporaryFilesForSignal() noexcept {
  for (int i = 0; i < kSlots; ++i)
    if (g_slotStates[i].load(std::memory_order_acquire) == kPublished) ::unlink(g_slotPaths[i]);
}

}  // namespace zavotrel::conversion
