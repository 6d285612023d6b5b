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

// The process id in "zavotrel-<pid>-XXXXXX.csv" (or ".xlsx"), or 0 when the name is not one of ours.
pid_t OwnerProcessOf(std::string_view name) {
  const std::string_view suffix = SuffixOf(name);
  if (suffix.empty() || name.size() <= kPrefix.size() + suffix.size() || name.substr(0, kPrefix.size()) != kPrefix)
    return 0;
  std::string_view rest = name.substr(kPrefix.size(), name.size() - kPrefix.size() - suffix.size());
  const auto dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != kRandomPartLength) return 0;
  long long pid = 0;
  for (char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9' || pid > 1'000'000'000) return 0;
    pid = pid * 10 + (c - '0');
  }
  return static_cast<pid_t>(pid);
}

bool ProcessIsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

std::string TemporaryFolder() {
  for (const char* name : {"TEMP", "TMPDIR"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "/tmp";
}

TemporaryFile::TemporaryFile(std::string_view suffix) {
  const std::string folder = TemporaryFolder();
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

void RemoveStrayTemporaryFiles() {
  const std::string folder = TemporaryFolder();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = OwnerProcessOf(entry->d_name);
    if (owner <= 0 || owner == self || ProcessIsRunning(owner)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

void RemoveLiveTemporaryFilesForSignal() noexcept {
  for (int i = 0; i < kSlots; ++i)
    if (g_slotStates[i].load(std::memory_order_acquire) == kPublished) ::unlink(g_slotPaths[i]);
}

}  // namespace zavotrel::conversion
