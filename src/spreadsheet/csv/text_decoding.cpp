#include "spreadsheet/csv/text_decoding.hpp"

#include <iconv.h>
#include <uchardet.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/text/utf8.hpp"

namespace zavotrel::spreadsheet {
namespace {

enum class Form : uint8_t { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be, Windows1252, Iconv };

// How one file is read.
struct Plan {
  Form form = Form::Utf8;
  std::size_t markLength = 0;  // bytes of byte-order mark to skip
  std::string iconvName;       // for Form::Iconv
  TextEncodingReport report;
};

// Windows-1252 bytes 0x80 to 0x9F; the five unassigned ones keep their C1 code point.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Encodings known by more names than iconv gives them, or read in a form of their own. Where
// Windows extended a standard code page, the Windows form is read: it is what files come in,
// and it reads the standard's text the same.
struct NamedEncoding {
  const char* name;       // as the user is shown it
  Form form;
  const char* iconvName;  // for Form::Iconv
  const char* aliases;    // normalised (see Normalised), each followed by a space
};
constexpr NamedEncoding kNamedEncodings[] = {
    {"UTF-8", Form::Utf8, "", "UTF8 "},
    {"UTF-16LE", Form::Utf16Le, "", "UTF16LE "},
    {"UTF-16BE", Form::Utf16Be, "", "UTF16BE "},
    {"UTF-32LE", Form::Utf32Le, "", "UTF32LE "},
    {"UTF-32BE", Form::Utf32Be, "", "UTF32BE "},
    {"Windows-1252", Form::Windows1252, "", "WINDOWS1252 CP1252 "},
    {"Windows-1250", Form::Iconv, "WINDOWS-1250", "WINDOWS1250 CP1250 "},
    {"Windows-1251", Form::Iconv, "WINDOWS-1251", "WINDOWS1251 CP1251 "},
    {"Windows-1253", Form::Iconv, "WINDOWS-1253", "WINDOWS1253 CP1253 "},
    {"Windows-1254", Form::Iconv, "WINDOWS-1254", "WINDOWS1254 CP1254 "},
    {"Windows-1255", Form::Iconv, "WINDOWS-1255", "WINDOWS1255 CP1255 "},
    {"Windows-1256", Form::Iconv, "WINDOWS-1256", "WINDOWS1256 CP1256 "},
    {"Windows-1257", Form::Iconv, "WINDOWS-1257", "WINDOWS1257 CP1257 "},
    {"Windows-1258", Form::Iconv, "WINDOWS-1258", "WINDOWS1258 CP1258 "},
    // glibc's SHIFT_JIS reads 0x5C as a yen sign, which would break paths and escapes.
    {"Shift-JIS", Form::Iconv, "CP932", "SHIFTJIS SJIS CP932 WINDOWS31J MSKANJI "},
    {"EUC-KR", Form::Iconv, "CP949", "EUCKR UHC CP949 "},
    {"GB18030", Form::Iconv, "GB18030", "GB18030 GBK GB2312 CP936 EUCCN "},
    {"Big5", Form::Iconv, "CP950", "BIG5 CP950 "},
};

std::string Uppercase(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// Letter case, "-" and "_" do not tell encodings apart.
std::string Normalised(std::string_view name) {
  std::string key = Uppercase(name);
  std::erase_if(key, [](char c) { return c == '-' || c == '_'; });
  return key;
}

const NamedEncoding* FindNamed(std::string_view name) {
  const std::string key = Normalised(name) + ' ';
  for (const NamedEncoding& named : kNamedEncodings) {
    const std::string_view aliases = named.aliases;
    for (std::size_t at = aliases.find(key); at != std::string_view::npos; at = aliases.find(key, at + 1))
      if (at == 0 || aliases[at - 1] == ' ') return &named;
  }
  return nullptr;
}

const char* FormName(Form form) {
  for (const NamedEncoding& named : kNamedEncodings)
    if (named.form == form) return named.name;
  return "";
}

Plan PlanFor(Form form, std::size_t markLength, bool certain) {
  Plan plan;
  plan.form = form;
  plan.markLength = markLength;
  plan.report.name = FormName(form);
  plan.report.certain = certain;
  return plan;
}

// The plan for an encoding named by the user or the detector; nothing when iconv does not know
// it. Suffixes such as //IGNORE would change what iconv does with bad bytes, so a name with a
// slash is refused.
std::optional<Plan> PlanForName(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  Plan plan;
  if (const NamedEncoding* named = FindNamed(name)) {
    plan.form = named->form;
    plan.iconvName = named->iconvName;
    plan.report.name = named->name;
    return plan;
  }
  const iconv_t probe = iconv_open("UTF-8", name.c_str());
  if (probe == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  iconv_close(probe);
  plan.form = Form::Iconv;
  plan.iconvName = name;
  plan.report.name = Uppercase(name);
  return plan;
}

std::size_t MarkLength(Form form, std::string_view head) {
  auto startsWith = [&](std::string_view mark) { return head.substr(0, mark.size()) == mark ? mark.size() : 0; };
  switch (form) {
    case Form::Utf8: return startsWith("\xEF\xBB\xBF");
    case Form::Utf16Le: return startsWith("\xFF\xFE");
    case Form::Utf16Be: return startsWith("\xFE\xFF");
    case Form::Utf32Le: return startsWith(std::string_view("\xFF\xFE\0\0", 4));
    case Form::Utf32Be: return startsWith(std::string_view("\0\0\xFE\xFF", 4));
    default: return 0;
  }
}

bool IsStructural(unsigned char c) { return c == '\n' || c == '\r' || c == ',' || c == ';' || c == '\t' || c == '|'; }

// Without a mark, UTF-16 shows in its zero bytes: every ASCII character is a unit with a zero
// high byte, and a CSV has line ends or separators among them. Characters such as U+4E00 put
// the odd zero on the other side. Binary data has zeros on both sides alike, or whole zero
// units; a stray zero in 8-bit text rarely pairs with a line end or separator.
std::optional<Form> UnmarkedUtf16(std::string_view head) {
  const std::size_t length = head.size() & ~std::size_t{1};
  std::size_t littleEndianAscii = 0, bigEndianAscii = 0, zeroUnits = 0;
  bool littleEndianMark = false, bigEndianMark = false;
  for (std::size_t i = 0; i < length; i += 2) {
    const char first = head[i], second = head[i + 1];
    if (first == 0 && second == 0) {
      ++zeroUnits;
    } else if (second == 0) {
      ++littleEndianAscii;
      littleEndianMark = littleEndianMark || IsStructural(first);
    } else if (first == 0) {
      ++bigEndianAscii;
      bigEndianMark = bigEndianMark || IsStructural(second);
    }
  }
  const std::size_t units = length / 2;
  auto looksLikeUtf16 = [&](std::size_t ascii, std::size_t otherSide, bool mark) {
    return mark && ascii * 16 >= units && ascii >= 3 * otherSide && zeroUnits * 32 <= units;
  };
  if (looksLikeUtf16(littleEndianAscii, bigEndianAscii, littleEndianMark)) return Form::Utf16Le;
  if (looksLikeUtf16(bigEndianAscii, littleEndianAscii, bigEndianMark)) return Form::Utf16Be;
  return std::nullopt;
}

// UTF-32 has three zero bytes in each ASCII unit and a zero top byte in every unit. Arrays of
// small binary numbers look alike, but hold control codes a CSV has not.
std::optional<Form> UnmarkedUtf32(std::string_view head) {
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  const std::size_t units = head.size() / 4;
  if (units == 0) return std::nullopt;
  struct Side {
    std::size_t ascii = 0;
    bool valid = true, mark = false;
  } little, big;
  std::size_t zeroUnits = 0;
  auto see = [](Side& side, unsigned char top, unsigned char plane, unsigned char high, unsigned char low) {
    side.valid = side.valid && top == 0 && plane <= 0x10;
    if (top != 0 || plane != 0 || high != 0) return;
    ++side.ascii;
    side.mark = side.mark || IsStructural(low);
    side.valid = side.valid && (low >= 0x20 || low == '\t' || low == '\n' || low == '\r');
  };
  for (std::size_t i = 0; i < units; ++i) {
    const unsigned char* u = p + 4 * i;
    if ((u[0] | u[1] | u[2] | u[3]) == 0) {
      ++zeroUnits;
      continue;
    }
    see(little, u[3], u[2], u[1], u[0]);
    see(big, u[0], u[1], u[2], u[3]);
  }
  auto looksLikeUtf32 = [&](const Side& side) {
    return side.valid && side.mark && side.ascii * 4 >= units && zeroUnits * 32 <= units;
  };
  if (looksLikeUtf32(little)) return Form::Utf32Le;
  if (looksLikeUtf32(big)) return Form::Utf32Be;
  return std::nullopt;
}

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

// Whether the sample reads as UTF-8: valid throughout, or with multi-byte sequences at least as
// many as the bytes that are not UTF-8. Text in another code page rarely forms a valid
// multi-byte sequence by chance, while each of its letters above 0x7F is an invalid byte.
bool ReadsAsUtf8(std::string_view head, bool wholeFile) {
  std::size_t sequences = 0, invalid = 0;
  for (std::size_t pos = 0; pos < head.size();) {
    const std::string_view rest = head.substr(pos);
    const std::size_t valid = ValidUtf8Prefix(rest);
    if (valid == rest.size()) break;
    if (!wholeFile && IsCutSequence(rest.substr(valid))) break;
    sequences += static_cast<std::size_t>(
        std::count_if(rest.begin(), rest.begin() + valid, [](char c) { return static_cast<unsigned char>(c) >= 0xC2; }));
    ++invalid;
    pos += valid + 1;
  }
  return invalid == 0 || (sequences > 0 && invalid <= sequences);
}

bool HasHighByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The lines that hold bytes above 0x7F tell code pages apart; the ASCII lines between them only
// cost the detector time.
std::string DetectorSample(std::string_view head) {
  std::string sample;
  for (std::size_t pos = 0; pos < head.size() && sample.size() < kDetectorSampleBytes;) {
    const std::size_t lineEnd = head.find('\n', pos);
    const std::size_t next = lineEnd == std::string_view::npos ? head.size() : lineEnd + 1;
    const std::string_view line = head.substr(pos, next - pos);
    if (HasHighByte(line)) sample.append(line.substr(0, kDetectorSampleBytes - sample.size()));
    pos = next;
  }
  return sample;
}

std::string DetectorAnswer(std::string_view sample) {
  std::string answer;
  if (uchardet_t detector = uchardet_new()) {
    if (uchardet_handle_data(detector, sample.data(), sample.size()) == 0) {
      uchardet_data_end(detector);
      if (const char* charset = uchardet_get_charset(detector)) answer = Uppercase(charset);
    }
    uchardet_delete(detector);
  }
  return answer;
}

// The code page of 8-bit or legacy multi-byte text, as the detector guesses it.
Plan PlanFromDetector(std::string_view head) {
  const std::string sample = DetectorSample(head);
  std::string answer = DetectorAnswer(sample);
  const Plan fallback = PlanFor(Form::Windows1252, 0, false);
  if (answer == "WINDOWS-1252" || answer == "ISO-8859-1") return PlanFor(Form::Windows1252, 0, true);
  // Latin-1 variants the detector names for short Western European text, which comes far more
  // often in Windows-1252. Their few users can name them.
  if (answer == "ISO-8859-3" || answer == "ISO-8859-10" || answer == "ISO-8859-14" || answer == "ISO-8859-15")
    return fallback;
  // An ISO code page has control codes at 0x80 to 0x9F where its Windows sibling has letters and
  // punctuation (€ „ “ – Š ś): with such bytes the text is the sibling's.
  static constexpr std::pair<std::string_view, std::string_view> kWindowsSiblings[] = {
      {"ISO-8859-2", "WINDOWS-1250"},
      {"ISO-8859-7", "WINDOWS-1253"},
      {"ISO-8859-9", "WINDOWS-1254"},
      {"ISO-8859-13", "WINDOWS-1257"},
  };
  const bool hasC1 = std::any_of(sample.begin(), sample.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 && b < 0xA0;
  });
  for (const auto& [iso, windows] : kWindowsSiblings)
    if (hasC1 && answer == iso) answer = windows;
  std::optional<Plan> plan = PlanForName(answer);
  // No answer, or ASCII or a Unicode form the census above has ruled out.
  if (!plan || plan->form != Form::Iconv) return fallback;
  plan->report.certain = false;
  return *plan;
}

Plan PlanFromHead(std::string_view bytes, bool wholeFile) {
  const std::string_view head = bytes.substr(0, kEncodingSampleBytes);
  wholeFile = wholeFile && head.size() == bytes.size();
  // UTF-32LE's mark starts with UTF-16LE's.
  for (Form form : {Form::Utf32Le, Form::Utf32Be, Form::Utf8, Form::Utf16Le, Form::Utf16Be})
    if (const std::size_t length = MarkLength(form, head)) return PlanFor(form, length, true);
  if (const std::optional<Form> form = UnmarkedUtf32(head)) return PlanFor(*form, 0, true);
  if (const std::optional<Form> form = UnmarkedUtf16(head)) return PlanFor(*form, 0, true);
  if (ReadsAsUtf8(head, wholeFile)) return PlanFor(Form::Utf8, 0, true);
  // Not text: decoding refuses it, and the detector need not look.
  if (std::memchr(head.data(), 0, head.size()) != nullptr) return PlanFor(Form::Windows1252, 0, false);
  return PlanFromDetector(head);
}

[[noreturn]] void ThrowUnknownEncoding(const std::string& nameForErrors, const std::string& encoding) {
  throw SpreadsheetError(nameForErrors + ": \"" + encoding + "\" is not an encoding this program knows");
}

Plan PlanForOverride(const std::string& encoding, std::string_view head, const std::string& nameForErrors) {
  Plan plan;
  const std::string key = Normalised(encoding);
  if (key == "UTF16" || key == "UTF32") {
    const bool wide = key == "UTF32";
    const Form little = wide ? Form::Utf32Le : Form::Utf16Le, big = wide ? Form::Utf32Be : Form::Utf16Be;
    // UTF-16LE's mark starts UTF-32LE's, so it counts only when UTF-16 was named.
    if (const std::size_t length = MarkLength(big, head))
      plan = PlanFor(big, length, true);
    else
      plan = PlanFor(little, MarkLength(little, head), true);
  } else if (std::optional<Plan> named = PlanForName(encoding)) {
    plan = std::move(*named);
    plan.markLength = MarkLength(plan.form, head);
  } else {
    ThrowUnknownEncoding(nameForErrors, encoding);
  }
  plan.report.certain = true;
  return plan;
}

Plan MakePlan(std::string_view bytes, bool wholeFile, const std::string& encodingOverride,
              const std::string& nameForErrors) {
  if (encodingOverride.empty()) return PlanFromHead(bytes, wholeFile);
  return PlanForOverride(encodingOverride, bytes, nameForErrors);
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

// UTF-8 is copied in valid stretches; each byte between them is read as Windows-1252 alone.
// Unless `final`, a sequence cut by the end stays unused, to be completed by later bytes.
std::size_t AppendUtf8WithStrayBytes(std::string_view bytes, bool final, std::string& out, uint64_t& invalid) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::string_view rest = bytes.substr(pos);
    const std::size_t valid = ValidUtf8Prefix(rest);
    out.append(rest.substr(0, valid));
    pos += valid;
    if (pos == bytes.size() || (!final && IsCutSequence(bytes.substr(pos)))) break;
    AppendWindows1252AsUtf8(bytes.substr(pos, 1), out);
    ++invalid;
    ++pos;
  }
  return pos;
}

// Appends UTF-16 code units as UTF-8 and returns how many bytes were used. Unless `final`, an
// odd last byte or a high surrogate at the end stays unused, to be completed by later bytes.
std::size_t AppendUtf16AsUtf8(std::string_view bytes, bool bigEndian, bool final, std::string& out,
                              uint64_t& invalid) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  auto unitAt = [&](std::size_t at) -> char32_t {
    return bigEndian ? (char32_t{p[at]} << 8) | p[at + 1] : (char32_t{p[at + 1]} << 8) | p[at];
  };
  auto replace = [&](std::size_t length) {
    AppendUtf8(kReplacementCharacter, out);
    invalid += length;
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
          replace(2);
          i += 2;
        }
      } else if (!final) {
        break;
      } else {
        replace(2);
        i += 2;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      replace(2);
      i += 2;
    } else {
      AppendUtf8(unit, out);
      i += 2;
    }
  }
  if (final && i < n) {
    replace(n - i);
    i = n;
  }
  return i;
}

