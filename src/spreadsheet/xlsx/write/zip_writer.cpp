/*
 * Writes a ZIP archive of deflated entries to a file descriptor through one output buffer. An
 * entry's local header goes out with its checksum and sizes zeroed. Its data is deflated by ISA-L,
 * either on this thread or in blocks on worker threads, and EndEntry then patches the header in
 * place: in the buffer if those bytes are still there, with pwrite otherwise. Reserve leaves
 * stored blocks of spaces inside an entry for FillReserved to overwrite later, and the entry's
 * checksum is then joined from its three parts. Small entries identical to ones written earlier on
 * the same thread are copied from a cache instead of being deflated. Finish writes the central
 * directory, with ZIP64 records where a value does not fit, and flushes the buffer.
 */
#include "spreadsheet/xlsx/write/zip_writer.hpp"

#include <isa-l.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "spreadsheet/model/spreadsheet_error.hpp"

namespace zavotrel::spreadsheet {
namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint16_t kZip64ExtraId = 0x0001;
// Version 2.0 is needed to extract deflate, and 4.5 to extract ZIP64.
constexpr uint16_t kVersionDeflate = 20;
constexpr uint16_t kVersionZip64 = 45;
constexpr uint16_t kMethodDeflate = 8;
// General-purpose flag bit 11 marks an entry name as UTF-8.
constexpr uint16_t kFlagUtf8Name = 1 << 11;
// A 32-bit field holding this value tells readers to look for the real value in the ZIP64 extra.
constexpr uint32_t kMax32 = 0xFFFFFFFF;
constexpr uint16_t kMax16 = 0xFFFF;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
// The extra takes two bytes of id, two of length and two 64-bit sizes.
constexpr std::size_t kLocalZip64ExtraSize = 20;

constexpr std::size_t kOutputBufferSize = 1 << 20;
// isal_deflate needs some free output to make progress; flush before it has less than this.
constexpr std::size_t kMinDeflateRoom = 64 * 1024;
// Entries below this size are deflated at level 0.
constexpr uint64_t kSmallEntry = 64 * 1024;
// Entries that may reach this size are deflated in blocks on worker threads.
constexpr uint64_t kParallelEntry = 1 << 20;
// avail_in is 32 bits wide.
constexpr std::size_t kMaxDeflateInput = std::size_t{1} << 30;

// Little-endian field writer over a small header buffer.
class Fields {
 public:
  // Writes without bounds checks; each caller sizes its buffer for every field it puts.
  explicit Fields(unsigned char* at) : at_(at) {}
  Fields& U16(uint16_t v) {
    at_[0] = static_cast<unsigned char>(v);
    at_[1] = static_cast<unsigned char>(v >> 8);
    at_ += 2;
    return *this;
  }
  Fields& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) at_[i] = static_cast<unsigned char>(v >> (8 * i));
    at_ += 4;
    return *this;
  }
  Fields& U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) at_[i] = static_cast<unsigned char>(v >> (8 * i));
    at_ += 8;
    return *this;
  }
  Fields& Bytes(std::string_view bytes) {
    std::memcpy(at_, bytes.data(), bytes.size());
    at_ += bytes.size();
    return *this;
  }
  unsigned char* End() const { return at_; }

 private:
  unsigned char* at_;
};

// Values from 0xFFFFFFFF up saturate, which sends readers to the ZIP64 record.
uint32_t Clamp32(uint64_t v) { return v >= kMax32 ? kMax32 : static_cast<uint32_t>(v); }

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// strerror reads errno, so this is called straight after the call that failed.
[[noreturn]] void ThrowIoError(const char* what) {
  throw SpreadsheetError(std::string(what) + ": " + std::strerror(errno));
}

// Level 0 needs no level buffer; any level outside 0 to 3 throws from the constructor.
std::size_t LevelBufferSize(int level) {
  switch (level) {
    case 0: return 0;
    case 1: return ISAL_DEF_LVL1_DEFAULT;
    case 2: return ISAL_DEF_LVL2_DEFAULT;
    case 3: return ISAL_DEF_LVL3_DEFAULT;
    default: throw SpreadsheetError("unknown compression level " + std::to_string(level));
  }
}

}  // namespace

struct ZipWriter::Deflater {
  isal_zstream stream;
  std::unique_ptr<uint8_t[]> levelBuffer;
};

ZipWriter::ZipWriter(int fd) : ZipWriter(fd, Options{}) {}

