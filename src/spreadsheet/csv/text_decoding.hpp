#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zavotrel::spreadsheet {

class TextConverter;  // in text_decoding.cpp

// Reading a text file as UTF-8. The encoding is decided once per file, from its first
// kEncodingSampleBytes, never line by line:
//   1. a byte-order mark: UTF-8, UTF-16LE/BE or UTF-32LE/BE;
//   2. UTF-32 or UTF-16 without a mark, by their zero bytes: ASCII-like units whose zeros sit on
//      one side, some of them line ends or separators, whole zero units rare;
//   3. UTF-8 when the start is valid UTF-8 (pure ASCII included), or when it holds UTF-8
//      multi-byte sequences and no more invalid bytes than those: a UTF-8 file with a few stray
//      bytes pasted in from elsewhere;
//   4. else the code page uchardet names for the lines with bytes above 0x7F (at most
//      kDetectorSampleBytes of them), decoded with iconv. Windows-1252 when the detector has no
//      better answer, and for ISO-8859-1 (Windows-1252 is its superset for text) and
//      ISO-8859-3, -10, -14 and -15 (the detector's answers for short Western European text,
//      which far more often comes in Windows-1252). ISO-8859-2, -7, -9 and -13 become their
//      Windows siblings (Windows-1250, -1253, -1254, -1257) when the sample holds bytes 0x80 to
//      0x9F: control codes in the ISO page, letters and punctuation in the Windows one.
// Text that starts as pure ASCII is read as UTF-8 even when a byte above 0x7F turns up past the
// sample; such a byte is then a stray byte like any other.
//
// Nothing is dropped. In UTF-8, each stray byte alone is read as Windows-1252 (its neighbours
// stay UTF-8). In Windows-1252, the five unassigned bytes keep the C1 code point of the same
// number. In any other encoding, a byte that does not belong to a character (an unassigned byte,
// a broken multi-byte sequence, a lone UTF-16 surrogate, an odd last byte) becomes U+FFFD, one
// per byte, so the cell shows where it was. Either way the bytes are counted in
// TextEncodingReport::invalidBytes, so a caller can warn about them.
//
// A file with NUL bytes that is not UTF-16 or UTF-32 is not text: decoding throws
// SpreadsheetError naming the file.
//
// An encoding override is any name iconv knows ("windows-1250", "KOI8-R", "Shift_JIS") or one of
// UTF-8, UTF-16, UTF-16LE, UTF-16BE, UTF-32, UTF-32LE, UTF-32BE (letter case, "-" and "_" do not
// matter for these). UTF-16 and UTF-32 alone follow a byte-order mark, else little-endian; a mark
// of the named encoding is skipped. Names that Windows and the detector share are read as the
// Windows form, a superset: Shift-JIS as CP932 (so 0x5C stays a backslash), EUC-KR as CP949,
// GBK and GB2312 as GB18030, Big5 as CP950. An empty override means: decide as above.

// How a file was read, for the user to check.
struct TextEncodingReport {
  // A human name: "UTF-8", "UTF-16LE", "UTF-32BE", "Windows-1250", "ISO-8859-2", "KOI8-R",
  // "Shift-JIS", "GB18030", "Big5", "EUC-KR". Given back as an override it reads the same way.
  std::string name;
  // False when the code page is the detector's guess: letters may be wrong then, and the user
  // may want to name the encoding. True for a byte-order mark, UTF-8, pure ASCII, the UTF-16 and
  // UTF-32 patterns, an override, and Windows-1252 when the detector itself answered
  // Windows-1252 or ISO-8859-1 (not when it is the fallback).
  bool certain = false;
  // Bytes that were not valid in the encoding; see above for what became of them.
  uint64_t invalidBytes = 0;
};

// How much of the start of a file decides its encoding.
inline constexpr std::size_t kEncodingSampleBytes = 64 * 1024;
// How much of that the code page detector reads at most: it keeps detection within a few
// milliseconds per file.
inline constexpr std::size_t kDetectorSampleBytes = 16 * 1024;

// Whether `name` can be given as an encoding override; false for an empty name. For refusing a
// wrong name before any file is read.
bool IsKnownEncoding(const std::string& name);

// The decision alone, as the decoders below make it for a file that starts with `head`: only its
// first kEncodingSampleBytes are read. `wholeFile` says `head` is the entire file, so that a
// UTF-8 sequence cut by its end is a broken one rather than one the next bytes complete.
// invalidBytes stays 0: nothing is decoded.
TextEncodingReport DetectTextEncoding(std::string_view head, bool wholeFile);

// Whole-buffer decoding to UTF-8 as described above. Throws SpreadsheetError naming
// `nameForErrors` when the file is not text or `encodingOverride` is not a known name. When
// `report` is given, it receives how the file was read.
std::string DecodeTextToUtf8(std::string_view bytes, const std::string& nameForErrors,
                             const std::string& encodingOverride = {}, TextEncodingReport* report = nullptr);
// The same, reusing `bytes` as the result; UTF-8 without stray bytes is not copied (at most its
// byte-order mark is cut off), and the original bytes are released when decoding made a copy.
void DecodeTextToUtf8InPlace(std::string& bytes, const std::string& nameForErrors,
                             const std::string& encodingOverride = {}, TextEncodingReport* report = nullptr);

// Decodes a file handed over piece by piece, for reading large files without holding them
// whole, exactly as DecodeTextToUtf8 decodes the whole. The encoding is decided on the first
// kEncodingSampleBytes (or the whole file when shorter), so output starts once that much has
// arrived, or at once with an override. After that, only a character cut by the end of a piece
// is held back (a few bytes), so everything given out is final.
class StreamingTextDecoder {
 public:
  // Throws SpreadsheetError when `encodingOverride` is not a known name.
  explicit StreamingTextDecoder(std::string nameForErrors, const std::string& encodingOverride = {});
  ~StreamingTextDecoder();
  StreamingTextDecoder(StreamingTextDecoder&&) noexcept;
  StreamingTextDecoder& operator=(StreamingTextDecoder&&) noexcept;

  // Appends the UTF-8 form of everything decodable so far to `out`. Throws SpreadsheetError
  // when the file turns out not to be text.
  void Decode(std::string_view piece, std::string& out);
  // Appends what is still held back; the file has ended.
  void Finish(std::string& out);

  // Whether the encoding is decided; Report() names it from then on.
  bool Decided() const { return decided_; }
  // How the file is read; invalidBytes counts what has been decoded so far.
  const TextEncodingReport& Report() const { return report_; }

 private:
  void Decide(bool wholeFile);
  void Convert(std::string_view bytes, bool final, std::string& out);

  std::string name_;
  std::string override_;
  std::string held_;  // bytes not yet decodable: before the decision, or a cut character
  bool decided_ = false;
  TextEncodingReport report_;
  std::unique_ptr<TextConverter> converter_;
};

}  // namespace zavotrel::spreadsheet
