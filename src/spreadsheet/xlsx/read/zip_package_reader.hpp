#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

typedef struct zip zip_t;
typedef struct zip_file zip_file_t;

namespace zavotrel::spreadsheet {

// Why a package could not be read, phrased to follow "cannot be read: "; the workbook reader
// adds the file name when it turns this into an SpreadsheetError.
class PackageReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Read-only access to the parts of a ZIP package, one part at a time and in chunks, so that no
// part is ever held whole. Expanded bytes are counted as they come out of the decompressor and
// checked against the limits of xlsx_read_limits.hpp; the sizes in the ZIP headers are not trusted.
class ZipPackageReader {
 public:
  // `verifyChecksums` false skips the CRC and size check at the end of each part; only the
  // fuzzer does that, so that its changes to packed XML reach the parsers.
  // `sizeLimits` off only for a package this program wrote itself.
  explicit ZipPackageReader(const std::string& path, bool verifyChecksums = true, bool sizeLimits = true);
  ~ZipPackageReader();
  ZipPackageReader(const ZipPackageReader&) = delete;
  ZipPackageReader& operator=(const ZipPackageReader&) = delete;

  // Part names are matched without regard to case, as packages require.
  bool Contains(std::string_view partName) const;

  class Part {
   public:
    ~Part();
    Part(Part&& other) noexcept;
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;
    Part& operator=(Part&&) = delete;

    // Fills up to `capacity` bytes; returns 0 at the end of the part.
    std::size_t Read(char* buffer, std::size_t capacity);
    const std::string& Name() const { return name_; }
    // The size the ZIP directory claims: a hint for choosing how to read, never trusted.
    uint64_t DeclaredSize() const { return declaredSize_; }
    // Takes what was read of this part off the package's expanded total, for a part that is
    // about to be read again from the start (the same bytes should not count twice).
    void Uncount();

   private:
    friend class ZipPackageReader;
    struct Decoder;
    Part(ZipPackageReader& package, std::string name, zip_file_t* file, uint64_t packedSize,
         uint64_t declaredSize, std::unique_ptr<Decoder> decoder);
    std::size_t Inflate(char* buffer, std::size_t capacity);
    void CheckWhole(uint32_t crc, uint64_t size) const;
    [[noreturn]] void Damaged(const std::string& why) const;

    ZipPackageReader* package_;
    std::string name_;
    zip_file_t* file_;
    uint64_t packedSize_;
    uint64_t declaredSize_;
    uint64_t expanded_ = 0;
    // Deflated parts are read raw through libzip; ISA-L inflates them (several times faster
    // than zlib) and checks the CRC. Stored parts and other methods go through libzip alone.
    std::unique_ptr<Decoder> decoder_;
  };

  // Opens a part for reading; PackageReadError when it is missing, encrypted or unreadable.
  Part Open(std::string_view partName);

 private:
  int64_t Locate(std::string_view partName) const;

  zip_t* archive_ = nullptr;
  bool verifyChecksums_ = true;
  bool sizeLimits_ = true;
  uint64_t expandedTotal_ = 0;
};

}  // namespace zavotrel::spreadsheet
