/*
 * Opens a ZIP package with libzip, turns libzip's open errors into text for the user, and hands
 * out each part as a Part that is read in chunks. Open picks how a part is read: deflated parts
 * whose CRC and size are known are read raw and inflated by ISA-L in Inflate, and every other part
 * goes through zip_fread. Read counts each expanded byte on both the part and the package, so the
 * total-size and compression-ratio limits are checked against bytes actually produced, not against
 * header sizes. Uncount takes a part's count back off the package total before that part is read
 * again.
 */
#include "spreadsheet/xlsx/read/zip_package_reader.hpp"

#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "spreadsheet/xlsx/read/xlsx_read_limits.hpp"

namespace zavotrel::spreadsheet {
namespace {

// Password-protected workbooks and old .xls files are OLE compound files, not ZIP packages.
bool LooksLikeCompoundFile(const std::string& path) {
  // The signature that starts an OLE compound file; a file that cannot be opened, or is shorter
  // than eight bytes, counts as no match.
  static constexpr unsigned char kMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  unsigned char head[8] = {};
  const bool match = std::fread(head, 1, sizeof head, file) == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0;
  std::fclose(file);
  return match;
}

// Only ZIP_ER_NOZIP makes this look at the file again, to tell an encrypted or old binary workbook
// from other data that is not ZIP.
std::string OpenErrorText(int code, const std::string& path) {
  switch (code) {
    case ZIP_ER_NOENT:
      return "the file does not exist";
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK: {
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      std::string text = std::string("the file cannot be opened (") + zip_error_strerror(&error) + ")";
      zip_error_fini(&error);
      return text;
    }
    case ZIP_ER_NOZIP:
      if (LooksLikeCompoundFile(path))
        return "it is not an XLSX package (an encrypted workbook or an old binary .xls file)";
      return "it is not an XLSX package (not a ZIP file, or a ZIP file cut short)";
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
      return "the ZIP package is damaged (its directory does not match its contents)";
    case ZIP_ER_MEMORY:
      return "the ZIP directory is too large to read";
    default: {
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      std::string text = std::string("the ZIP package is damaged (") + zip_error_strerror(&error) + ")";
      zip_error_fini(&error);
      return text;
    }
  }
}

}  // namespace

ZipPackageReader::ZipPackageReader(const std::string& path, bool verifyChecksums, bool sizeLimits)
    : verifyChecksums_(verifyChecksums), sizeLimits_(sizeLimits) {
  int error = 0;
  // ZIP_CHECKCONS has libzip compare the directory with the local headers, and a mismatch comes
  // back as ZIP_ER_INCONS. A constructor that throws gets no destructor call, so the archive is
  // discarded here before throwing.
  archive_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive_) throw PackageReadError(OpenErrorText(error, path));
  const zip_int64_t entries = zip_get_num_entries(archive_, 0);
  if (entries < 0 || static_cast<uint64_t>(entries) > kMaxPackageEntries) {
    zip_discard(archive_);
    archive_ = nullptr;
    throw PackageReadError("the package holds more than " + std::to_string(kMaxPackageEntries) + " parts");
  }
}

ZipPackageReader::~ZipPackageReader() {
  if (archive_) zip_discard(archive_);
}

int64_t ZipPackageReader::Locate(std::string_view partName) const {
  const std::string name(partName);
  // The copy supplies the terminating NUL that a string_view may lack; a missing name gives -1.
  return zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
}

bool ZipPackageReader::Contains(std::string_view partName) const { return Locate(partName) >= 0; }

// Header fields are used only when their valid bit is set. A packed size that is not known becomes
// 0.
ZipPackageReader::Part ZipPackageReader::Open(std::string_view partName) {
  std::string name(partName);
  const int64_t index = Locate(name);
  if (index < 0) throw PackageReadError("the part " + name + " is missing");
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
    throw PackageReadError("the part " + name + " cannot be read (" + zip_strerror(archive_) + ")");
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
    throw PackageReadError("the part " + name + " is encrypted");
  if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0))
    throw PackageReadError("the part " + name + " is packed with a compression method we cannot read");
  const uint64_t packedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
  std::unique_ptr<Part::Decoder> decoder;
  // ISA-L is used only when CheckWhole has both a CRC and a size to compare against;
  // ZIP_FL_COMPRESSED then makes libzip return the raw deflate bytes.
  const bool deflated = (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_DEFLATE &&
                        (stat.valid & ZIP_STAT_CRC) && (stat.valid & ZIP_STAT_SIZE);
  if (deflated) decoder = std::make_unique<Part::Decoder>(stat.crc, stat.size, verifyChecksums_);
  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), decoder ? ZIP_FL_COMPRESSED : 0);
  if (!file) throw PackageReadError("the part " + name + " cannot be read (" + zip_strerror(archive_) + ")");
  const uint64_t declaredSize = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
  return Part(*this, std::move(name), file, packedSize, declaredSize, std::move(decoder));
}