// The stream is left uninitialised (isal_deflate_init sets what it needs): zeroing its large
// buffers cost more than writing a small workbook.
ZipWriter::ZipWriter(int fd, Options options) : fd_(fd), options_(options), deflater_(new Deflater) {
  // Header offsets are file positions, so writing begins at the descriptor's current position and
  // outputOffset_ starts there.
  const off_t start = lseek(fd_, 0, SEEK_CUR);
  if (start < 0) ThrowIoError("the file cannot be written in place");
  outputOffset_ = static_cast<uint64_t>(start);
  output_.reset(new unsigned char[kOutputBufferSize]);
  outputSize_ = kOutputBufferSize;

  // Entries carry the time of writing, in local time as ZIP tools show it.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // DOS dates hold the years 1980 to 2107 in 7 bits, and years outside that range are clamped.
  const int year = std::clamp(local.tm_year + 1900, 1980, 2107);
  // Seconds are stored in 2-second steps, so 14:30:45 gives (14 << 11) | (30 << 5) | 22 = 29654.
  dosTime_ = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  dosDate_ = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);

  const std::size_t levelBufferSize = LevelBufferSize(options_.level);
  isal_zstream& s = deflater_->stream;
  isal_deflate_init(&s);
  s.level = static_cast<uint32_t>(options_.level);
  if (levelBufferSize > 0) {
    deflater_->levelBuffer.reset(new uint8_t[levelBufferSize]);
    s.level_buf = deflater_->levelBuffer.get();
    s.level_buf_size = static_cast<uint32_t>(levelBufferSize);
  }
  s.flush = NO_FLUSH;
  // ZIP entries hold raw deflate data, without a gzip or zlib wrapper.
  s.gzip_flag = IGZIP_DEFLATE;
}

ZipWriter::~ZipWriter() = default;

// write may take only part of the buffer or be interrupted, so the loop goes on until everything
// is out and then advances the file offset past it.
void ZipWriter::FlushOutput() {
  std::size_t done = 0;
  while (done < outputUsed_) {
    const ssize_t n = ::write(fd_, output_.get() + done, outputUsed_ - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowIoError("writing failed");
    }
    done += static_cast<std::size_t>(n);
  }
  outputOffset_ += outputUsed_;
  outputUsed_ = 0;
}

// After a flush the buffer is empty, so a request larger than the whole buffer replaces it with
// one of that size without losing data.
void ZipWriter::MakeRoom(std::size_t bytes) {
  if (outputSize_ - outputUsed_ < bytes) FlushOutput();
  if (outputSize_ < bytes) {
    output_.reset(new unsigned char[bytes]);
    outputSize_ = bytes;
  }
}

void ZipWriter::PutBytes(const void* data, std::size_t size) {
  MakeRoom(size);
  std::memcpy(output_.get() + outputUsed_, data, size);
  outputUsed_ += size;
}

void ZipWriter::WriteAt(uint64_t offset, const void* data, std::size_t size) {
  // What is still in the buffer is changed there, what has gone out in the file.
  if (offset + size > outputOffset_) {
    // For example, with 1000 bytes gone out, a 20-byte patch at 990 puts its last 10 bytes in the
    // buffer and writes its first 10 at 990 with pwrite.
    const std::size_t skip = offset >= outputOffset_ ? 0 : static_cast<std::size_t>(outputOffset_ - offset);
    std::memcpy(output_.get() + (offset + skip - outputOffset_), static_cast<const char*>(data) + skip, size - skip);
    size = skip;
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd_, static_cast<const char*>(data) + done, size - done,
                               static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowIoError("writing failed");
    }
    done += static_cast<std::size_t>(n);
  }
}

