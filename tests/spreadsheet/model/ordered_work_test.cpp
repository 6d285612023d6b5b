#include "spreadsheet/model/ordered_work.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zavotrel::spreadsheet {
namespace {

using namespace std::chrono_literals;

// A latch the test opens; a process waiting on it gives up after a while rather than hang a
// faulty run, and says so.
class Gate {
 public:
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  bool WaitOpen(std::chrono::milliseconds limit = 10s) {
    std::unique_lock lock(mutex_);
    return opened_.wait_for(lock, limit, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

struct Item {
  int value = 0;
  int result = 0;
  unsigned runner = 0;
  std::thread::id thread;
};

struct Mode {
  unsigned workers;
  bool helps;
};
std::string Describe(const Mode& mode) {
  return std::to_string(mode.workers) + " workers, " + (mode.helps ? "helping" : "sleeping");
}
OrderedWork<Item>::WhileWaiting WhileWaiting(const Mode& mode) {
  return mode.helps ? OrderedWork<Item>::WhileWaiting::Help : OrderedWork<Item>::WhileWaiting::Sleep;
}
// No workers is what the caller gets when the system starts none.
const Mode kModes[] = {{0, false}, {0, true}, {1, false}, {1, true}, {3, false}, {3, true}};

// A long stream through a few reused items, each taking its own while: every item comes back in
// submit order, processed once, by the runner it names, the caller only as the last runner and
// only where it may process.
TEST(OrderedWork, StreamComesBackInSubmitOrderFromReusedItems) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(Describe(mode));
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> processed{0};
    OrderedWork<Item> work(mode.workers, WhileWaiting(mode), [&](Item& item, unsigned runner) {
      std::this_thread::sleep_for(std::chrono::microseconds((item.value * 7919) % 300));
      item.result = item.value * 3 + 1;
      item.runner = runner;
      item.thread = std::this_thread::get_id();
      ++processed;
    });
    std::vector<std::unique_ptr<Item>> spare;
    std::set<const Item*> distinct;
    int expected = 0;
    const auto take = [&](std::unique_ptr<Item> item) {
      ASSERT_TRUE(item);
      EXPECT_EQ(item->value, expected);
      EXPECT_EQ(item->result, expected * 3 + 1);
      EXPECT_LE(item->runner, mode.workers);
      EXPECT_EQ(item->runner == mode.workers, item->thread == caller) << "runner " << item->runner;
      if (!mode.helps && mode.workers > 0) {
        EXPECT_NE(item->thread, caller);
      }
      ++expected;
      spare.push_back(std::move(item));
    };
    constexpr int kItems = 300;
    for (int i = 0; i < kItems; ++i) {
      std::unique_ptr<Item> item = spare.empty() ? std::make_unique<Item>() : std::move(spare.back());
      if (!spare.empty()) spare.pop_back();
      distinct.insert(item.get());
      item->value = i;
      item->result = -1;
      work.Submit(std::move(item));
      while (auto done = work.TakeIfDone()) take(std::move(done));
      while (work.InFlight() > 4) take(work.TakeNext());
    }
    while (work.InFlight() > 0) take(work.TakeNext());
    EXPECT_EQ(expected, kItems);
    EXPECT_EQ(processed, kItems);
    EXPECT_LE(distinct.size(), 5u);
    EXPECT_EQ(work.TakeNext().get(), nullptr);
  }
}

// Item 0 is held until item 1 is done on another worker: 1 finishes first, yet nothing is taken
// before 0, and then both come in order.
TEST(OrderedWork, ItemFinishedEarlyWaitsForTheOneBefore) {
  Gate release;
  std::atomic<bool> secondDone{false};
  std::atomic<bool> gaveUp{false};
  OrderedWork<Item> work(2, OrderedWork<Item>::WhileWaiting::Sleep, [&](Item& item, unsigned) {
    if (item.value == 0 && !release.WaitOpen()) gaveUp = true;
    item.result = item.value;
    if (item.value == 1) secondDone = true;
  });
  for (int i = 0; i < 2; ++i) {
    auto item = std::make_unique<Item>();
    item->value = i;
    work.Submit(std::move(item));
  }
  for (int i = 0; i < 10000 && !secondDone; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(secondDone);
  EXPECT_EQ(work.TakeIfDone().get(), nullptr);
  release.Open();
  EXPECT_EQ(work.TakeNext()->value, 0);
  EXPECT_EQ(work.TakeNext()->value, 1);
  EXPECT_FALSE(gaveUp);
}

// What one item's processing throws comes out of that item's take, whoever processed it; the
// items before and after it come back as usual, or are dropped by Abandon, and the work goes on.
TEST(OrderedWork, FailureIsThrownFromItsOwnTake) {
  for (const Mode& mode : kModes) {
    for (const bool abandonAfter : {false, true}) {
      SCOPED_TRACE(Describe(mode) + (abandonAfter ? ", abandoned after" : ", taken after"));
      OrderedWork<Item> work(mode.workers, WhileWaiting(mode), [](Item& item, unsigned) {
        if (item.value == 2) throw std::runtime_error("item two failed");
        item.result = item.value;
      });
      for (int i = 0; i < 5; ++i) {
        auto item = std::make_unique<Item>();
        item->value = i;
        work.Submit(std::move(item));
      }
      EXPECT_EQ(work.TakeNext()->result, 0);
      EXPECT_EQ(work.TakeNext()->result, 1);
      try {
        work.TakeNext();
        ADD_FAILURE() << "no failure";
      } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "item two failed");
      }
      EXPECT_EQ(work.InFlight(), 2u);
      if (abandonAfter) {
        work.Abandon();
        EXPECT_EQ(work.InFlight(), 0u);
      } else {
        EXPECT_EQ(work.TakeNext()->result, 3);
        EXPECT_EQ(work.TakeNext()->result, 4);
      }
      auto item = std::make_unique<Item>();
      item->value = 7;
      work.Submit(std::move(item));
      EXPECT_EQ(work.TakeNext()->result, 7);
    }
  }
}

// Each item says when it is destroyed while still being processed, which is what dropping an item
// a worker holds would do to its buffers.
struct WatchedItem {
  std::atomic<bool> processing{false};
  std::atomic<bool>* destroyedInUse = nullptr;
  ~WatchedItem() {
    if (processing) *destroyedInUse = true;
  }
};

// Abandon while both workers hold an item and more wait: it returns only once the held ones are
// done, drops the waiting ones unprocessed, and the work takes new items after.
TEST(OrderedWork, AbandonWaitsForHeldItemsAndDropsTheRest) {
  Gate release;
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  std::atomic<bool> destroyedInUse{false};
  OrderedWork<WatchedItem> work(2, OrderedWork<WatchedItem>::WhileWaiting::Sleep, [&](WatchedItem& item, unsigned) {
    item.processing = true;
    ++started;
    release.WaitOpen();
    std::this_thread::sleep_for(20ms);  // past the opening, so that a wrong Abandon gets ahead
    ++finished;
    item.processing = false;
  });
  for (int i = 0; i < 6; ++i) {
    auto item = std::make_unique<WatchedItem>();
    item->destroyedInUse = &destroyedInUse;
    work.Submit(std::move(item));
  }
  for (int i = 0; i < 10000 && started < 2; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(started, 2);
  std::thread opener([&] {
    std::this_thread::sleep_for(30ms);
    release.Open();
  });
  work.Abandon();
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(destroyedInUse);
  EXPECT_EQ(work.InFlight(), 0u);
  EXPECT_EQ(work.TakeNext().get(), nullptr);
  opener.join();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(started, 2) << "a dropped item was processed";

  auto item = std::make_unique<WatchedItem>();
  item->destroyedInUse = &destroyedInUse;
  work.Submit(std::move(item));
  EXPECT_NE(work.TakeNext().get(), nullptr);
  EXPECT_EQ(started, 3);
}

// The caller waiting for an item stuck on the one worker processes the next one itself, on its
// own thread and as the caller's runner; the stuck item is released only once that is done.
TEST(OrderedWork, HelpingCallerProcessesTheNextItemWhileTheOldestIsStuck) {
  Gate firstMayEnd;
  std::atomic<bool> gaveUp{false};
  OrderedWork<Item> work(1, OrderedWork<Item>::WhileWaiting::Help, [&](Item& item, unsigned runner) {
    if (item.value == 0 && !firstMayEnd.WaitOpen()) gaveUp = true;
    if (item.value == 1) firstMayEnd.Open();
    item.runner = runner;
    item.thread = std::this_thread::get_id();
  });
  for (int i = 0; i < 2; ++i) {
    auto item = std::make_unique<Item>();
    item->value = i;
    work.Submit(std::move(item));
  }
  // The worker may not have taken item 0 yet; then the caller takes it and the worker item 1.
  const auto first = work.TakeNext();
  const auto second = work.TakeNext();
  EXPECT_FALSE(gaveUp);
  EXPECT_EQ(first->value, 0);
  EXPECT_EQ(second->value, 1);
  EXPECT_NE(first->thread, second->thread);
  const auto& byCaller = first->runner == 1 ? first : second;
  EXPECT_EQ(byCaller->runner, 1u);
  EXPECT_EQ(byCaller->thread, std::this_thread::get_id());
}

// Without help, one worker processes the items one after another in submit order on its own
// thread, never two at once, even while the caller waits for a slow one: the order a stateful
// source (a part read chunk by chunk) needs.
TEST(OrderedWork, SleepingCallerLeavesEveryItemToTheOneWorkerInOrder) {
  std::mutex seenMutex;
  std::vector<int> order;
  std::set<std::thread::id> threads;
  std::atomic<int> busy{0};
  std::atomic<bool> overlapped{false};
  OrderedWork<Item> work(1, OrderedWork<Item>::WhileWaiting::Sleep, [&](Item& item, unsigned) {
    if (busy++ > 0) overlapped = true;
    if (item.value % 5 == 0) std::this_thread::sleep_for(10ms);
    {
      std::lock_guard lock(seenMutex);
      order.push_back(item.value);
      threads.insert(std::this_thread::get_id());
    }
    --busy;
  });
  constexpr int kItems = 20;
  for (int i = 0; i < kItems; ++i) {
    auto item = std::make_unique<Item>();
    item->value = i;
    work.Submit(std::move(item));
    if (work.InFlight() > 3) work.TakeNext();
  }
  while (work.InFlight() > 0) work.TakeNext();
  EXPECT_FALSE(overlapped);
  std::vector<int> expected(kItems);
  for (int i = 0; i < kItems; ++i) expected[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(order, expected);
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

// Dropped with items waiting and one held: the held one is finished, the waiting ones are never
// processed, and nothing hangs.
TEST(OrderedWork, DestroyedWithItemsInFlightFinishesTheHeldOneOnly) {
  Gate release;
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  std::thread opener;
  {
    OrderedWork<Item> work(1, OrderedWork<Item>::WhileWaiting::Sleep, [&](Item&, unsigned) {
      ++started;
      release.WaitOpen();
      ++finished;
    });
    for (int i = 0; i < 4; ++i) work.Submit(std::make_unique<Item>());
    for (int i = 0; i < 10000 && started < 1; ++i) std::this_thread::sleep_for(1ms);
    // Opened once the destruction is under way.
    opener = std::thread([&] {
      std::this_thread::sleep_for(50ms);
      release.Open();
    });
  }
  opener.join();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace zavotrel::spreadsheet