// The same for UTF-32; a unit that is no code point (a surrogate, above U+10FFFF) becomes U+FFFD.
std::size_t AppendUtf32AsUtf8(std::string_view bytes, bool bigEndian, bool final, std::string& out,
                              uint64_t& invalid) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  out.reserve(out.size() + n / 4 + 16);
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const unsigned char* u = p + i;
    const char32_t c = bigEndian ? (char32_t{u[0]} << 24) | (char32_t{u[1]} << 16) | (char32_t{u[2]} << 8) | u[3]
                                 : (char32_t{u[3]} << 24) | (char32_t{u[2]} << 16) | (char32_t{u[1]} << 8) | u[0];
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      AppendUtf8(kReplacementCharacter, out);
      invalid += 4;
    } else {
      AppendUtf8(c, out);
    }
  }
  if (final && i < n) {
    AppendUtf8(kReplacementCharacter, out);
    invalid += n - i;
    i = n;
  }
  return i;
}

[[noreturn]] void ThrowNotText(const std::string& name) {
  throw InputFileError(name + ": not a text file (it contains NUL bytes)", kNotTextAdvice);
}

bool HasNul(std::string_view bytes) { return std::memchr(bytes.data(), 0, bytes.size()) != nullptr; }

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

}  // namespace

// Turns the bytes of one file into UTF-8, piece after piece, keeping what a code page needs
// between pieces (iconv's shift state).
class TextConverter {
 public:
  TextConverter() = default;
  TextConverter(const Plan& plan, const std::string& nameForErrors) { Start(plan, nameForErrors); }
  ~TextConverter() {
    if (iconv_ != kNoIconv) iconv_close(iconv_);
  }
  TextConverter(const TextConverter&) = delete;
  TextConverter& operator=(const TextConverter&) = delete;

