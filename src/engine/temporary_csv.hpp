#pragma once
#include <string>

namespace zavotrel::engine {

// The text a conversion hands to the spreadsheet engine goes through a private file, never a
// fixed name in a shared folder (one that another user could plant, and that a second copy of
// the program would clobber). It is made with mkstemp in TEMP, else TMPDIR, else /tmp, named
// "zavotrel-<process id>-XXXXXX.csv", readable by its owner only.
class TemporaryCsv {
 public:
  // Creates the empty file; throws std::runtime_error naming the folder when it cannot.
  TemporaryCsv();
  // Removes the file if it is still there, whatever way the conversion ended.
  ~TemporaryCsv();
  TemporaryCsv(const TemporaryCsv&) = delete;
  TemporaryCsv& operator=(const TemporaryCsv&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int slot_ = -1;  // where a signal handler finds the path
};

// Removes the temporary CSVs that processes which no longer run left behind (a run that was
// killed). Files of this user only; a live process's file is never touched.
void RemoveStrayTemporaryCsvs();

// Removes the temporary CSVs this process holds at this moment; async-signal-safe, for handlers
// of signals that end the process.
void RemoveLiveTemporaryCsvsForSignal() noexcept;

}  // namespace zavotrel::engine
