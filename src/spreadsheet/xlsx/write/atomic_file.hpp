#pragma once
#include <sys/types.h>

#include <string>

namespace zavotrel::spreadsheet {

// A new file written in the destination's folder and renamed over the destination by Commit, so
// that readers see either the old file or the complete new one. Where the file system allows it
// the file has no name at all until Commit (O_TMPFILE), so even a killed process leaves nothing
// behind; elsewhere it has a hidden temporary name and is removed if Commit is never reached.
// Until Commit the destination is untouched. The file gets the permissions of any new file (0666 less the umask), also when it
// replaces a read-only one, except that what group and others could not do with the file it
// replaces they cannot do with the new one either. Nothing is synced to disk: saves must stay cheap when thousands of
// small workbooks are written, and the rename already protects against interrupted writes.
class AtomicFile {
 public:
  // Creates the temporary file; throws SpreadsheetError naming the destination on failure.
  explicit AtomicFile(std::string destination);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  int Descriptor() const { return fd_; }
  const std::string& Destination() const { return destination_; }

  // Starts writing what the file holds to the disk, without waiting for it.
  void StartWriteback();
  // Closes the file and renames it over the destination; throws SpreadsheetError on failure,
  // after removing the temporary file.
  void Commit();
  // Closes and removes the temporary file; the destination stays as it was.
  void Discard() noexcept;

 private:
  [[noreturn]] void Fail(const std::string& reason);
  bool OpenUnnamed(const std::string& folder);
  void OpenNamed(const std::string& folder, std::string_view name);
  void KeepPrivateIfReplacingPrivate();

  std::string destination_;
  std::string temporary_;  // the hidden name, once the file has one
  int fd_ = -1;
  bool unnamed_ = false;
};

// The system's services a save depends on that some systems lack: an unnamed file is given its
// name through /proc/self/fd, which needs /proc mounted, and file systems without Unix
// permissions (FAT, some network shares) refuse fchmod. Replaceable so that tests can take them
// away; replace them only while no save runs.
struct AtomicFileSystem {
  bool (*descriptorLinksAvailable)();  // /proc/self/fd can link an open file
  int (*changeMode)(int fd, mode_t mode);  // fchmod
};
// Puts `system` in place for every later save; returns what was in place before.
AtomicFileSystem ReplaceAtomicFileSystem(const AtomicFileSystem& system);

}  // namespace zavotrel::spreadsheet