  // Once, before any bytes.
  void Start(const Plan& plan, const std::string& nameForErrors) {
    form_ = plan.form;
    refusesNul_ = form_ == Form::Utf8 || form_ == Form::Windows1252;
    if (form_ != Form::Iconv) return;
    iconv_ = iconv_open("UTF-8", plan.iconvName.c_str());
    if (iconv_ == kNoIconv) ThrowUnknownEncoding(nameForErrors, plan.iconvName);
    // A code page that reads ASCII as ASCII has no NUL in text; UTF-16 forms named to iconv do.
    std::string ascii;
    uint64_t ignored = 0;
    ConvertWithIconv("a,\n", true, ascii, ignored);
    refusesNul_ = ascii == "a,\n";
  }

  // Whether a NUL byte means the file is not text.
  bool RefusesNul() const { return refusesNul_; }

  // Appends the UTF-8 form of `bytes` and returns how many were used: unless `final`, a
  // character cut by the end stays unused, for the caller to hand over again with what follows.
  std::size_t Convert(std::string_view bytes, bool final, std::string& out, uint64_t& invalid) {
    switch (form_) {
      case Form::Utf8: return AppendUtf8WithStrayBytes(bytes, final, out, invalid);
      case Form::Utf16Le: return AppendUtf16AsUtf8(bytes, false, final, out, invalid);
      case Form::Utf16Be: return AppendUtf16AsUtf8(bytes, true, final, out, invalid);
      case Form::Utf32Le: return AppendUtf32AsUtf8(bytes, false, final, out, invalid);
      case Form::Utf32Be: return AppendUtf32AsUtf8(bytes, true, final, out, invalid);
      case Form::Windows1252: AppendWindows1252AsUtf8(bytes, out); return bytes.size();
      case Form::Iconv: return ConvertWithIconv(bytes, final, out, invalid);
    }
    return bytes.size();
  }

