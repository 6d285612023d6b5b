#include "conversion/list_order.hpp"

#include <chrono>

namespace zavotrel::conversion {
namespace {

// How often a waiting turn lets its host see whether the run was stopped.
constexpr auto kYieldEvery = std::chrono::milliseconds(50);

}  // namespace

ListOrder::ListOrder(int32_t bound) : done_(static_cast<std::size_t>(bound) + 2, 0) {}

void ListOrder::WaitForTurn(host::Host& host, int32_t index) {
  std::unique_lock lock(mutex_);
  while (!changed_.wait_for(lock, kYieldEvery, [&] { return next_ >= index; })) {
    lock.unlock();
    host.Yield();
    lock.lock();
  }
}

void ListOrder::Done(int32_t index) {
  {
    std::lock_guard lock(mutex_);
    done_[static_cast<std::size_t>(index)] = 1;
    while (static_cast<std::size_t>(next_) < done_.size() && done_[static_cast<std::size_t>(next_)]) ++next_;
  }
  changed_.notify_all();
}

}  // namespace zavotrel::conversion
