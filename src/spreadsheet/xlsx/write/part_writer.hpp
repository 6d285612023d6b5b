#pragma once
#include <cstddef>
#include <cstdint>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "spreadsheet/xlsx/write/xml_escape.hpp"
#include "spreadsheet/xlsx/write/zip_writer.hpp"

namespace zavotrel::spreadsheet {

inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
inline constexpr std::string_view kSheetNamespaces =
    " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// Big enough that the deflater gets long runs, small enough to stay in cache.
inline constexpr std::size_t kPartBufferSize = 512 * 1024;

// Gathers a part's XML in a reused buffer and passes it to the ZIP writer whenever it fills,
// so that no part is ever held whole. A part that fits the buffer goes to the ZIP writer whole,
// which lets it reuse the deflated form of a part the previous workbook wrote the same.
class PartWriter {
 public:
  explicit PartWriter(ZipWriter& zip)
      : zip_(zip), buffer_(new char[kPartBufferSize]), size_(kPartBufferSize), cursor_(buffer_.get()) {}

  void Begin(std::string_view name, uint64_t sizeBound = 0) {
    name_.assign(name);
    sizeBound_ = sizeBound;
    begun_ = false;
    cursor_ = buffer_.get();
  }
  void End() {
    if (!begun_) {
      zip_.AddEntry(name_, std::string_view(buffer_.get(), static_cast<std::size_t>(cursor_ - buffer_.get())));
      cursor_ = buffer_.get();
      return;
    }
    Flush();
    zip_.EndEntry();
  }

  // Where to write at least `bytes` bytes; pass the end of what was written to Commit.
  char* Room(std::size_t bytes) {
    if (static_cast<std::size_t>(Limit() - cursor_) < bytes) {
      Flush();
      if (size_ < bytes) {
        buffer_.reset(new char[bytes]);
        size_ = bytes;
        cursor_ = buffer_.get();
      }
    }
    return cursor_;
  }
  char* Limit() const { return buffer_.get() + size_; }
  void Commit(char* end) { cursor_ = end; }

  void Append(std::string_view bytes) {
    char* p = Room(bytes.size());
    std::memcpy(p, bytes.data(), bytes.size());
    Commit(p + bytes.size());
  }
  void AppendAttribute(std::string_view text) {
    char* p = Room(MaxEscapedSize(text.size()));
    Commit(EscapeAttribute(text, p));
  }
  void AppendNumber(uint64_t value) {
    char* p = Room(24);
    Commit(std::to_chars(p, p + 24, value).ptr);
  }

  // Leaves room here for at most `bytes` bytes of XML that is known only after what follows
  // (the column widths that precede a sheet's rows), so that the rest is still deflated and
  // written as it comes. FillReserved puts the XML there, padded with spaces.
  void Reserve(std::size_t bytes);
  void FillReserved(std::string_view xml);

 private:
  void Flush() {
    if (!begun_) {
      zip_.BeginEntry(name_, sizeBound_);
      begun_ = true;
    }
    zip_.Write(buffer_.get(), static_cast<std::size_t>(cursor_ - buffer_.get()));
    cursor_ = buffer_.get();
  }

  ZipWriter& zip_;
  std::string name_;
  uint64_t sizeBound_ = 0;
  bool begun_ = false;
  std::unique_ptr<char[]> buffer_;  // not zero-filled, see ZipWriter
  std::size_t size_;
  char* cursor_;
  std::size_t reserved_ = 0;
};

inline char* Put(char* p, std::string_view bytes) {
  std::memcpy(p, bytes.data(), bytes.size());
  return p + bytes.size();
}

// Column letters for every column, looked up rather than computed for each cell.
struct ColumnName {
  char letters[3];
  uint8_t length;
};
const ColumnName* ColumnNames();

// "B7"; for a column outside the sheet, words that say where the cell is.
std::string CellName(uint32_t row, uint32_t column);

// Integers as integers, everything else in the shortest form that reads back to the same double.
char* PutNumber(char* p, double value);

// The name of the index-th worksheet part (from 0) relative to xl/.
std::string SheetPartName(std::size_t index);

}  // namespace zavotrel::spreadsheet