 private:
  // A byte iconv cannot read becomes U+FFFD and the rest goes on from the next byte.
  std::size_t ConvertWithIconv(std::string_view bytes, bool final, std::string& out, uint64_t& invalid) {
    constexpr std::size_t kStep = 64 * 1024;  // input per round, so that a whole file needs no huge spare room
    char* in = const_cast<char*>(bytes.data());  // iconv does not write to it
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
      const std::size_t before = out.size();
      const std::size_t room = std::min(inLeft, kStep) * 4 + 16;
      out.resize(before + room);
      char* o = out.data() + before;
      std::size_t oLeft = room;
      const std::size_t result = iconv(iconv_, &in, &inLeft, &o, &oLeft);
      const int error = errno;
      out.resize(out.size() - oLeft);
      if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
      if (error == EINVAL && !final) break;  // a character cut by the end of the piece
      AppendUtf8(kReplacementCharacter, out);
      ++invalid;
      ++in;
      --inLeft;
    }
    if (final) iconv(iconv_, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
    return bytes.size() - inLeft;
  }

  Form form_ = Form::Utf8;
  iconv_t iconv_ = kNoIconv;
  bool refusesNul_ = true;
};

namespace {

// Decodes a whole file by its plan; the plan's report counts the invalid bytes.
void DecodeWhole(Plan& plan, std::string_view bytes, const std::string& nameForErrors, std::string& out) {
  const std::string_view body = bytes.substr(plan.markLength);
  TextConverter converter(plan, nameForErrors);
  if (converter.RefusesNul() && HasNul(body)) ThrowNotText(nameForErrors);
  out.reserve(body.size() + body.size() / 4);
  converter.Convert(body, true, out, plan.report.invalidBytes);
}

}  // namespace

