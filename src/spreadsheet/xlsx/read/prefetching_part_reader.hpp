#pragma once
#include <cstddef>
#include <memory>

#include "spreadsheet/model/ordered_work.hpp"
#include "spreadsheet/xlsx/read/zip_package_reader.hpp"

namespace zavotrel::spreadsheet {

// Reads a large part on a worker thread a few chunks ahead of its consumer, so that inflating
// and parsing run on two cores. Holds at most kChunks chunks; the worker's errors are thrown
// from Read. The part must not be used otherwise until this reader is gone.
//
// Locking: the chunks in flight are the OrderedWork's, which keeps its own lock. Its one worker,
// never helped, fills them one after another in order, as the part's Read goes on from where it
// stopped; `partEnded_` is that thread's alone (the caller's when no worker could start). The
// chunk being read and the read position are the consumer's.
class PrefetchingPartReader {
 public:
  explicit PrefetchingPartReader(ZipPackageReader::Part& part);
  PrefetchingPartReader(const PrefetchingPartReader&) = delete;
  PrefetchingPartReader& operator=(const PrefetchingPartReader&) = delete;

  // Like ZipPackageReader::Part::Read.
  std::size_t Read(char* buffer, std::size_t capacity);

 private:
  static constexpr int kChunks = 4;
  static constexpr std::size_t kChunkBytes = 256 * 1024;
  struct Chunk {
    char* bytes = nullptr;  // kChunkBytes of memory_
    std::size_t size = 0;   // 0: the part's end, or its error
  };
  void Fill(Chunk& chunk);

  ZipPackageReader::Part& part_;
  // Every chunk's bytes in one block: four blocks of their own raised the peak memory of a read.
  std::unique_ptr<char[]> memory_;
  bool partEnded_ = false;          // the part's Read returned 0 or threw: it is not read again
  std::unique_ptr<Chunk> reading_;  // the consumer's chunk
  std::size_t readAt_ = 0;          // bytes of it already taken
  bool ended_ = false;              // the consumer has seen the end
  OrderedWork<Chunk> chunks_;       // last: its worker stops before the rest goes
};

}  // namespace zavotrel::spreadsheet
