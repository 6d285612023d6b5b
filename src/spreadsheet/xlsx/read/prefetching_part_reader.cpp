/*
 * Reads ahead of its consumer through a single worker. The constructor submits four chunks carved
 * from one block of memory, and the worker fills each in turn through Fill. Read copies from the
 * chunk it has taken until that chunk is drained, then submits it again to be refilled. A chunk of
 * size zero marks the end or an error, and from then on Read returns 0.
 */
#include "spreadsheet/xlsx/read/prefetching_part_reader.hpp"

#include <algorithm>
#include <cstring>

namespace zavotrel::spreadsheet {

PrefetchingPartReader::PrefetchingPartReader(ZipPackageReader::Part& part)
    : part_(part),
      memory_(std::make_unique<char[]>(kChunks * kChunkBytes)),
      chunks_(1, OrderedWork<Chunk>::WhileWaiting::Sleep, [this](Chunk& chunk, unsigned) { Fill(chunk); }) {
  for (int i = 0; i < kChunks; ++i) {
    auto chunk = std::make_unique<Chunk>();
    chunk->bytes = memory_.get() + i * kChunkBytes;
    chunks_.Submit(std::move(chunk));
  }
}

void PrefetchingPartReader::Fill(Chunk& chunk) {
  chunk.size = 0;
  // Once the part has ended, each later chunk comes back empty without the part being read.
  if (partEnded_) return;
  try {
    chunk.size = part_.Read(chunk.bytes, kChunkBytes);
  } catch (...) {
    // The part is marked as ended before the exception goes on, so that no later fill reads it
    // again.
    partEnded_ = true;
    throw;
  }
  partEnded_ = chunk.size == 0;
}

std::size_t PrefetchingPartReader::Read(char* buffer, std::size_t capacity) {
  if (ended_) return 0;
  if (!reading_) {
    try {
      reading_ = chunks_.TakeNext();
    } catch (...) {
      ended_ = true;
      throw;
    }
    readAt_ = 0;
    if (reading_->size == 0) {
      ended_ = true;
      return 0;
    }
  }
  // Read may give fewer bytes than capacity, but never more than what is left of this chunk.
  const std::size_t n = std::min(capacity, reading_->size - readAt_);
  std::memcpy(buffer, reading_->bytes + readAt_, n);
  readAt_ += n;
  // A drained chunk goes back to be refilled; reading_ is then empty, so the next call takes the
  // next chunk in order.
  if (readAt_ == reading_->size) chunks_.Submit(std::move(reading_));
  return n;
}

}  // namespace zavotrel::spreadsheet