void ZipWriter::PutLocalHeader(Entry& entry) {
  const std::string_view name = entry.name;
  // Sized for the largest header, including the ZIP64 extra; f.End() gives the bytes actually
  // used.
  std::vector<unsigned char> header(kLocalHeaderSize + name.size() + kLocalZip64ExtraSize);
  Fields f(header.data());
  f.U32(kLocalHeaderSignature)
      .U16(entry.localZip64 ? kVersionZip64 : kVersionDeflate)
      .U16(IsAscii(name) ? 0 : kFlagUtf8Name)
      .U16(kMethodDeflate)
      .U16(dosTime_)
      .U16(dosDate_)
      .U32(0)  // checksum and sizes are filled in when the entry ends
      .U32(0)
      .U32(0)
      .U16(static_cast<uint16_t>(name.size()))
      .U16(entry.localZip64 ? kLocalZip64ExtraSize : 0)
      .Bytes(name);
  // Placeholder sizes, filled in later by PatchLocalHeader.
  if (entry.localZip64) f.U16(kZip64ExtraId).U16(16).U64(0).U64(0);

  // Room for the header and kMinDeflateRoom together, so the Deflate that follows finds its room
  // without flushing first.
  MakeRoom(header.size() + kMinDeflateRoom);
  // headerOffset is the header's position in the file, counting the bytes already flushed.
  entry.headerOffset = outputOffset_ + outputUsed_;
  PutBytes(header.data(), static_cast<std::size_t>(f.End() - header.data()));
}

void ZipWriter::BeginEntry(std::string_view name, uint64_t sizeBound) {
  // Only one entry may be open at a time, and none may start after Finish.
  if (entryOpen_ || finished_) throw SpreadsheetError("ZIP entry started out of order");
  if (name.size() > kMax16) throw SpreadsheetError("ZIP entry name too long");

  Entry entry;
  entry.name = std::string(name);
  // Deflate output may exceed its input by a few bytes per stored block; keep a margin.
  entry.localZip64 = options_.forceZip64 || sizeBound >= kMax32 - (kMax32 >> 6);
  PutLocalHeader(entry);
  entries_.push_back(std::move(entry));

  entryOpen_ = true;
  // A reservation belongs to one entry only.
  reservation_.reset();
  const unsigned threads = options_.deflateThreads > 0 ? options_.deflateThreads : BlockDeflater::UsefulWorkers();
  // Worker threads are used only with more than one thread, a nonzero level and a bound of at
  // least 1 MiB.
  parallel_ = threads > 1 && options_.level > 0 && sizeBound >= kParallelEntry;
  if (parallel_) {
    // Created on first use and kept for the writer's later entries.
    if (!blockDeflater_) blockDeflater_ = std::make_unique<BlockDeflater>(options_.level, threads);
    // The block deflater's output goes through the same buffer and counts toward the open entry's
    // compressed size.
    blockDeflater_->Begin([this](const unsigned char* data, std::size_t size) {
      PutBytes(data, size);
      entries_.back().compressedSize += size;
    });
    return;
  }
  isal_zstream& s = deflater_->stream;
  // The level is chosen per entry: entries below 64 KiB get level 0, others the configured level.
  s.level = sizeBound < kSmallEntry ? 0 : static_cast<uint32_t>(options_.level);
  isal_deflate_reset(&s);
}

void ZipWriter::Deflate(bool finish) {
  isal_zstream& s = deflater_->stream;
  Entry& entry = entries_.back();
  s.end_of_stream = finish ? 1 : 0;
  for (;;) {
    // Each round makes sure at least kMinDeflateRoom bytes are free before isal_deflate runs.
    MakeRoom(kMinDeflateRoom);
    unsigned char* out = output_.get() + outputUsed_;
    s.next_out = out;
    // avail_out is 32 bits wide, so a larger free space is offered only up to UINT32_MAX.
    s.avail_out = static_cast<uint32_t>(std::min<std::size_t>(outputSize_ - outputUsed_, UINT32_MAX));
    const int rc = isal_deflate(&s);
    const std::size_t produced = static_cast<std::size_t>(s.next_out - out);
    outputUsed_ += produced;
    // Output is counted before rc is checked, so bytes produced by a failing call are still
    // accounted for.
    entry.compressedSize += produced;
    if (rc != COMP_OK) throw SpreadsheetError("compression failed (ISA-L error " + std::to_string(rc) + ")");
    // Without finish, a round ends once the input is used up; with finish, only when the stream
    // has ended.
    if (finish ? s.internal_state.state == ZSTATE_END : s.avail_in == 0) return;
  }
}

void ZipWriter::Write(const void* data, std::size_t size) {
  if (!entryOpen_) throw SpreadsheetError("ZIP data written outside an entry");
  Entry& entry = entries_.back();
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const std::size_t piece = std::min(size, kMaxDeflateInput);
    // The checksum covers the uncompressed bytes, on both paths.
    entry.crc = crc32_gzip_refl(entry.crc, bytes, piece);
    entry.size += piece;
    if (parallel_) {
      blockDeflater_->Write(bytes, piece);
      bytes += piece;
      size -= piece;
      continue;
    }
    isal_zstream& s = deflater_->stream;
    s.next_in = const_cast<unsigned char*>(bytes);
    s.avail_in = static_cast<uint32_t>(piece);
    Deflate(false);
    bytes += piece;
    size -= piece;
  }
}

