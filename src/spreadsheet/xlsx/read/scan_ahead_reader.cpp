#include "spreadsheet/xlsx/read/scan_ahead_reader.hpp"

#include <algorithm>
#include <cstring>

#include "spreadsheet/model/spreadsheet_error.hpp"

namespace zavotrel::spreadsheet {
namespace {

// What a recorded event is; its operands follow it in the chunk's list of numbers.
enum Op : uint32_t {
  kStart,   // name, attribute count, then a name and a value for each
  kEnd,     // name
  kText,    // text, length
  kSimple,  // depth, name, attribute count, the attributes, child (0: none), text, length
};

}  // namespace

bool ScanNextPiece(ZipPackageReader::Part& part, FastXmlScanner& scanner, std::size_t readLimit, bool& ended) {
  try {
    std::size_t room = 0;
    char* space = scanner.Space(room);
    if (!space) return false;
    if (readLimit > 0) room = std::min(room, readLimit);
    const std::size_t read = part.Read(space, room);
    ended = read == 0;
    return scanner.Scan(read, ended);
  } catch (const PackageReadError&) {
    return false;
  }
}

// One chunk's events: the numbers say what happened, strings are offsets into `buffer`, the
// scanner's buffer they were scanned in, terminated there.
struct ScanAheadReader::Chunk {
  std::vector<uint32_t> ops;
  std::unique_ptr<char[]> buffer;
  std::size_t capacity = 0;
  Outcome outcome = Outcome::More;
};

class ScanAheadReader::Recorder final : public FastXmlEvents {
 public:
  Recorder() { SetSimpleDepth(kEveryDepth); }
  void Into(Chunk* chunk, const FastXmlScanner* scanner) {
    chunk_ = chunk;
    scanner_ = scanner;
  }

  void Start(const char* name, const char** attributes) override {
    Put(kStart);
    Put(Offset(name));
    Attributes(attributes);
  }
  void End(const char* name) override {
    Put(kEnd);
    Put(Offset(name));
  }
  void Text(const char* text, int length) override {
    Put(kText);
    Put(Offset(text));
    Put(static_cast<uint32_t>(length));
  }
  bool Simple(const SimpleXmlElement& element) override {
    Put(kSimple);
    Put(static_cast<uint32_t>(element.depth));
    Put(Offset(element.name));
    Attributes(element.attributes);
    Put(element.hasChild ? Offset(element.child) : 0);
    Put(element.hasChild ? Offset(element.text) : 0);
    Put(static_cast<uint32_t>(element.textLength));
    return true;
  }

 private:
  void Put(uint32_t number) { chunk_->ops.push_back(number); }
  // Every string lies in the scanner's buffer, never at its very start (a '<' is there, or the
  // rest of a token), so that 0 can mean none.
  uint32_t Offset(const char* in) const { return static_cast<uint32_t>(in - scanner_->Buffer()); }
  void Attributes(const char** attributes) {
    const std::size_t countAt = chunk_->ops.size();
    Put(0);
    uint32_t count = 0;
    for (; attributes[0]; attributes += 2, ++count) {
      Put(Offset(attributes[0]));
      Put(Offset(attributes[1]));
    }
    chunk_->ops[countAt] = count;
  }

  Chunk* chunk_ = nullptr;
  const FastXmlScanner* scanner_ = nullptr;
};

ScanAheadReader::ScanAheadReader(ZipPackageReader::Part& part, std::size_t readLimit)
    : part_(part),
      readLimit_(readLimit),
      recorder_(std::make_unique<Recorder>()),
      scanner_(std::make_unique<FastXmlScanner>(*recorder_, kPieceBytes)),
      chunks_(1, OrderedWork<Chunk>::WhileWaiting::Sleep, [this](Chunk& chunk, unsigned) { Record(chunk); }) {}

ScanAheadReader::~ScanAheadReader() = default;

void ScanAheadReader::Record(Chunk& chunk) {
  chunk.ops.clear();
  if (finished_) {
    chunk.outcome = Outcome::Ended;  // never handed on: the caller stopped at the end before it
    return;
  }
  recorder_->Into(&chunk, scanner_.get());
  bool ended = false;
  bool scanned = false;
  try {
    scanned = ScanNextPiece(part_, *scanner_, readLimit_ > 0 ? readLimit_ : kPieceBytes, ended);
  } catch (...) {
    // Thrown from this chunk's take; the part is not read again meanwhile.
    finished_ = true;
    throw;
  }
  recorder_->Into(nullptr, nullptr);
  // The chunk keeps the buffer its events point into; the scanner goes on in the chunk's old one.
  scanner_->ExchangeBuffer(chunk.buffer, chunk.capacity);
  if (!scanned) {
    chunk.outcome = Outcome::Left;
    finished_ = true;
  } else if (ended) {
    chunk.outcome = Outcome::Ended;
    finished_ = true;
  } else {
    chunk.outcome = Outcome::More;
  }
}

ScanAheadReader::Outcome ScanAheadReader::HandOnNext(FastXmlEvents& events) {
  if (!primed_) {
    primed_ = true;
    for (int i = 0; i < kChunksInFlight; ++i) chunks_.Submit(std::make_unique<Chunk>());
  }
  std::unique_ptr<Chunk> chunk = chunks_.TakeNext();
  if (!chunk) return Outcome::Ended;
  HandOn(*chunk, events);
  const Outcome outcome = chunk->outcome;
  if (outcome == Outcome::More) chunks_.Submit(std::move(chunk));
  return outcome;
}

void ScanAheadReader::HandOn(const Chunk& chunk, FastXmlEvents& events) {
  const char* const base = chunk.buffer.get();
  const uint32_t* op = chunk.ops.data();
  const uint32_t* const end = op + chunk.ops.size();
  const char* attributes[2 * FastXmlScanner::kMaxAttributes + 1];
  const auto takeAttributes = [&] {
    const uint32_t count = *op++;
    for (uint32_t i = 0; i < 2 * count; ++i) attributes[i] = base + *op++;
    attributes[2 * count] = nullptr;
  };
  while (op < end) {
    switch (*op++) {
      case kStart: {
        const char* name = base + *op++;
        takeAttributes();
        events.Start(name, attributes);
        break;
      }
      case kEnd:
        events.End(base + *op++);
        break;
      case kText: {
        const char* text = base + *op++;
        events.Text(text, static_cast<int>(*op++));
        break;
      }
      case kSimple: {
        SimpleXmlElement element;
        element.depth = static_cast<int>(*op++);
        element.name = base + *op++;
        takeAttributes();
        element.attributes = attributes;
        const uint32_t child = *op++;
        element.hasChild = child != 0;
        element.child = element.hasChild ? base + child : nullptr;
        element.text = base + *op++;
        element.textLength = static_cast<int>(*op++);
        FastXmlScanner::Deliver(events, element);
        break;
      }
    }
  }
}

}  // namespace zavotrel::spreadsheet
