#include "spreadsheet/csv/text_decoding.hpp"

#include <algorithm>
#include <cstring>

#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/text/utf8.hpp"

namespace zavotrel::spreadsheet {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five unassigned ones keep their C1 code point.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t kReplacementCharacter = 0xFFFD;

// A well-formed start of a UTF-8 sequence that the end of the bytes cut short.
bool IsCutSequence(std::string_view tail) {
  const auto IsContinuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  const auto* p = reinterpret_cast<const unsigned char*>(tail.data());
  const unsigned char c = p[0];
  const std::size_t length = c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
  if (length == 0 || tail.size() >= length) return false;
  for (std::size_t i = 1; i < tail.size(); ++i)
    if (!IsContinuation(p[i])) return false;
  if (tail.size() >= 2) {
    if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0) || (c == 0xF0 && p[1] < 0x90) ||
        (c == 0xF4 && p[1] >= 0x90))
      return false;
  }
  return true;
}

void AppendWindows1252AsUtf8(std::string_view text, std::string& out) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80)
      out.push_back(ch);
    else if (c < 0xA0)
      AppendUtf8(kWindows1252High[c - 0x80], out);
    else
      AppendUtf8(c, out);
  }
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// 8-bit text: valid stretches are copied whole; only a line holding invalid UTF-8 is read as
// Windows-1252. A UTF-8 sequence never spans a line end (CR and LF are ASCII), so the first
// invalid byte always lies in the line that has to be read as Windows-1252.
void AppendEightBitAsUtf8(std::string_view text, std::string& out) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::string_view rest = text.substr(pos);
    const std::size_t valid = ValidUtf8Prefix(rest);
    if (valid == rest.size()) {
      out.append(rest);
      return;
    }
    std::size_t lineStart = valid;
    while (lineStart > 0 && !IsLineEnd(rest[lineStart - 1])) --lineStart;
    std::size_t lineEnd = valid;
    while (lineEnd < rest.size() && !IsLineEnd(rest[lineEnd])) ++lineEnd;
    out.append(rest.substr(0, lineStart));
    AppendWindows1252AsUtf8(rest.substr(lineStart, lineEnd - lineStart), out);
    pos += lineEnd;
  }
}

// Appends UTF-16 code units as UTF-8 and returns how many bytes were used. Unless `final`, an
// odd last byte or a high surrogate at the end stays unused, to be completed by later bytes.
std::size_t AppendUtf16AsUtf8(std::string_view bytes, bool bigEndian, bool final, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  auto unitAt = [&](std::size_t at) -> char32_t {
    return bigEndian ? (char32_t{p[at]} << 8) | p[at + 1] : (char32_t{p[at + 1]} << 8) | p[at];
  };
  out.reserve(out.size() + n / 2 + 16);
  std::size_t i = 0;
  while (i + 2 <= n) {
    const char32_t unit = unitAt(i);
    if (unit < 0x80) {
      out.push_back(static_cast<char>(unit));
      i += 2;
    } else if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 4 <= n) {
        const char32_t low = unitAt(i + 2);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
          i += 4;
        } else {
          AppendUtf8(kReplacementCharacter, out);
          i += 2;
        }
      } else if (!final) {
        break;
      } else {
        AppendUtf8(kReplacementCharacter, out);
        i += 2;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      AppendUtf8(kReplacementCharacter, out);
      i += 2;
    } else {
      AppendUtf8(unit, out);
      i += 2;
    }
  }
  if (final && i < n) {
    AppendUtf8(kReplacementCharacter, out);
    i = n;
  }
  return i;
}

[[noreturn]] void ThrowNotText(const std::string& name) {
  throw SpreadsheetError(name + ": not a text file (it contains NUL bytes)");
}

bool HasNul(std::string_view bytes) { return std::memchr(bytes.data(), 0, bytes.size()) != nullptr; }

bool IsUtf16(TextEncoding encoding) { return encoding != TextEncoding::Utf8OrWindows1252; }

}  // namespace

DetectedEncoding DetectTextEncoding(std::string_view head) {
  auto startsWith = [&](std::string_view mark) { return head.substr(0, mark.size()) == mark; };
  if (startsWith("\xEF\xBB\xBF")) return {TextEncoding::Utf8OrWindows1252, 3};
  if (startsWith("\xFF\xFE")) return {TextEncoding::Utf16LittleEndian, 2};
  if (startsWith("\xFE\xFF")) return {TextEncoding::Utf16BigEndian, 2};

  // Without a mark, UTF-16 shows in its zero bytes: every ASCII character is a unit with a zero
  // high byte, and a CSV has line ends or separators among them. Characters such as U+4E00 put
  // the odd zero on the other side. Binary data has zeros on both sides alike, or whole zero
  // units; a stray zero in 8-bit text rarely pairs with a line end or separator.
  const std::size_t length = std::min(head.size(), kEncodingSampleBytes) & ~std::size_t{1};
  auto isStructural = [](char c) { return c == '\n' || c == '\r' || c == ',' || c == ';' || c == '\t' || c == '|'; };
  std::size_t littleEndianAscii = 0, bigEndianAscii = 0, zeroUnits = 0;
  bool littleEndianMark = false, bigEndianMark = false;
  for (std::size_t i = 0; i < length; i += 2) {
    const char first = head[i], second = head[i + 1];
    if (first == 0 && second == 0) {
      ++zeroUnits;
    } else if (second == 0) {
      ++littleEndianAscii;
      littleEndianMark = littleEndianMark || isStructural(first);
    } else if (first == 0) {
      ++bigEndianAscii;
      bigEndianMark = bigEndianMark || isStructural(second);
    }
  }
  const std::size_t units = length / 2;
  auto looksLikeUtf16 = [&](std::size_t ascii, std::size_t otherSide, bool mark) {
    return mark && ascii * 16 >= units && ascii >= 3 * otherSide && zeroUnits * 32 <= units;
  };
  if (looksLikeUtf16(littleEndianAscii, bigEndianAscii, littleEndianMark)) return {TextEncoding::Utf16LittleEndian, 0};
  if (looksLikeUtf16(bigEndianAscii, littleEndianAscii, bigEndianMark)) return {TextEncoding::Utf16BigEndian, 0};
  return {};
}