bool IsKnownEncoding(const std::string& name) {
  const std::string key = Normalised(name);
  return key == "UTF16" || key == "UTF32" || PlanForName(name).has_value();
}

TextEncodingReport DetectTextEncoding(std::string_view head, bool wholeFile) {
  return PlanFromHead(head, wholeFile).report;
}

std::string DecodeTextToUtf8(std::string_view bytes, const std::string& nameForErrors,
                             const std::string& encodingOverride, TextEncodingReport* report) {
  Plan plan = MakePlan(bytes, true, encodingOverride, nameForErrors);
  std::string out;
  DecodeWhole(plan, bytes, nameForErrors, out);
  if (report) *report = plan.report;
  return out;
}

void DecodeTextToUtf8InPlace(std::string& bytes, const std::string& nameForErrors,
                             const std::string& encodingOverride, TextEncodingReport* report) {
  Plan plan = MakePlan(bytes, true, encodingOverride, nameForErrors);
  if (plan.form == Form::Utf8) {
    const std::string_view body = std::string_view(bytes).substr(plan.markLength);
    if (HasNul(body)) ThrowNotText(nameForErrors);
    // The common case: the text is UTF-8 already and stays where it is.
    if (ValidUtf8Prefix(body) == body.size()) {
      bytes.erase(0, plan.markLength);
      if (report) *report = plan.report;
      return;
    }
  }
  std::string decoded;
  DecodeWhole(plan, bytes, nameForErrors, decoded);
  bytes.swap(decoded);  // the raw bytes go with `decoded`
  if (report) *report = plan.report;
}

