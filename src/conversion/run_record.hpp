#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace zavotrel::conversion {

// What one run of the conversion wrote, as its saves report it: each workbook is passed on as it
// is written (the command line lists them), the folders they lie in are kept for the flush before
// the closing message, and so are the names the run's inputs took and the notes the closing
// message carries. Nothing is kept per piece, so memory stays flat however many pieces a split
// makes.
//
// Two inputs of one run never share a workbook name: the second takes "name (2)", the third
// "name (3)" …, whole workbooks and the base name of pieces alike. Names are compared without
// regard to the case of ASCII letters, since "X.xlsx" and "x.xlsx" are one file where workbooks
// often go (USB sticks, Windows shares, other systems), and in a folder as the file system
// resolves it. A workbook of an earlier run is replaced as before: only this run's saves count.
// The names the saves of one run were named after, as keys (folder resolved, letter case folded).
// A run that converts several files at once gives each job a RunRecord of its own over one
// shared set.
class ClaimedNames {
 public:
  bool Contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return keys_.count(key) > 0;
  }
  // True when the key was not there yet.
  bool Insert(const std::string& key) {
    std::lock_guard lock(mutex_);
    return keys_.insert(key).second;
  }

 private:
  mutable std::mutex mutex_;
  std::set<std::string> keys_;
};

class RunRecord {
 public:
  using WrittenListener = std::function<void(const std::string& path)>;
  explicit RunRecord(WrittenListener onWritten = {}, std::shared_ptr<ClaimedNames> names = nullptr)
      : names_(names ? std::move(names) : std::make_shared<ClaimedNames>()), onWritten_(std::move(onWritten)) {}

  // What ClaimName could give for `wanted`, letter case folded and every " (n)" it ends with
  // taken off: two inputs whose families differ never compete for a name, whatever the order of
  // their saves.
  static std::string NameFamily(const std::string& wanted);

  // The names this run's saves took, for the records of its jobs.
  const std::shared_ptr<ClaimedNames>& Names() const { return names_; }
  // Takes over what a job's record wrote (its count, folders and notes, after this record's own).
  void Absorb(const RunRecord& job);

  // The workbook name the output of `input` takes: `wanted` itself, unless a save of this run was
  // already named after it; then the first of "base (2).ext", "base (3).ext" … that none was.
  std::string ClaimName(const std::string& input, const std::string& wanted);

  // A save of this run wrote `path`. `namedAfter` is the name it was claimed under: the path
  // itself for a whole workbook, the name its pieces are numbered after for a piece. `sheets`
  // is how many sheets one text of rows took: more than one is said in a note.
  void Saved(const std::string& path, const std::string& namedAfter, std::size_t sheets);
  // A note of the closing message that a save of its own kind makes.
  void AddNote(std::string note) { notes_.push_back(std::move(note)); }
  // `input` could not be converted, for `reason` (the failure it was told as).
  void Failed(const std::string& input, const std::string& reason);

  // How many files this run wrote.
  std::size_t WrittenCount() const { return writtenCount_; }
  // The folders they lie in, each once, in the order first written to.
  const std::vector<std::string>& Folders() const { return folders_; }
  // What the closing message says about them, in the order it happened.
  const std::vector<std::string>& Notes() const { return notes_; }
  // The files it could not convert, one line each, in the order they failed.
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  struct Claim {
    std::string input;
    std::string wanted;
  };
  std::string KeyOf(const std::string& name);

  std::shared_ptr<ClaimedNames> names_;         // keys of the names saves were named after
  std::map<std::string, Claim> renamedClaims_;  // by key of the name given instead
  WrittenListener onWritten_;
  std::size_t writtenCount_ = 0;
  std::set<std::string> folderSet_;
  std::vector<std::string> folders_;
  std::vector<std::string> notes_;
  std::vector<std::string> failures_;
  std::map<std::string, std::string> resolvedFolders_;
};

}  // namespace zavotrel::conversion
