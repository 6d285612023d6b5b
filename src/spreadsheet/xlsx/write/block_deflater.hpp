#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace zavotrel::spreadsheet {

// Deflates one long stream on several threads, as pigz does: the input is cut into blocks, each
// deflated on its own (no back-references into the block before, which costs well under one per
// cent of size at 1 MiB) and ended with a sync flush, so that the blocks' outputs joined in order
// are one raw deflate stream; only the last block ends the stream. The calling thread goes on
// producing input while the workers deflate, and receives the output in order.
class BlockDeflater {
 public:
  // Receives deflated bytes in stream order, on the calling thread.
  using Sink = std::function<void(const unsigned char* data, std::size_t size)>;

  // `workers` threads are started on the first stream.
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
    bool done = false;
    bool failed = false;
  };
  struct Worker;

  void Submit(bool last);
  // Hands over finished blocks in order; with `wait`, until none is left in flight.
  void Drain(bool wait);
  void Work(Worker& worker);
  static void DeflateBlock(Worker& worker, Block& block);
  void StartWorkers();

  int level_;
  unsigned workerCount_;
  Sink sink_;
  std::unique_ptr<Block> filling_;
  std::deque<std::unique_ptr<Block>> inFlight_;  // in stream order
  std::vector<std::unique_ptr<Block>> spare_;    // blocks to reuse, so their buffers are not allocated again

  std::mutex mutex_;
  std::condition_variable workAvailable_;
  std::condition_variable blockDone_;
  std::deque<Block*> queue_;  // waiting for a worker
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace zavotrel::spreadsheet
