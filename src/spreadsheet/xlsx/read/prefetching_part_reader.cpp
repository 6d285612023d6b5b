#include "spreadsheet/xlsx/read/prefetching_part_reader.hpp"

#include <algorithm>
#include <cstring>

namespace zavotrel::spreadsheet {

PrefetchingPartReader::PrefetchingPartReader(ZipPackageReader::Part& part)
    : part_(part), memory_(std::make_unique<char[]>(kSlots * kSlotBytes)), worker_([this] { Work(); }) {}

PrefetchingPartReader::~PrefetchingPartReader() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  emptied_.notify_all();
  worker_.join();
}

void PrefetchingPartReader::Work() {
  for (int slot = 0;; slot = (slot + 1) % kSlots) {
    {
      std::unique_lock lock(mutex_);
      emptied_.wait(lock, [&] { return stop_ || !slots_[slot].filled; });
      if (stop_) return;
    }
    std::size_t size = 0;
    std::exception_ptr error;
    try {
      size = part_.Read(memory_.get() + slot * kSlotBytes, kSlotBytes);
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      slots_[slot].size = size;
      slots_[slot].filled = true;
      error_ = error;
    }
    filled_.notify_one();
    if (size == 0) return;  // the end, or an error
  }
}

std::size_t PrefetchingPartReader::Read(char* buffer, std::size_t capacity) {
  if (ended_) return 0;
  std::unique_lock lock(mutex_);
  Slot& slot = slots_[readSlot_];
  filled_.wait(lock, [&] { return slot.filled; });
  if (slot.size == 0) {
    ended_ = true;
    if (error_) std::rethrow_exception(error_);
    return 0;
  }
  lock.unlock();
  // The worker leaves a filled slot alone, so it can be copied without the lock.
  const std::size_t n = std::min(capacity, slot.size - readAt_);
  std::memcpy(buffer, memory_.get() + readSlot_ * kSlotBytes + readAt_, n);
  readAt_ += n;
  if (readAt_ == slot.size) {
    lock.lock();
    slot.filled = false;
    lock.unlock();
    emptied_.notify_one();
    readSlot_ = (readSlot_ + 1) % kSlots;
    readAt_ = 0;
  }
  return n;
}

}  // namespace zavotrel::spreadsheet
