#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "host/host.hpp"

namespace zavotrel::conversion {

// Lets turns that run side by side take one step each in list order, whichever turn gets there
// first: the step of entry k waits for the steps of the entries before it, so what the steps
// build (a joined text, a workbook of sheets) comes out as a run of one turn at a time builds it.
// A turn that is stopped or fails before its step still ends its place in the order (Done),
// so the turns after it never wait for it.
class ListOrder {
 public:
  // For list entries 1 to `bound`.
  explicit ListOrder(int32_t bound);

  // Waits, yielding to `host` (whose Yield may stop the run), until every entry before `index`
  // is done.
  void WaitForTurn(host::Host& host, int32_t index);
  // Entry `index` has taken its step, or takes none.
  void Done(int32_t index);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<char> done_;  // by entry
  int32_t next_ = 1;        // the first entry not done
};

// Ends its entry's place in the order when it goes, however the turn ends.
class ListOrderPlace {
 public:
  ListOrderPlace(ListOrder& order, int32_t index) : order_(order), index_(index) {}
  ~ListOrderPlace() { order_.Done(index_); }
  ListOrderPlace(const ListOrderPlace&) = delete;
  ListOrderPlace& operator=(const ListOrderPlace&) = delete;

 private:
  ListOrder& order_;
  int32_t index_;
};

}  // namespace zavotrel::conversion
