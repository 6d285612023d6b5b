#pragma once
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "spreadsheet/xlsx/read/zip_package_reader.hpp"

namespace zavotrel::spreadsheet {

// Reads a large part on a worker thread a few chunks ahead of its consumer, so that inflating
// and parsing run on two cores. Holds at most kSlots chunks; the worker's errors are thrown
// from Read. The part must not be used otherwise until this reader is gone.
class PrefetchingPartReader {
 public:
  explicit PrefetchingPartReader(ZipPackageReader::Part& part);
  ~PrefetchingPartReader();
  PrefetchingPartReader(const PrefetchingPartReader&) = delete;
  PrefetchingPartReader& operator=(const PrefetchingPartReader&) = delete;

  // Like ZipPackageReader::Part::Read.
  std::size_t Read(char* buffer, std::size_t capacity);

 private:
  static constexpr int kSlots = 4;
  static constexpr std::size_t kSlotBytes = 256 * 1024;
  struct Slot {
    std::size_t size = 0;
    bool filled = false;
  };
  void Work();

  ZipPackageReader::Part& part_;
  std::unique_ptr<char[]> memory_;
  Slot slots_[kSlots];
  std::mutex mutex_;
  std::condition_variable filled_;
  std::condition_variable emptied_;
  bool stop_ = false;
  std::exception_ptr error_;
  int readSlot_ = 0;       // the consumer's slot
  std::size_t readAt_ = 0;  // bytes of it already taken
  bool ended_ = false;      // the consumer has seen the end
  std::thread worker_;
};

}  // namespace zavotrel::spreadsheet
