#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "spreadsheet/model/ordered_work.hpp"

namespace zavotrel::spreadsheet {

// Deflates one long stream on several threads, as pigz does: the input is cut into blocks, each
// deflated on its own (no back-references into the block before, which costs well under one per
// cent of size at 1 MiB) and ended with a sync flush, so that the blocks' outputs joined in order
// are one raw deflate stream; only the last block ends the stream. The calling thread goes on
// producing input while the workers deflate, and receives the output in order.
//
// Locking: the blocks in flight are the OrderedWork's, which keeps its own lock. A worker's
// deflate state is touched only by the runner it belongs to; the rest is the calling thread's.
class BlockDeflater {
 public:
  // Receives deflated bytes in stream order, on the calling thread.
  using Sink = std::function<void(const unsigned char* data, std::size_t size)>;

  // `workers` threads are started on the first block.
  BlockDeflater(int level, unsigned workers);
  ~BlockDeflater();
  BlockDeflater(const BlockDeflater&) = delete;
  BlockDeflater& operator=(const BlockDeflater&) = delete;

  void Begin(Sink sink);
  void Write(const unsigned char* data, std::size_t size);
  // Deflates what was written so far and hands over all of its output, the stream ending on a
  // byte boundary and open for more.
  void Flush();
  // Deflates what is left, ends the stream and hands over all of its output.
  void End();
  // Drops a stream that will not be ended (the entry failed); waits for the workers.
  void Abandon();

  // The threads one big stream is worth: the cores this thread's conversion may use, up to 8.
  static unsigned UsefulWorkers();

 private:
  struct Block {
    std::unique_ptr<unsigned char[]> input;
    std::size_t inputSize = 0;
    std::unique_ptr<unsigned char[]> output;
    std::size_t outputCapacity = 0;
    std::size_t outputSize = 0;
    bool last = false;
  };
  struct Worker;

  void Submit(bool last);
  // Hands the oldest block's output to the sink, waiting for it if `wait`; false when there is
  // none, or it is still in work and not waited for. A failed block abandons the stream.
  bool HandOverOldest(bool wait);
  void Deflate(Block& block, unsigned runner);
  static void DeflateBlock(Worker& worker, Block& block);

  int level_;
  unsigned workerCount_;
  Sink sink_;
  std::unique_ptr<Block> filling_;
  std::vector<std::unique_ptr<Block>> spare_;  // blocks to reuse, so their buffers are not allocated again
  // One a runner (each worker and, when no worker could start, the caller), made on its first
  // block and then used by that runner alone; sized once, so that no runner's write moves
  // another's.
  std::vector<std::unique_ptr<Worker>> workers_;
  OrderedWork<Block> blocks_;  // last: its workers stop before the rest goes
};

}  // namespace zavotrel::spreadsheet