void ZipWriter::FlushDeflate() {
  if (parallel_) {
    blockDeflater_->Flush();
    return;
  }
  isal_zstream& s = deflater_->stream;
  s.next_in = nullptr;
  s.avail_in = 0;
  // A full flush ends the deflate output on a byte boundary, so raw bytes such as stored blocks
  // can follow it.
  s.flush = FULL_FLUSH;
  Deflate(false);
  // A flush that ran out of output room goes on until it is complete.
  while (s.internal_state.state != ZSTATE_NEW_HDR) Deflate(false);
  // Later writes go back to deflating without flushes.
  s.flush = NO_FLUSH;
}

void ZipWriter::Reserve(std::size_t bytes) {
  // Only one reservation is allowed per entry, and only while an entry is open.
  if (!entryOpen_ || reservation_) throw SpreadsheetError("ZIP reservation out of order");
  // The deflate output so far is flushed to a byte boundary, so the stored blocks follow it
  // directly.
  FlushDeflate();
  Entry& entry = entries_.back();
  reservation_ = std::make_unique<Reservation>();
  Reservation& reservation = *reservation_;
  reservation.size = bytes;
  reservation.crcBefore = entry.crc;
  reservation.sizeBefore = entry.size;
  // Stored blocks of at most 65,535 bytes, each behind a header byte (not final, stored) and
  // its length with the length's complement; filled with spaces until FillReserved.
  static const std::string spaces(kMax16, ' ');
  // For example, 70000 reserved bytes become blocks of 65535 and 4465 bytes, each behind a 5-byte
  // header.
  for (std::size_t left = bytes; left > 0;) {
    const auto piece = static_cast<uint16_t>(std::min<std::size_t>(left, kMax16));
    unsigned char header[5];
    header[0] = 0;
    Fields(header + 1).U16(piece).U16(static_cast<uint16_t>(~piece));
    PutBytes(header, sizeof header);
    // Each piece's file position is kept for FillReserved.
    reservation.pieces.emplace_back(outputOffset_ + outputUsed_, piece);
    PutBytes(spaces.data(), piece);
    entry.compressedSize += sizeof header + piece;
    left -= piece;
  }
  // The reserved bytes count in the entry's size, but their checksum is kept apart and combined in
  // EndEntry.
  entry.size += bytes;
  entry.crc = 0;  // from here on, the checksum of what follows the reserved bytes
}

void ZipWriter::FillReserved(std::string_view bytes) {
  // The fill must come exactly once, with exactly the reserved length.
  if (!entryOpen_ || !reservation_ || reservation_->filled || bytes.size() != reservation_->size)
    throw SpreadsheetError("ZIP reservation filled out of order");
  std::size_t at = 0;
  for (const auto& [offset, length] : reservation_->pieces) {
    // The bytes are written over the spaces wherever those now are, in the buffer or in the file;
    // as stored blocks they leave the compressed size unchanged.
    WriteAt(offset, bytes.data() + at, length);
    at += length;
  }
  reservation_->crcReserved = crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  reservation_->filled = true;
}

void ZipWriter::EndEntry() {
  if (!entryOpen_) throw SpreadsheetError("ZIP entry ended out of order");
  if (parallel_) {
    parallel_ = false;
    blockDeflater_->End();
  } else {
    isal_zstream& s = deflater_->stream;
    s.next_in = nullptr;
    s.avail_in = 0;
    // Empty input with finish set closes the deflate stream.
    Deflate(true);
  }
  entryOpen_ = false;
  Entry& entry = entries_.back();
  if (reservation_) {
    if (!reservation_->filled) throw SpreadsheetError("ZIP entry " + entry.name + " ended with its reserved bytes unfilled");
    // The bytes written after the reservation; their checksum is entry.crc, since Reserve reset
    // it.
    const uint64_t sizeAfter = entry.size - reservation_->sizeBefore - reservation_->size;
    // zlib's crc32_combine joins the checksums of the parts before, inside and after the
    // reservation as if one checksum had been computed over all of them in order.
    uint32_t crc = static_cast<uint32_t>(::crc32_combine(reservation_->crcBefore, reservation_->crcReserved,
                                                         static_cast<z_off_t>(reservation_->size)));
    entry.crc = static_cast<uint32_t>(::crc32_combine(crc, entry.crc, static_cast<z_off_t>(sizeAfter)));
    reservation_.reset();
  }
  // Without a ZIP64 local header the sizes must fit in 32 bits, so this throws when the bound
  // given to BeginEntry proved too small.
  if (!entry.localZip64 && (entry.size >= kMax32 || entry.compressedSize >= kMax32))
    throw SpreadsheetError("ZIP entry " + entry.name + " outgrew its size bound");
  PatchLocalHeader(entry);
}

