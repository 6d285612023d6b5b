#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zavotrel::spreadsheet {

// How the bytes of a text file are read.
enum class TextEncoding : uint8_t {
  // No byte-order mark: each line is UTF-8 when it is valid UTF-8, else Windows-1252.
  Utf8OrWindows1252,
  Utf16LittleEndian,
  Utf16BigEndian,
};

struct DetectedEncoding {
  TextEncoding encoding = TextEncoding::Utf8OrWindows1252;
  std::size_t byteOrderMarkLength = 0;  // bytes to skip at the start of the file
};

// How much of the start of a file DetectTextEncoding looks at.
inline constexpr std::size_t kEncodingSampleBytes = 64 * 1024;

// Decides the encoding from the start of a file: a UTF-8 or UTF-16 byte-order mark, else UTF-16
// without a mark when ASCII-like units (one zero byte) sit mostly on one side, some of them
// line ends or separators, and whole zero units are rare; else the 8-bit reading.
DetectedEncoding DetectTextEncoding(std::string_view head);

// Whole-buffer decoding to UTF-8. Nothing is dropped: lines that are not UTF-8 are read as
// Windows-1252 (its five unassigned bytes as the C1 controls of the same number), and broken
// UTF-16 (a lone surrogate, an odd last byte) becomes U+FFFD. Throws SpreadsheetError naming
// `nameForErrors` when the file holds NUL bytes and is not UTF-16: it is not text then.
std::string DecodeTextToUtf8(std::string_view bytes, const std::string& nameForErrors);
// The same, reusing `bytes` as the result; a text that is UTF-8 already is not copied, and
// the original bytes are released when decoding had to make a copy.
void DecodeTextToUtf8InPlace(std::string& bytes, const std::string& nameForErrors);

// Appends one line of 8-bit text (with or without its line end) as UTF-8: unchanged when it is
// valid UTF-8, else read as Windows-1252. The caller checks for NUL bytes.
void AppendLineAsUtf8(std::string_view line, std::string& out);

// Decodes a file handed over piece by piece, for reading large files without holding them
// whole. The encoding is decided on the first 64 KiB (or the whole file when shorter), so output
// starts once that much has arrived. In the 8-bit reading a line is decided as a whole: the part
// of an incomplete last line given out so far is its UTF-8 reading, which a later byte that is
// not UTF-8 replaces with the Windows-1252 reading of the whole line. So everything up to the
// last line end given out is final, and a caller must not take text past it as final until the
// next line end or Finish. Nothing but a cut UTF-8 sequence is held back, so a long line never
// piles up here.
class StreamingTextDecoder {
 public:
  explicit StreamingTextDecoder(std::string nameForErrors);

  // Appends the UTF-8 form of everything decidable so far to `out`. Throws SpreadsheetError
  // when the file turns out not to be text.
  void Decode(std::string_view piece, std::string& out);
  // Appends what is still held back; the file has ended.
  void Finish(std::string& out);

  // The encoding, once decided.
  bool Decided() const { return decided_; }
  TextEncoding Encoding() const { return encoding_; }

 private:
  void Decide(std::string_view head);
  void DecodeHeld(bool final, std::string_view piece, std::string& out);
  void DecodeEightBit(std::string_view bytes, bool final, std::string& out);
  // Appends valid UTF-8, counting the bytes of the line still open.
  void AppendLine(std::string_view bytes, std::string& out);

  std::string name_;
  std::string held_;  // bytes not yet decodable
  std::size_t lineBytes_ = 0;       // of the open last line, at the end of the output so far
  bool lineIsWindows1252_ = false;  // the open line held a byte that is not UTF-8
  bool decided_ = false;
  TextEncoding encoding_ = TextEncoding::Utf8OrWindows1252;
};

}  // namespace zavotrel::spreadsheet