std::string DecodeTextToUtf8(std::string_view bytes, const std::string& nameForErrors) {
  const DetectedEncoding detected = DetectTextEncoding(bytes.substr(0, kEncodingSampleBytes));
  const std::string_view body = bytes.substr(detected.byteOrderMarkLength);
  std::string out;
  if (IsUtf16(detected.encoding)) {
    AppendUtf16AsUtf8(body, detected.encoding == TextEncoding::Utf16BigEndian, true, out);
    return out;
  }
  if (HasNul(body)) ThrowNotText(nameForErrors);
  out.reserve(body.size());
  AppendEightBitAsUtf8(body, out);
  return out;
}

void DecodeTextToUtf8InPlace(std::string& bytes, const std::string& nameForErrors) {
  const DetectedEncoding detected = DetectTextEncoding(std::string_view(bytes).substr(0, kEncodingSampleBytes));
  const std::string_view body = std::string_view(bytes).substr(detected.byteOrderMarkLength);
  if (!IsUtf16(detected.encoding)) {
    if (HasNul(body)) ThrowNotText(nameForErrors);
    // The common case: the text is UTF-8 already and stays where it is.
    if (ValidUtf8Prefix(body) == body.size()) {
      bytes.erase(0, detected.byteOrderMarkLength);
      return;
    }
  }
  std::string decoded = DecodeTextToUtf8(bytes, nameForErrors);
  bytes.swap(decoded);  // the raw bytes go with `decoded`
}

void AppendLineAsUtf8(std::string_view line, std::string& out) { AppendEightBitAsUtf8(line, out); }

StreamingTextDecoder::StreamingTextDecoder(std::string nameForErrors) : name_(std::move(nameForErrors)) {}

void StreamingTextDecoder::Decide(std::string_view head) {
  const DetectedEncoding detected = DetectTextEncoding(head);
  encoding_ = detected.encoding;
  decided_ = true;
  held_.erase(0, detected.byteOrderMarkLength);
  if (!IsUtf16(encoding_) && HasNul(held_)) ThrowNotText(name_);
}

void StreamingTextDecoder::Decode(std::string_view piece, std::string& out) {
  if (!decided_) {
    held_.append(piece);
    if (held_.size() < kEncodingSampleBytes) return;
    Decide(held_);
    DecodeHeld(false, {}, out);
    return;
  }
  if (!IsUtf16(encoding_) && HasNul(piece)) ThrowNotText(name_);
  DecodeHeld(false, piece, out);
}

void StreamingTextDecoder::Finish(std::string& out) {
  if (!decided_) Decide(held_);
  DecodeHeld(true, {}, out);
}

void StreamingTextDecoder::DecodeHeld(bool final, std::string_view piece, std::string& out) {
  if (IsUtf16(encoding_)) {
    held_.append(piece);
    held_.erase(0, AppendUtf16AsUtf8(held_, encoding_ == TextEncoding::Utf16BigEndian, final, out));
    return;
  }
  // Only a sequence cut by the end of the last piece is held; the piece itself is not copied.
  if (held_.empty()) {
    DecodeEightBit(piece, final, out);
  } else {
    std::string bytes = std::move(held_);
    held_.clear();
    bytes.append(piece);
    DecodeEightBit(bytes, final, out);
  }
}

void StreamingTextDecoder::AppendLine(std::string_view bytes, std::string& out) {
  out.append(bytes);
  const std::size_t lastEnd = bytes.find_last_of("\r\n");
  lineBytes_ = lastEnd == std::string_view::npos ? lineBytes_ + bytes.size() : bytes.size() - lastEnd - 1;
}

void StreamingTextDecoder::DecodeEightBit(std::string_view bytes, bool final, std::string& out) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::string_view rest = bytes.substr(pos);
    if (lineIsWindows1252_) {
      const std::size_t lineEnd = rest.find_first_of("\r\n");
      AppendWindows1252AsUtf8(rest.substr(0, lineEnd), out);
      if (lineEnd == std::string_view::npos) return;
      out.push_back(rest[lineEnd]);
      lineIsWindows1252_ = false;
      lineBytes_ = 0;
      pos += lineEnd + 1;
      continue;
    }
    const std::size_t valid = ValidUtf8Prefix(rest);
    AppendLine(rest.substr(0, valid), out);
    if (valid == rest.size()) return;
    if (!final && IsCutSequence(rest.substr(valid))) {
      held_.assign(rest.substr(valid));
      return;
    }
    // Not UTF-8: the whole line is Windows-1252, the part already given out included.
    const std::string line = out.substr(out.size() - lineBytes_);
    out.resize(out.size() - lineBytes_);
    AppendWindows1252AsUtf8(line, out);
    lineIsWindows1252_ = true;
    lineBytes_ = 0;
    pos += valid;
  }
}

}  // namespace zavotrel::spreadsheet
