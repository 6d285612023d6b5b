#pragma once
#include <map>
#include <string>
#include <vector>

namespace zavotrel::cli {

// The files of the output folder before a run, so that afterwards the ones the run wrote (new,
// or replaced) can be named, whichever mode wrote them.
class OutputSnapshot {
 public:
  explicit OutputSnapshot(std::string folder);
  // Paths of the files that are new or changed since the snapshot, sorted.
  std::vector<std::string> WrittenSince() const;

 private:
  struct Stamp {
    unsigned long long inode = 0;
    long long modifiedNs = 0;
    long long size = 0;
    bool operator==(const Stamp&) const = default;
  };
  std::map<std::string, Stamp> Take() const;

  std::string folder_;
  std::map<std::string, Stamp> before_;
};

}  // namespace zavotrel::cli