StreamingTextDecoder::StreamingTextDecoder(std::string nameForErrors, const std::string& encodingOverride)
    : name_(std::move(nameForErrors)),
      override_(encodingOverride),
      // Made now rather than at the decision, so that it does not settle on the heap above the
      // large buffers of the first pieces and keep them from going back.
      converter_(std::make_unique<TextConverter>()) {
  if (!override_.empty() && !IsKnownEncoding(override_)) ThrowUnknownEncoding(name_, override_);
}

StreamingTextDecoder::~StreamingTextDecoder() = default;
StreamingTextDecoder::StreamingTextDecoder(StreamingTextDecoder&&) noexcept = default;
StreamingTextDecoder& StreamingTextDecoder::operator=(StreamingTextDecoder&&) noexcept = default;

void StreamingTextDecoder::Decide(bool wholeFile) {
  Plan plan = MakePlan(held_, wholeFile, override_, name_);
  converter_->Start(plan, name_);
  report_ = std::move(plan.report);
  held_.erase(0, plan.markLength);
  decided_ = true;
}

void StreamingTextDecoder::Decode(std::string_view piece, std::string& out) {
  if (!decided_) {
    held_.append(piece);
    // More than the sample, so that the decision is the one made on a whole file; with an
    // override, enough to see a byte-order mark.
    if (held_.size() <= (override_.empty() ? kEncodingSampleBytes : 4)) return;
    Decide(false);
    piece = {};
  }
  // Only a character cut by the end of the last piece is held; the piece itself is not copied.
  if (held_.empty()) {
    Convert(piece, false, out);
  } else {
    std::string bytes = std::move(held_);
    held_.clear();
    bytes.append(piece);
    Convert(bytes, false, out);
  }
}

void StreamingTextDecoder::Finish(std::string& out) {
  if (!decided_) Decide(true);
  std::string bytes = std::move(held_);
  held_.clear();
  Convert(bytes, true, out);
}

void StreamingTextDecoder::Convert(std::string_view bytes, bool final, std::string& out) {
  if (converter_->RefusesNul() && HasNul(bytes)) ThrowNotText(name_);
  const std::size_t used = converter_->Convert(bytes, final, out, report_.invalidBytes);
  held_.assign(bytes.substr(used));
}

}  // namespace zavotrel::spreadsheet
