#pragma once
#include <string>
#include <string_view>

namespace zavotrel::conversion {

// What a conversion keeps to itself goes into private files, never under a fixed name in a shared
// folder (one that another user could plant, and that a second copy of the program would
// clobber) nor under a name of the user's: the text handed to the spreadsheet engine, and the
// intermediate workbook that one-to-many cuts into pieces. They are made with mkstemp in TEMP,
// else TMPDIR, else /tmp, named "zavotrel-<process id>-XXXXXX" and the suffix, readable by their
// owner only.
inline constexpr std::string_view kTemporaryCsvSuffix = ".csv";
inline constexpr std::string_view kTemporaryWorkbookSuffix = ".xlsx";

// The folder temporary files go to: TEMP, else TMPDIR, else /tmp.
std::string TemporaryFolder();

class TemporaryFile {
 public:
  // Creates the empty file; throws std::runtime_error naming the folder when it cannot.
  explicit TemporaryFile(std::string_view suffix);
  // Removes the file if it is still there, whatever way the conversion ended.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int slot_ = -1;  // where a signal handler finds the path
};

// Removes the temporary files that processes which no longer run left behind (a run that was
// killed). Files of this user only; a live process's file is never touched.
void RemoveStrayTemporaryFiles();

// Removes the temporary files this process holds at this moment; async-signal-safe, for handlers
// of signals that end the process.
void RemoveLiveTemporaryFilesForSignal() noexcept;

}  // namespace zavotrel::conversion
