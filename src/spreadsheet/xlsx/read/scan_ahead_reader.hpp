#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "spreadsheet/model/ordered_work.hpp"
#include "spreadsheet/xlsx/read/xml_fast_scanner.hpp"
#include "spreadsheet/xlsx/read/zip_package_reader.hpp"

namespace zavotrel::spreadsheet {

// Reads the next piece of a part, at most `readLimit` bytes (0: as much as the scanner has room
// for), and scans it. False when the scanner gave up, the part could not be read or the events'
// handlers refused what it held; the part is then read again with expat, which meets the damage
// or the error first, in its own order, and names its line, so that both readings always end
// alike. `ended` tells whether the part's end was reached.
bool ScanNextPiece(ZipPackageReader::Part& part, FastXmlScanner& scanner, std::size_t readLimit, bool& ended);

// Reads and scans a large part on a worker thread ahead of its parser: the worker inflates a
// chunk, runs FastXmlScanner over it and records the events, which the parser's thread then
// hands on in order. Inflating and scanning on one core, handling the events on another, keeps
// both busy. Simple elements are recorded whole wherever they stand and offered as the parser
// asks when they are handed on; the events are those a FastXmlScanner on the parser's thread
// would give.
//
// Locking: the recorded chunks in flight are the OrderedWork's, which keeps its own lock. Its one
// worker, never helped, records them one after another in order; the scanner, the recorder and
// `finished_` are that thread's alone (the caller's when no worker could start). A chunk taken
// back is the caller's until it submits it again.
class ScanAheadReader {
 public:
  // Reads at most `readLimit` bytes of the part at a time (0: the scanner's usual room).
  ScanAheadReader(ZipPackageReader::Part& part, std::size_t readLimit);
  ~ScanAheadReader();
  ScanAheadReader(const ScanAheadReader&) = delete;
  ScanAheadReader& operator=(const ScanAheadReader&) = delete;

  enum class Outcome {
    More,   // a chunk's events were handed on; more follow
    Ended,  // the part was scanned whole
    Left,   // the scanner gave up, or the part could not be read: read it with expat instead
  };
  // Hands the events of the next chunk to `events`; what `events` throws goes on to the caller.
  Outcome HandOnNext(FastXmlEvents& events);

 private:
  struct Chunk;
  class Recorder;
  // Enough in flight that neither thread waits for the other, few and small enough that the
  // chunks and their events stay about 2 MiB.
  static constexpr int kChunksInFlight = 4;
  static constexpr std::size_t kPieceBytes = 128 * 1024;

  void Record(Chunk& chunk);  // on the worker
  static void HandOn(const Chunk& chunk, FastXmlEvents& events);

  ZipPackageReader::Part& part_;
  const std::size_t readLimit_;
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<FastXmlScanner> scanner_;
  bool finished_ = false;  // the part ended, or scanning it did
  bool primed_ = false;    // the first chunks were submitted
  OrderedWork<Chunk> chunks_;  // last: its worker stops before the rest goes
};

}  // namespace zavotrel::spreadsheet