void ZipWriter::PatchLocalHeader(const Entry& entry) {
  unsigned char fields[12];
  Fields(fields)
      .U32(entry.crc)
      .U32(entry.localZip64 ? kMax32 : static_cast<uint32_t>(entry.compressedSize))
      .U32(entry.localZip64 ? kMax32 : static_cast<uint32_t>(entry.size));
  // The checksum field lies 14 bytes into the local header, after the signature, version, flags,
  // method, time and date.
  WriteAt(entry.headerOffset + 14, fields, sizeof fields);
  if (entry.localZip64) {
    unsigned char sizes[16];
    Fields(sizes).U64(entry.size).U64(entry.compressedSize);
    // The ZIP64 extra's sizes follow the name and the extra's own 4-byte id and length, with the
    // uncompressed size first.
    WriteAt(entry.headerOffset + kLocalHeaderSize + entry.name.size() + 4, sizes, sizeof sizes);
  }
}

namespace {

// An entry as it was last deflated under its name.
struct DeflatedEntry {
  // The uncompressed bytes are compared whole, so a matching name alone never brings back stale
  // data.
  std::string bytes;
  std::string deflated;
  uint32_t crc = 0;
};

// Entries up to this size are remembered; a small workbook's repeated parts are far smaller.
constexpr std::size_t kRememberedEntryMax = 16 * 1024;
// Names remembered at once: enough for the parts of a workbook with a few sheets.
constexpr std::size_t kRememberedNamesMax = 64;

std::unordered_map<std::string, DeflatedEntry>& RememberedEntries() {
  // Because the cache is thread_local, it outlives each ZipWriter: a later save on the same thread
  // can reuse parts that did not change, and no two threads share it.
  thread_local std::unordered_map<std::string, DeflatedEntry> entries;
  return entries;
}

}  // namespace

void ZipWriter::AddEntry(std::string_view name, std::string_view bytes) {
  // Entries written with forced ZIP64 are never taken from the cache or put into it.
  const bool rememberable = bytes.size() <= kRememberedEntryMax && !options_.forceZip64;
  auto& remembered = RememberedEntries();
  if (rememberable && !entryOpen_ && !finished_) {
    const auto it = remembered.find(std::string(name));
    // On a hit, the header is written, the remembered deflate output is copied, and the header is
    // patched with the remembered checksum and sizes.
    if (it != remembered.end() && it->second.bytes == bytes) {
      Entry entry;
      entry.name = std::string(name);
      PutLocalHeader(entry);
      PutBytes(it->second.deflated.data(), it->second.deflated.size());
      entry.size = bytes.size();
      entry.compressedSize = it->second.deflated.size();
      entry.crc = it->second.crc;
      PatchLocalHeader(entry);
      entries_.push_back(std::move(entry));
      return;
    }
  }

  BeginEntry(name, bytes.size());
  // Where this entry's deflate data starts, just after its local header.
  const uint64_t dataStart = outputOffset_ + outputUsed_;
  Write(bytes);
  EndEntry();
  // Remember it when its deflated bytes are all still in the output buffer.
  if (rememberable && dataStart >= outputOffset_) {
    // At the name limit the whole cache is dropped at once, not one entry at a time.
    if (remembered.size() >= kRememberedNamesMax) remembered.clear();
    DeflatedEntry& slot = remembered[std::string(name)];
    const Entry& entry = entries_.back();
    slot.bytes.assign(bytes);
    slot.deflated.assign(reinterpret_cast<const char*>(output_.get() + (dataStart - outputOffset_)),
                         static_cast<std::size_t>(entry.compressedSize));
    slot.crc = entry.crc;
  }
}

