#pragma once
#include <string>
#include <string_view>

namespace zavotrel::conversion {

// What a conversion keeps to itself goes into private files, never under a fixed name in a shared
// folder (one that another user could plant, and that a second copy of the program would
// clobber) nor under a name of the user's: the text handed to the spreadsheet engine, and the
// intermediate workbook that one-to-many cuts into pieces. They are made with mkstemp in the
// private folder (see PrivateTemporaryFolder), named "zavotrel-<process id>-XXXXXX" and the
// suffix, readable by their owner only.
inline constexpr std::string_view kTemporaryCsvSuffix = ".csv";
inline constexpr std::string_view kTemporaryWorkbookSuffix = ".xlsx";

// The shared temporary folder: TEMP, else TMPDIR, else /tmp.
std::string TemporaryFolder();

// "zavotrel-<uid>" in TemporaryFolder(), made with mode 0700 when missing; our temporary files go
// there and nowhere else, so that the clean-up never meets a user's own file. Throws
// std::runtime_error saying why when it cannot be made, or is a link, not a folder or not this
// user's: another user could read or plant files in it.
std::string PrivateTemporaryFolder();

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

// Removes, inside PrivateTemporaryFolder() only, the temporary files and pipe folders that
// processes which no longer run left behind (a run that was killed); a live process's are never
// touched. Returns why the folder cannot be used, or an empty text.
std::string RemoveStrayTemporaryFiles();

// Removes the temporary files this process holds at this moment; async-signal-safe, for handlers
// of signals that end the process.
void RemoveLiveTemporaryFilesForSignal() noexcept;

}  // namespace zavotrel::conversion
