#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "spreadsheet/xlsx/write/block_deflater.hpp"

namespace zavotrel::spreadsheet {

// Writes a ZIP archive into an open, seekable file, one entry after the other, deflating each
// entry's bytes with ISA-L as they arrive so that no entry is ever held whole in memory. A large
// entry is deflated in independent blocks on worker threads (see BlockDeflater).
// Each local header is completed in place when its entry ends (no data descriptors), so every
// header carries the real sizes and checksum. ZIP64 records are written where a size, an offset
// or the entry count needs them. Failures throw SpreadsheetError with the reason only; the
// caller names the file.
class ZipWriter {
 public:
  struct Options {
    // ISA-L deflate level, 0 to 3.
    int level = 1;
    // Writes every entry and the end of the archive with ZIP64 records even when nothing needs
    // them, so that the ZIP64 path can be checked on a small archive.
    bool forceZip64 = false;
    // Threads deflating a large entry in blocks while the caller goes on writing it; 0 for as
    // many as the machine has cores, 1 for deflating on the calling thread.
    unsigned deflateThreads = 0;
  };

  // Writes from the file's current position on; offsets in the archive count from the start of
  // the file, so bytes already there become a prefix that readers skip.
  explicit ZipWriter(int fd);
  ZipWriter(int fd, Options options);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts a deflated entry. `sizeBound` is an upper bound of its uncompressed size: an entry
  // that may grow past 4 GiB needs room for ZIP64 sizes in its local header before the first
  // byte is written, and a small entry is deflated at level 0, whose fixed code tables cost
  // nothing to build (building them dominates the time of tiny entries).
  void BeginEntry(std::string_view name, uint64_t sizeBound = 0);
  void Write(const void* data, std::size_t size);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
  void EndEntry();
  // Leaves `bytes` bytes of the open entry here for FillReserved to fill in later: text that
  // must stand before what follows but is known only after it. They are kept in stored deflate
  // blocks, the deflated bytes on each side of them do not refer across, and the checksum is
  // put together from the three stretches when the entry ends. Once per entry.
  void Reserve(std::size_t bytes);
  // Exactly as many bytes as were reserved; before the entry ends.
  void FillReserved(std::string_view bytes);
  // A whole entry at once. Small entries are remembered in deflated form, per name, so that an
  // entry repeated word for word by the next archive (most parts of a small workbook are) is
  // not deflated again.
  void AddEntry(std::string_view name, std::string_view bytes);

  // Writes the central directory and flushes everything to the file. No entry may be open.
  void Finish();
  // Where the archive ends in the file, once finished.
  uint64_t End() const { return outputOffset_ + outputUsed_; }

 private:
  struct Entry {
    std::string name;
    uint64_t headerOffset = 0;
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    uint32_t crc = 0;
    bool localZip64 = false;
  };
  // The open entry's reserved stretch: where its pieces lie in the file and the checksums that
  // make up the entry's once it is filled in.
  struct Reservation {
    std::vector<std::pair<uint64_t, std::size_t>> pieces;  // file offset, length
    std::size_t size = 0;
    uint32_t crcBefore = 0;
    uint32_t crcReserved = 0;
    uint64_t sizeBefore = 0;
    bool filled = false;
  };

  void PutLocalHeader(Entry& entry);
  void Deflate(bool finish);
  // Ends the deflated stretch so far on a byte boundary with no history kept.
  void FlushDeflate();
  void MakeRoom(std::size_t bytes);
  void FlushOutput();
  void PutBytes(const void* data, std::size_t size);
  void PatchLocalHeader(const Entry& entry);
  void WriteAt(uint64_t offset, const void* data, std::size_t size);
  bool EntryNeedsZip64(const Entry& entry) const;
  void WriteCentralDirectory();

  int fd_;
  Options options_;
  uint16_t dosTime_ = 0;
  uint16_t dosDate_ = 0;

  struct Deflater;
  std::unique_ptr<Deflater> deflater_;
  // For large entries, made on the first one; `parallel_` while such an entry is open.
  std::unique_ptr<BlockDeflater> blockDeflater_;
  bool parallel_ = false;

  // Output waits here until the buffer is full; outputOffset_ is the file offset of its start.
  // Not zero-filled: thousands of small archives a second must not pay for clearing it.
  std::unique_ptr<unsigned char[]> output_;
  std::size_t outputSize_ = 0;
  std::size_t outputUsed_ = 0;
  uint64_t outputOffset_ = 0;

  std::vector<Entry> entries_;
  std::unique_ptr<Reservation> reservation_;  // while the open entry has one
  bool entryOpen_ = false;
  bool finished_ = false;
};

}  // namespace zavotrel::spreadsheet
