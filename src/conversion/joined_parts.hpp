#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "host/host.hpp"

namespace zavotrel::conversion {

// The joined text of many-to-one put together from parts that jobs side by side make, one per
// list entry, in list order whichever part is ready first: a part waits for those before it and
// is appended as soon as they are in, so that only the parts being made or waiting lie in the
// temporary folder at any time.
class JoinedParts {
 public:
  // For list entries 1 to `bound`, appended to `destination`.
  JoinedParts(std::string destination, int32_t bound);

  // Waits, yielding to `host` (whose Yield may stop the run), until every entry before `index`
  // has been added or passed, then appends the part. Throws std::runtime_error naming the joined
  // text and `input` when the part cannot be appended.
  void Add(host::Host& host, int32_t index, const std::string& part, const std::string& input);
  // Entry `index` adds nothing: the entries after it need not wait for it.
  void Pass(int32_t index);

 private:
  void Advance();  // with mutex_ held

  std::string destination_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<char> done_;  // by entry: added or passed
  int32_t next_ = 1;        // the first entry not done
};

// Passes its entry when it goes, unless the entry was added.
class JoinedPartGuard {
 public:
  JoinedPartGuard(JoinedParts& parts, int32_t index) : parts_(parts), index_(index) {}
  ~JoinedPartGuard() {
    if (!added_) parts_.Pass(index_);
  }
  JoinedPartGuard(const JoinedPartGuard&) = delete;
  JoinedPartGuard& operator=(const JoinedPartGuard&) = delete;
  void Added() { added_ = true; }

 private:
  JoinedParts& parts_;
  int32_t index_;
  bool added_ = false;
};

// Appends the file at `from` to the end of the file at `to`; throws std::runtime_error with the
// system's reason.
void AppendFile(const std::string& from, const std::string& to);

}  // namespace zavotrel::conversion
