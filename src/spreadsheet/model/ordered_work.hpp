#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace zavotrel::spreadsheet {

// Items processed on a few worker threads and handed back in the order they were submitted: the
// caller submits an item, goes on producing the next, and takes each back once it is processed.
// An item is the caller's between a take and its next submit, so its buffers can be reused.
//
// The workers start on the first submit. When the system starts fewer threads than asked, fewer
// work; with none, the caller processes each item itself as it takes it, so nothing depends on
// a thread being had.
//
// The public members are for one calling thread alone; the process function runs on any runner.
template <typename Item>
class OrderedWork {
 public:
  // Processes one item. `runner` says who runs it, a worker (0 to workers - 1) or the caller
  // (workers), so that what a runner keeps for itself is never shared. What it throws is kept
  // with its item and thrown from that item's take.
  using Process = std::function<void(Item& item, unsigned runner)>;

  // What the caller does while the oldest item is still in work.
  enum class WhileWaiting {
    // Waits. Items are taken in submit order, each processed whole by the thread that took it:
    // with one worker, one after another on that one thread.
    Sleep,
    // Processes the next item nobody has taken yet, so that whichever side is faster never
    // idles while the other has work.
    Help,
  };

  OrderedWork(unsigned workers, WhileWaiting whileWaiting, Process process)
      : workers_(workers), helps_(whileWaiting == WhileWaiting::Help), process_(std::move(process)) {}

  // Drops the untaken items and joins the workers once they are done with the ones they hold.
  ~OrderedWork() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  void Submit(std::unique_ptr<Item> item) {
    if (!started_) Start();
    {
      std::lock_guard lock(mutex_);
      entries_.push_back({std::move(item), State::Waiting, nullptr});
    }
    ++inFlight_;
    workAvailable_.notify_one();
  }

  // Items submitted and not yet taken.
  std::size_t InFlight() const { return inFlight_; }

  // The oldest item, once processed; nullptr while it is in work or none is in flight.
  std::unique_ptr<Item> TakeIfDone() {
    std::unique_lock lock(mutex_);
    if (entries_.empty() || entries_.front().state != State::Done) return nullptr;
    return TakeFront(lock);
  }

  // The oldest item, processed; nullptr when none is in flight.
  std::unique_ptr<Item> TakeNext() {
    std::unique_lock lock(mutex_);
    if (entries_.empty()) return nullptr;
    while (entries_.front().state != State::Done) {
      if ((helps_ || threads_.empty()) && firstUntaken_ < entries_.size()) {
        RunNextUntaken(workers_, lock);
        continue;
      }
      itemDone_.wait(lock);
    }
    return TakeFront(lock);
  }

  // Drops every item in flight: the untaken at once, those a worker holds once it is done with
  // them, as their buffers must outlive the work on them.
  void Abandon() {
    std::deque<Entry> dropped;
    {
      std::unique_lock lock(mutex_);
      // The untaken go first, so that no worker takes one while the held ones are waited for.
      const auto untaken = entries_.begin() + static_cast<std::ptrdiff_t>(firstUntaken_);
      dropped.assign(std::make_move_iterator(untaken), std::make_move_iterator(entries_.end()));
      entries_.erase(untaken, entries_.end());
      itemDone_.wait(lock, [&] { return underway_ == 0; });
      for (Entry& entry : entries_) dropped.push_back(std::move(entry));
      entries_.clear();
      firstUntaken_ = 0;
    }
    inFlight_ = 0;
  }

 private:
  enum class State { Waiting, Underway, Done };
  struct Entry {
    std::unique_ptr<Item> item;
    State state = State::Waiting;
    std::exception_ptr failure;
  };

  void Start() {
    started_ = true;
    threads_.reserve(workers_);
    for (unsigned runner = 0; runner < workers_; ++runner) {
      try {
        threads_.emplace_back([this, runner] { Work(runner); });
      } catch (const std::system_error&) {
        break;  // fewer threads: the ones started share the items, or the caller does
      }
    }
  }

  void Work(unsigned runner) {
    std::unique_lock lock(mutex_);
    for (;;) {
      workAvailable_.wait(lock, [&] { return stopping_ || firstUntaken_ < entries_.size(); });
      if (stopping_) return;
      RunNextUntaken(runner, lock);
      itemDone_.notify_one();
    }
  }

  // Takes the first untaken item and processes it without the lock, which is held on return.
  void RunNextUntaken(unsigned runner, std::unique_lock<std::mutex>& lock) {
    Entry& entry = entries_[firstUntaken_++];
    entry.state = State::Underway;
    ++underway_;
    lock.unlock();
    std::exception_ptr failure;
    try {
      process_(*entry.item, runner);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    entry.failure = std::move(failure);
    entry.state = State::Done;
    --underway_;
  }

  std::unique_ptr<Item> TakeFront(std::unique_lock<std::mutex>& lock) {
    Entry entry = std::move(entries_.front());
    entries_.pop_front();
    --firstUntaken_;
    lock.unlock();
    --inFlight_;
    if (entry.failure) std::rethrow_exception(entry.failure);
    return std::move(entry.item);
  }

  const unsigned workers_;
  const bool helps_;
  const Process process_;

  // The caller's alone: only it submits, takes, abandons, starts and joins.
  bool started_ = false;
  std::size_t inFlight_ = 0;
  std::vector<std::thread> threads_;

  // `mutex_` guards the queue: `entries_`, each entry's state and failure, `firstUntaken_`,
  // `underway_` and `stopping_`. The item of an Underway entry is touched without it, by the one
  // runner that took it: nobody else reads it until its Done state is seen under the lock, and
  // the entry stays put meanwhile (a deque keeps its elements in place when its ends change,
  // and an entry leaves only once Done). A Waiting or Done item is the queue's, an item taken
  // back the caller's.
  std::mutex mutex_;
  std::condition_variable workAvailable_;  // for the workers: an item was submitted, or stop
  std::condition_variable itemDone_;       // for the caller, the only thread that waits on it
  std::deque<Entry> entries_;              // in submit order
  std::size_t firstUntaken_ = 0;           // entries before it are Underway or Done
  unsigned underway_ = 0;
  bool stopping_ = false;
};

}  // namespace zavotrel::spreadsheet