void ZipWriter::WriteCentralDirectory() {
  const uint64_t directoryStart = outputOffset_ + outputUsed_;
  const bool force = options_.forceZip64;
  std::vector<unsigned char> header;
  for (const Entry& entry : entries_) {
    const bool bigSize = force || entry.size >= kMax32;
    const bool bigCompressed = force || entry.compressedSize >= kMax32;
    // Values at or above 0xFFFFFFFF, or every value when forced, move into the ZIP64 extra.
    const bool bigOffset = force || entry.headerOffset >= kMax32;
    // The ZIP64 extra holds exactly the fields whose header values are saturated, in this order.
    const uint16_t extraSize = static_cast<uint16_t>(8 * (bigSize + bigCompressed + bigOffset));
    // An entry with a ZIP64 local header needs version 4.5 even when its central fields fit.
    const bool zip64 = extraSize > 0 || entry.localZip64;

    // The extra takes four more bytes for its own id and length.
    header.resize(kCentralHeaderSize + entry.name.size() + 4 + extraSize);
    Fields f(header.data());
    f.U32(kCentralHeaderSignature)
        .U16(kVersionZip64)  // made by: MS-DOS attributes, ZIP64-aware
        .U16(zip64 ? kVersionZip64 : kVersionDeflate)
        .U16(IsAscii(entry.name) ? 0 : kFlagUtf8Name)
        .U16(kMethodDeflate)
        .U16(dosTime_)
        .U16(dosDate_)
        .U32(entry.crc)
        .U32(bigCompressed ? kMax32 : static_cast<uint32_t>(entry.compressedSize))
        .U32(bigSize ? kMax32 : static_cast<uint32_t>(entry.size))
        .U16(static_cast<uint16_t>(entry.name.size()))
        .U16(extraSize > 0 ? static_cast<uint16_t>(extraSize + 4) : 0)
        .U16(0)   // comment
        .U16(0)   // disk
        .U16(0)   // internal attributes
        .U32(0)   // external attributes
        .U32(bigOffset ? kMax32 : static_cast<uint32_t>(entry.headerOffset))
        .Bytes(entry.name);
    if (extraSize > 0) {
      f.U16(kZip64ExtraId).U16(extraSize);
      if (bigSize) f.U64(entry.size);
      if (bigCompressed) f.U64(entry.compressedSize);
      if (bigOffset) f.U64(entry.headerOffset);
    }
    PutBytes(header.data(), static_cast<std::size_t>(f.End() - header.data()));
  }
  const uint64_t directoryEnd = outputOffset_ + outputUsed_;
  const uint64_t directorySize = directoryEnd - directoryStart;
  const uint64_t count = entries_.size();

  // The ZIP64 end record and locator are written only when forced, or when a count, size or offset
  // does not fit the classic end record.
  const bool zip64 = force || count >= kMax16 || directorySize >= kMax32 || directoryStart >= kMax32;
  unsigned char tail[56 + 20 + 22];
  Fields f(tail);
  if (zip64) {
    // 44 is the record's 56 bytes less its 4-byte signature and this 8-byte size field.
    f.U32(kZip64EndSignature)
        .U64(44)  // size of the rest of this record
        .U16(kVersionZip64)
        .U16(kVersionZip64)
        .U32(0)
        .U32(0)
        .U64(count)
        .U64(count)
        .U64(directorySize)
        .U64(directoryStart);
    // The locator points at the ZIP64 end record, which starts right where the directory ends, and
    // declares one disk.
    f.U32(kZip64LocatorSignature).U32(0).U64(directoryEnd).U32(1);
  }
  // Saturated values send readers to the ZIP64 record; forcing saturates them all.
  const uint16_t count16 = force || count >= kMax16 ? kMax16 : static_cast<uint16_t>(count);
  f.U32(kEndSignature)
      .U16(0)
      .U16(0)
      .U16(count16)
      .U16(count16)
      .U32(force ? kMax32 : Clamp32(directorySize))
      .U32(force ? kMax32 : Clamp32(directoryStart))
      .U16(0);
  PutBytes(tail, static_cast<std::size_t>(f.End() - tail));
}

void ZipWriter::Finish() {
  if (entryOpen_ || finished_) throw SpreadsheetError("ZIP archive finished out of order");
  // The directory goes last, once every entry's header offset and sizes are known; then the buffer
  // is flushed, and finished_ refuses any further entries.
  WriteCentralDirectory();
  FlushOutput();
  finished_ = true;
}

}  // namespace zavotrel::spreadsheet
