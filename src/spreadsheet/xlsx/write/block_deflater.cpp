/*
 * Compresses one byte stream into a single raw deflate stream on several threads. Write cuts the
 * input into 1 MiB blocks, and OrderedWork runs Deflate on each block on a worker. Every block
 * except the last ends with a sync flush and the last carries the end-of-stream mark, so the
 * outputs joined in order form one valid stream. HandOverOldest passes finished blocks to the sink
 * in the order they were submitted and keeps them as spares for reuse. Begin must set the sink
 * before Write, and End or Abandon clears it.
 */
#include "spreadsheet/xlsx/write/block_deflater.hpp"

#include <isa-l.h>

#include <algorithm>
#include <cstring>

#include "spreadsheet/model/core_budget.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"

namespace zavotrel::spreadsheet {
namespace {

// Large enough that the lost back-references and the sync marks cost little, small enough that
// a few blocks in flight stay a few MiB.
constexpr std::size_t kBlockBytes = 1 << 20;
// Blocks in flight per worker: one being deflated, one waiting, so that no worker idles while
// the caller fills the next.
constexpr std::size_t kBlocksPerWorker = 2;

// ISA-L levels 1 to 3 need a buffer supplied by the caller, at its default size; other levels get
// none.
std::size_t LevelBufferBytes(int level) {
  switch (level) {
    case 1: return ISAL_DEF_LVL1_DEFAULT;
    case 2: return ISAL_DEF_LVL2_DEFAULT;
    case 3: return ISAL_DEF_LVL3_DEFAULT;
    default: return 0;
  }
}

}  // namespace

// Created on a runner's first block and reset for each later one.
struct BlockDeflater::Worker {
  isal_zstream stream;
  std::unique_ptr<uint8_t[]> levelBuffer;
};

// workers_ has one slot more than the worker count and is indexed by the runner number passed to
// Deflate. Asking for 0 workers still gives 1.
BlockDeflater::BlockDeflater(int level, unsigned workers)
    : level_(level),
      workerCount_(std::max(1u, workers)),
      workers_(workerCount_ + 1),
      blocks_(workerCount_, OrderedWork<Block>::WhileWaiting::Sleep,
              [this](Block& block, unsigned runner) { Deflate(block, runner); }) {}

BlockDeflater::~BlockDeflater() = default;

unsigned BlockDeflater::UsefulWorkers() { return std::min(CoresForThisThread(), 8u); }

void BlockDeflater::Begin(Sink sink) { sink_ = std::move(sink); }

// Spare blocks are reused before new ones are made. For example, a 2.5 MiB write submits two full
// blocks and leaves 0.5 MiB in the filling block.
void BlockDeflater::Write(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    if (!filling_) {
      if (!spare_.empty()) {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
      } else {
        filling_ = std::make_unique<Block>();
        filling_->input.reset(new unsigned char[kBlockBytes]);
      }
      filling_->inputSize = 0;
    }
    const std::size_t piece = std::min(size, kBlockBytes - filling_->inputSize);
    std::memcpy(filling_->input.get() + filling_->inputSize, data, piece);
    filling_->inputSize += piece;
    data += piece;
    size -= piece;
    if (filling_->inputSize == kBlockBytes) Submit(false);
  }
}

// The partial block ends with a sync flush, so the stream stays open while all output up to here
// reaches the sink.
void BlockDeflater::Flush() {
  if (filling_ && filling_->inputSize > 0) Submit(false);
  while (HandOverOldest(true)) {
  }
}

// A last block is always submitted, even an empty one, because only it carries the end-of-stream
// mark.
void BlockDeflater::End() {
  if (!filling_) {
    filling_ = spare_.empty() ? std::make_unique<Block>() : std::move(spare_.back());
    if (!spare_.empty()) spare_.pop_back();
    filling_->inputSize = 0;
  }
  Submit(true);
  while (HandOverOldest(true)) {
  }
  sink_ = nullptr;
}

void BlockDeflater::Abandon() {
  blocks_.Abandon();
  filling_.reset();
  sink_ = nullptr;
}

// Back-pressure: with 4 workers, at most 8 blocks are still in flight when this returns.
void BlockDeflater::Submit(bool last) {
  filling_->last = last;
  blocks_.Submit(std::move(filling_));
  // Hand over what is finished; wait only when enough is in flight to keep every worker busy.
  while (HandOverOldest(false)) {
  }
  while (blocks_.InFlight() > workerCount_ * kBlocksPerWorker) HandOverOldest(true);
}

// An error thrown by a block, such as a compression failure, abandons all remaining work before it
// is passed on, so nothing more reaches the sink. Returns false when no block was ready or none is
// left.
bool BlockDeflater::HandOverOldest(bool wait) {
  std::unique_ptr<Block> block;
  try {
    block = wait ? blocks_.TakeNext() : blocks_.TakeIfDone();
  } catch (...) {
    Abandon();
    throw;
  }
  if (!block) return false;
  sink_(block->output.get(), block->outputSize);
  spare_.push_back(std::move(block));
  return true;
}

void BlockDeflater::Deflate(Block& block, unsigned runner) {
  std::unique_ptr<Worker>& worker = workers_[runner];
  if (!worker) {
    worker = std::make_unique<Worker>();
    isal_deflate_init(&worker->stream);
    worker->stream.level = static_cast<uint32_t>(level_);
    if (const std::size_t bytes = LevelBufferBytes(level_); bytes > 0) {
      worker->levelBuffer.reset(new uint8_t[bytes]);
      worker->stream.level_buf = worker->levelBuffer.get();
      worker->stream.level_buf_size = static_cast<uint32_t>(bytes);
    }
    worker->stream.gzip_flag = IGZIP_DEFLATE;
  }
  DeflateBlock(*worker, block);
}

void BlockDeflater::DeflateBlock(Worker& worker, Block& block) {
  isal_zstream& s = worker.stream;
  // The reset starts each block with no history, so back-references never cross blocks. For a 1
  // MiB block the bound is 1,048,576 + 65,536 + 65,536 = 1,179,648 bytes.
  isal_deflate_reset(&s);
  s.end_of_stream = block.last ? 1 : 0;
  s.flush = block.last ? NO_FLUSH : SYNC_FLUSH;
  s.next_in = block.input.get();
  s.avail_in = static_cast<uint32_t>(block.inputSize);
  // Room for stored blocks and headers when the input does not compress.
  const std::size_t bound = block.inputSize + block.inputSize / 16 + 64 * 1024;
  if (block.outputCapacity < bound) {
    block.output.reset(new unsigned char[bound]);
    block.outputCapacity = bound;
  }
  block.outputSize = 0;
  for (;;) {
    s.next_out = block.output.get() + block.outputSize;
    s.avail_out = static_cast<uint32_t>(block.outputCapacity - block.outputSize);
    const int rc = isal_deflate(&s);
    block.outputSize = static_cast<std::size_t>(s.next_out - block.output.get());
    if (rc != COMP_OK) throw SpreadsheetError("compression failed (ISA-L)");
    // The last block is done when the stream reaches its end state; any other block is done when
    // all input is consumed and room is left, which shows the sync flush was written in full.
    const bool complete = block.last ? s.internal_state.state == ZSTATE_END : s.avail_in == 0 && s.avail_out > 0;
    if (complete) return;
    // Out of room: a larger buffer, keeping what is there.
    auto larger = std::make_unique<unsigned char[]>(block.outputCapacity * 2);
    std::memcpy(larger.get(), block.output.get(), block.outputSize);
    block.output = std::move(larger);
    block.outputCapacity *= 2;
  }
}

}  // namespace zavotrel::spreadsheet