// inputEnded is set once zip_fread returns 0; finished is set once the final deflate block has
// been decoded.
struct ZipPackageReader::Part::Decoder {
  Decoder(uint32_t crc, uint64_t size, bool verify) : expectedCrc(crc), expectedSize(size), verify(verify) {
    isal_inflate_init(&state);
    state.crc_flag = ISAL_GZIP_NO_HDR;  // raw deflate, with the CRC-32 of the output kept
  }
  static constexpr std::size_t kInputBytes = 64 * 1024;
  uint32_t expectedCrc;
  uint64_t expectedSize;
  bool verify;
  inflate_state state;
  unsigned char input[kInputBytes];
  bool inputEnded = false;
  bool finished = false;
};

ZipPackageReader::Part::Part(ZipPackageReader& package, std::string name, zip_file_t* file, uint64_t packedSize,
                             uint64_t declaredSize, std::unique_ptr<Decoder> decoder)
    : package_(&package),
      name_(std::move(name)),
      file_(file),
      packedSize_(packedSize),
      declaredSize_(declaredSize),
      decoder_(std::move(decoder)) {}

// The file handle moves to the new Part and the old one is left null, so only one destructor
// closes it.
ZipPackageReader::Part::Part(Part&& other) noexcept
    : package_(other.package_),
      name_(std::move(other.name_)),
      file_(std::exchange(other.file_, nullptr)),
      packedSize_(other.packedSize_),
      declaredSize_(other.declaredSize_),
      expanded_(other.expanded_),
      decoder_(std::move(other.decoder_)) {}

ZipPackageReader::Part::~Part() {
  if (file_) zip_fclose(file_);
}

// For example, a part that has produced 5 MiB of a 12 MiB package total leaves the total at 7 MiB
// and its own count at 0.
void ZipPackageReader::Part::Uncount() {
  package_->expandedTotal_ -= expanded_;
  expanded_ = 0;
}

void ZipPackageReader::Part::Damaged(const std::string& why) const {
  throw PackageReadError("the part " + name_ + " is damaged (" + why + ")");
}

void ZipPackageReader::Part::CheckWhole(uint32_t crc, uint64_t size) const {
  if (decoder_->verify && (crc != decoder_->expectedCrc || size != decoder_->expectedSize)) Damaged("CRC error");
}

// Loops until a pass produces bytes or the stream ends, and returns 0 only once it has ended. The
// capacity is capped because avail_out is 32-bit; a caller then just gets a short read.
std::size_t ZipPackageReader::Part::Inflate(char* buffer, std::size_t capacity) {
  Decoder& in = *decoder_;
  if (capacity > UINT32_MAX) capacity = UINT32_MAX;
  while (!in.finished) {
    if (in.state.avail_in == 0 && !in.inputEnded) {
      const zip_int64_t n = zip_fread(file_, in.input, sizeof in.input);
      if (n < 0) Damaged(zip_file_strerror(file_));
      in.state.next_in = in.input;
      in.state.avail_in = static_cast<uint32_t>(n);
      in.inputEnded = n == 0;
    }
    in.state.next_out = reinterpret_cast<uint8_t*>(buffer);
    in.state.avail_out = static_cast<uint32_t>(capacity);
    if (isal_inflate(&in.state) < 0) Damaged("bad deflate data");
    const std::size_t produced = capacity - in.state.avail_out;
    // expanded_ does not yet include this call's output, which Read adds after Inflate returns, so
    // it is added here to give the full size.
    if (in.state.block_state == ISAL_BLOCK_FINISH) {
      in.finished = true;
      CheckWhole(in.state.crc, expanded_ + produced);
    } else if (produced == 0 && in.inputEnded && in.state.avail_in == 0) {
      Damaged("its data ends too soon");
    }
    if (produced > 0) return produced;
  }
  return 0;
}

// The counts grow even when size limits are off, which keeps Uncount correct.
std::size_t ZipPackageReader::Part::Read(char* buffer, std::size_t capacity) {
  zip_int64_t n = 0;
  if (decoder_) {
    n = static_cast<zip_int64_t>(Inflate(buffer, capacity));
  } else {
    n = zip_fread(file_, buffer, capacity);
    // libzip checks the CRC itself, at the end of the part, after handing out all its bytes.
    if (n < 0 && !package_->verifyChecksums_ && zip_error_code_zip(zip_file_get_error(file_)) == ZIP_ER_CRC) n = 0;
    if (n < 0) Damaged(zip_file_strerror(file_));
  }
  const auto got = static_cast<uint64_t>(n);
  expanded_ += got;
  package_->expandedTotal_ += got;
  if (!package_->sizeLimits_) return static_cast<std::size_t>(got);
  if (package_->expandedTotal_ > kMaxExpandedPackageBytes)
    throw PackageReadError("the parts expand to more than " + std::to_string(kMaxExpandedPackageBytes >> 30) + " GiB");
  // Integer division: with a ratio of 100, say, and a packed size of 1000 bytes, the part fails
  // once it has expanded to 101,000 bytes, provided that is past the threshold.
  if (expanded_ > kCompressionRatioCheckedFrom && expanded_ / kMaxCompressionRatio > packedSize_)
    throw PackageReadError("the part " + name_ + " expands more than " + std::to_string(kMaxCompressionRatio) +
                           " times its packed size (a ZIP bomb)");
  return static_cast<std::size_t>(got);
}

}  // namespace zavotrel::spreadsheet
