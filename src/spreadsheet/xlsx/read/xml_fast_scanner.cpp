#include "spreadsheet/xlsx/read/xml_fast_scanner.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <cstring>
#include <string_view>

#include "spreadsheet/text/ascii_case.hpp"
#include "spreadsheet/text/utf8.hpp"
#include "spreadsheet/xlsx/read/xlsx_read_limits.hpp"

namespace zavotrel::spreadsheet {
namespace {

// A single token (tag or text) longer than this goes to expat, which has its own limit.
constexpr std::size_t kMaxTokenBytes = 4u << 20;

enum ByteClass : uint8_t {
  kOther = 0,      // needs a closer look: markup, controls, non-ASCII
  kPlain = 1,      // printable ASCII that stands for itself in text and attribute values
  kBlank = 2,      // XML white space
  kNameStart = 4,  // may start a name (ASCII only: other names go to expat)
  kName = 8,       // may continue a name
  kQuotedPlain = 16,  // plain, and does not close a double-quoted value
};

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 0x20; c < 0x80; ++c) classes[c] = kPlain;
  classes['&'] = classes['<'] = classes['>'] = classes[']'] = kOther;  // ']' for the "]]>" rule
  for (int c = 0x20; c < 0x80; ++c)
    if (classes[c] == kPlain && c != '"') classes[c] |= kQuotedPlain;
  classes[' '] |= kBlank;
  classes['\t'] = classes['\n'] = classes['\r'] = kBlank;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] |= kNameStart | kName;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] |= kNameStart | kName;
  for (int c = '0'; c <= '9'; ++c) classes[c] |= kName;
  classes['_'] |= kNameStart | kName;
  classes[':'] |= kNameStart | kName;
  classes['-'] |= kName;
  classes['.'] |= kName;
  return classes;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

inline bool Is(char c, uint8_t byteClass) { return (kClasses[static_cast<unsigned char>(c)] & byteClass) != 0; }

char* SkipBlanks(char* p, char* end) {
  while (p < end && Is(*p, kBlank)) ++p;
  return p;
}

char* SkipName(char* p, char* end) {
  if (p < end && !Is(*p, kNameStart)) return p;
  while (p < end && Is(*p, kName)) ++p;
  return p;
}

bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Length of the well-formed UTF-8 sequence of an XML character at p, or 0: U+FFFE and U+FFFF
// are well-formed but not XML characters.
int XmlCharSequence(const char* p, const char* end) {
  const std::size_t length = Utf8SequenceLength(std::string_view(p, static_cast<std::size_t>(end - p)), 0);
  const auto b = [&](int i) { return static_cast<unsigned char>(p[i]); };
  if (length == 3 && b(0) == 0xEF && b(1) == 0xBF && b(2) >= 0xBE) return 0;
  return static_cast<int>(length);
}

// Decodes an entity or character reference starting at p ('&') into out; returns the position
// after its ';', or nullptr when it is not one XML defines without a document type.
// The decoded form is never longer than the reference, so decoding in place is safe.
char* Reference(char* p, char* end, char*& out) {
  char* semicolon = static_cast<char*>(std::memchr(p, ';', static_cast<std::size_t>(std::min<std::ptrdiff_t>(end - p, 12))));
  if (!semicolon) return nullptr;
  const std::string_view name(p + 1, static_cast<std::size_t>(semicolon - p - 1));
  if (name.size() >= 2 && name[0] == '#') {
    uint32_t code = 0;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return nullptr;
    for (char d : digits) {
      int value = -1;
      if (d >= '0' && d <= '9') value = d - '0';
      else if (hex && d >= 'a' && d <= 'f') value = d - 'a' + 10;
      else if (hex && d >= 'A' && d <= 'F') value = d - 'A' + 10;
      if (value < 0) return nullptr;
      code = code * (hex ? 16 : 10) + static_cast<uint32_t>(value);
      if (code > 0x10FFFF) return nullptr;
    }
    if (!IsXmlChar(code)) return nullptr;
    out = PutUtf8(out, code);
    return semicolon + 1;
  }
  char decoded;
  if (name == "lt") decoded = '<';
  else if (name == "gt") decoded = '>';
  else if (name == "amp") decoded = '&';
  else if (name == "quot") decoded = '"';
  else if (name == "apos") decoded = '\'';
  else return nullptr;
  *out++ = decoded;
  return semicolon + 1;
}

// Checks and decodes text or an attribute value in place; returns its new end, or nullptr when
// it is not well-formed or needs what the scanner leaves to expat (line-end and attribute
// white-space normalisation).
char* Decode(char* begin, char* end, bool attribute) {
  // Most values are plain throughout: skip them without rewriting a byte.
  char* p = begin;
  while (p < end && Is(*p, kPlain)) ++p;
  char* out = p;
  // Text may not hold "]]>": count the run of ']' that ends where the next byte is.
  const char* bracketsEnd = nullptr;
  int brackets = 0;
  while (p < end) {
    const char c = *p;
    if (Is(c, kPlain)) {
      *out++ = c;
      ++p;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (c == '&') {
      p = Reference(p, end, out);
      if (!p) return nullptr;
    } else if (c == ']') {
      brackets = bracketsEnd == p ? brackets + 1 : 1;
      bracketsEnd = p + 1;
      *out++ = c;
      ++p;
    } else if (c == '>' && !attribute && bracketsEnd == p && brackets >= 2) {
      return nullptr;
    } else if (c == '>' || ((c == '\t' || c == '\n') && !attribute)) {
      *out++ = c;
      ++p;
    } else if (byte >= 0x80) {
      const int length = XmlCharSequence(p, end);
      if (length == 0) return nullptr;
      for (int i = 0; i < length; ++i) *out++ = p[i];
      p += length;
    } else {
      return nullptr;  // '<', a raw carriage return, a control character, or white space in an attribute
    }
  }
  return out;
}

// Names are short: a plain loop beats a call to memcmp.
bool SameName(const char* a, std::size_t aLength, const char* b, std::size_t bLength) {
  if (aLength != bLength) return false;
  for (std::size_t i = 0; i < aLength; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool AllBlank(const char* p, const char* end) {
  for (; p < end; ++p)
    if (!Is(*p, kBlank)) return false;
  return true;
}

// Where a tag's attribute name and raw value lie.
struct Span {
  char* name;
  char* nameEnd;
  char* value;
  char* valueEnd;
};

// The shape nearly every tag has after its name: ` name="value"` with single spaces and plain
// values (nothing to decode), then `>` or `/>`. On that shape fills spans and moves q past the
// tag; false for anything else, which the general reading takes, unfinished tags included.
bool ReadPlainAttributes(char*& q, char* end, Span* spans, int& count, bool& selfClosing) {
  char* s = q;
  count = 0;
  for (;;) {
    if (s == end) return false;
    if (*s == '>') {
      q = s + 1;
      selfClosing = false;
      return true;
    }
    if (*s == '/') {
      if (end - s < 2 || s[1] != '>') return false;
      q = s + 2;
      selfClosing = true;
      return true;
    }
    if (*s != ' ' || count == FastXmlScanner::kMaxAttributes) return false;
    ++s;
    if (s == end || !Is(*s, kNameStart)) return false;
    Span& span = spans[count++];
    span.name = s++;
    while (s < end && Is(*s, kName)) ++s;
    span.nameEnd = s;
    if (end - s < 2 || s[0] != '=' || s[1] != '"') return false;
    s += 2;
    span.value = s;
    while (s < end && Is(*s, kQuotedPlain)) ++s;
    if (s == end || *s != '"') return false;  // the general reading judges other bytes
    span.valueEnd = s++;
  }
}

}  // namespace

FastXmlScanner::FastXmlScanner(FastXmlEvents& events, std::size_t pieceBytes)
    : events_(events), pieceBytes_(pieceBytes) {}
FastXmlScanner::~FastXmlScanner() = default;

char* FastXmlScanner::Space(std::size_t& size) {
  if (capacity_ - end_ < pieceBytes_ && start_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  if (capacity_ - end_ < pieceBytes_) {
    // The unscanned rest is one unfinished token: grow, up to the token limit.
    const std::size_t wanted = std::max(capacity_ * 2, 2 * pieceBytes_);
    if (wanted > kMaxTokenBytes + 2 * pieceBytes_) return nullptr;
    auto grown = std::make_unique<char[]>(wanted);
    if (end_ > start_) std::memcpy(grown.get(), buffer_.get() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
    buffer_ = std::move(grown);
    capacity_ = wanted;
  }
  size = capacity_ - end_;
  return buffer_.get() + end_;
}

void FastXmlScanner::ExchangeBuffer(std::unique_ptr<char[]>& held, std::size_t& heldCapacity) {
  if (!held || heldCapacity < capacity_) {
    held = std::make_unique<char[]>(capacity_);
    heldCapacity = capacity_;
  }
  const std::size_t rest = end_ - start_;
  if (rest > 0) std::memcpy(held.get(), buffer_.get() + start_, rest);
  std::swap(buffer_, held);
  std::swap(capacity_, heldCapacity);
  start_ = 0;
  end_ = rest;
}

bool FastXmlScanner::Scan(std::size_t read, bool last) {
  end_ += read;
  char* const base = buffer_.get();
  char* const end = base + end_;
  if (!begun_) {
    char* p = base + start_;
    if (end - p < 5 && !last) return true;
    // A UTF-8 byte-order mark is skipped; anything that may be UTF-16 or UTF-32 goes to expat.
    if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    if (p < end && (static_cast<unsigned char>(*p) == 0xFE || static_cast<unsigned char>(*p) == 0xFF || *p == '\0'))
      return false;
    start_ = static_cast<std::size_t>(p - base);
    if (end - p >= 2 && p[0] == '<' && p[1] == '?') {
      const Step step = Declaration(p, end);
      if (step == Step::Leave) return false;
      if (step == Step::NeedMore) return !last;
    }
    begun_ = true;
  }
  while (start_ < end_) {
    char* p = base + start_;
    const Step step = *p == '<' ? Markup(p, end) : Characters(p, end, last);
    if (step == Step::Leave) return false;
    if (step == Step::NeedMore) {
      if (last) return false;
      return true;
    }
  }
  return !last || (rootClosed_ && depth_ == 0);
}

FastXmlScanner::Step FastXmlScanner::Declaration(char* p, char* end) {
  // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>, exactly in this order of parts.
  char* close = nullptr;
  for (char* q = p; q + 1 < end && q - p < 256; ++q) {
    if (q[0] == '?' && q[1] == '>') {
      close = q;
      break;
    }
  }
  if (!close) return end - p < 256 ? Step::NeedMore : Step::Leave;
  char* q = p + 5;
  if (close - p < 6 || std::memcmp(p, "<?xml", 5) != 0 || !Is(*q, kBlank)) return Step::Leave;
  const auto pseudoAttribute = [&](std::string_view name, std::string_view& value) {
    char* s = SkipBlanks(q, close);
    if (s == q || static_cast<std::size_t>(close - s) < name.size() || std::string_view(s, name.size()) != name)
      return false;
    s = SkipBlanks(s + name.size(), close);
    if (s >= close || *s != '=') return false;
    s = SkipBlanks(s + 1, close);
    if (s >= close || (*s != '"' && *s != '\'')) return false;
    const char quote = *s;
    char* valueEnd = static_cast<char*>(std::memchr(s + 1, quote, static_cast<std::size_t>(close - s - 1)));
    if (!valueEnd) return false;
    value = std::string_view(s + 1, static_cast<std::size_t>(valueEnd - s - 1));
    q = valueEnd + 1;
    return true;
  };
  std::string_view value;
  if (!pseudoAttribute("version", value) || value != "1.0") return Step::Leave;
  char* mark = q;
  if (pseudoAttribute("encoding", value)) {
    if (!EqualsIgnoringAsciiCase(value, "UTF-8")) return Step::Leave;
  } else {
    q = mark;
  }
  mark = q;
  if (pseudoAttribute("standalone", value)) {
    if (value != "yes" && value != "no") return Step::Leave;
  } else {
    q = mark;
  }
  if (SkipBlanks(q, close) != close) return Step::Leave;
  start_ = static_cast<std::size_t>(close + 2 - buffer_.get());
  return Step::Done;
}

FastXmlScanner::Step FastXmlScanner::Markup(char* p, char* end) {
  if (end - p < 2) return Step::NeedMore;
  if (p[1] == '/') return EndTag(p, end);
  // Comments, CDATA, processing instructions and document types are expat's.
  if (p[1] == '!' || p[1] == '?') return Step::Leave;
  if (depth_ > 0 && events_.OffersSimpleAt(depth_) && depth_ + 2 <= kMaxXmlDepth && Simple(p, end)) return Step::Done;
  return StartTag(p, end);
}

bool FastXmlScanner::Simple(char* p, char* end) {
  // First find every part without changing a byte, as for a start tag.
  Span spans[SimpleXmlElement::kMaxAttributes];
  char* const name = p + 1;
  char* const nameEnd = SkipName(name, end);
  if (nameEnd == name || nameEnd == end || static_cast<std::size_t>(nameEnd - name) > kMaxXmlNameBytes) return false;
  char* s = nameEnd;
  int count = 0;
  while (s < end && *s == ' ') {
    if (count == SimpleXmlElement::kMaxAttributes) return false;
    Span& span = spans[count++];
    span.name = ++s;
    s = SkipName(s, end);
    if (s == span.name || end - s < 2 || s[0] != '=' || s[1] != '"') return false;
    span.nameEnd = s;
    span.value = s += 2;
    while (s < end && Is(*s, kQuotedPlain)) ++s;
    if (s == end || *s != '"') return false;
    span.valueEnd = s++;
    for (int i = 0; i + 1 < count; ++i)
      if (SameName(spans[i].name, static_cast<std::size_t>(spans[i].nameEnd - spans[i].name), span.name,
                   static_cast<std::size_t>(span.nameEnd - span.name)))
        return false;
  }
  if (s == end) return false;
  char* child = nullptr;
  char* childEnd = nullptr;
  char* text = nullptr;
  char* textEnd = nullptr;
  char* after = nullptr;
  if (*s == '/') {
    if (end - s < 2 || s[1] != '>') return false;
    after = s + 2;
  } else {
    if (*s != '>' || end - s < 3 || s[1] != '<') return false;
    child = s + 2;
    childEnd = SkipName(child, end);
    if (childEnd == child || childEnd == end || *childEnd != '>' ||
        static_cast<std::size_t>(childEnd - child) > kMaxXmlNameBytes)
      return false;
    text = textEnd = childEnd + 1;
    while (textEnd < end && Is(*textEnd, kPlain)) ++textEnd;
    // Then `</child></name>`, whole.
    const std::size_t childLength = static_cast<std::size_t>(childEnd - child);
    const std::size_t nameLength = static_cast<std::size_t>(nameEnd - name);
    if (static_cast<std::size_t>(end - textEnd) < childLength + nameLength + 6) return false;
    char* const close = textEnd + 3 + childLength;
    if (textEnd[0] != '<' || textEnd[1] != '/' || !SameName(textEnd + 2, childLength, child, childLength) ||
        textEnd[2 + childLength] != '>' || close[0] != '<' || close[1] != '/' ||
        !SameName(close + 2, nameLength, name, nameLength) || close[2 + nameLength] != '>')
      return false;
    after = close + 3 + nameLength;
  }

  // Then terminate the strings in place: the bytes overwritten are markup, not read again.
  const char* attributes[2 * SimpleXmlElement::kMaxAttributes + 1];
  for (int i = 0; i < count; ++i) {
    *spans[i].nameEnd = '\0';
    *spans[i].valueEnd = '\0';
    attributes[2 * i] = spans[i].name;
    attributes[2 * i + 1] = spans[i].value;
  }
  attributes[2 * count] = nullptr;
  *nameEnd = '\0';
  SimpleXmlElement element;
  element.depth = depth_;
  element.name = name;
  element.attributes = attributes;
  if (child) {
    *childEnd = '\0';
    element.hasChild = true;
    element.child = child;
    element.text = text;
    element.textLength = static_cast<int>(textEnd - text);
  }
  start_ = static_cast<std::size_t>(after - buffer_.get());
  Deliver(events_, element);
  return true;
}

void FastXmlScanner::Deliver(FastXmlEvents& events, const SimpleXmlElement& element) {
  if (events.OffersSimpleAt(element.depth) && events.Simple(element)) return;
  events.Start(element.name, element.attributes);
  if (element.hasChild) {
    const char* none[] = {nullptr};
    events.Start(element.child, none);
    if (element.textLength > 0) events.Text(element.text, element.textLength);
    events.End(element.child);
  }
  events.End(element.name);
}

FastXmlScanner::Step FastXmlScanner::StartTag(char* p, char* end) {
  if (rootClosed_) return Step::Leave;
  char* const name = p + 1;
  char* q = SkipName(name, end);
  if (q == end) return Step::NeedMore;
  if (q == name || static_cast<std::size_t>(q - name) > kMaxXmlNameBytes) return Step::Leave;
  char* const nameEnd = q;

  // First pass: find every part of the tag without changing a byte, so that an unfinished tag
  // can be scanned again when more input has come.
  Span spans[FastXmlScanner::kMaxAttributes];
  int count = 0;
  bool selfClosing = false;
  const bool plain = ReadPlainAttributes(q, end, spans, count, selfClosing);
  for (count = plain ? count : 0; !plain;) {
    char* afterBlanks = SkipBlanks(q, end);
    if (afterBlanks == end) return Step::NeedMore;
    if (*afterBlanks == '>') {
      q = afterBlanks + 1;
      break;
    }
    if (*afterBlanks == '/') {
      if (afterBlanks + 1 == end) return Step::NeedMore;
      if (afterBlanks[1] != '>') return Step::Leave;
      selfClosing = true;
      q = afterBlanks + 2;
      break;
    }
    if (afterBlanks == q || count == FastXmlScanner::kMaxAttributes) return Step::Leave;
    Span& span = spans[count++];
    span.name = afterBlanks;
    span.nameEnd = SkipName(afterBlanks, end);
    if (span.nameEnd == end) return Step::NeedMore;
    if (span.nameEnd == span.name) return Step::Leave;
    char* s = SkipBlanks(span.nameEnd, end);
    if (s == end) return Step::NeedMore;
    if (*s != '=') return Step::Leave;
    s = SkipBlanks(s + 1, end);
    if (s == end) return Step::NeedMore;
    if (*s != '"' && *s != '\'') return Step::Leave;
    span.value = s + 1;
    span.valueEnd = static_cast<char*>(std::memchr(span.value, *s, static_cast<std::size_t>(end - span.value)));
    if (!span.valueEnd) return Step::NeedMore;
    q = span.valueEnd + 1;
  }
  for (int i = 1; i < count; ++i) {
    for (int j = 0; j < i; ++j)
      if (SameName(spans[i].name, static_cast<std::size_t>(spans[i].nameEnd - spans[i].name), spans[j].name,
                   static_cast<std::size_t>(spans[j].nameEnd - spans[j].name)))
        return Step::Leave;
  }
  if (depth_ >= kMaxXmlDepth) return Step::Leave;

  // Second pass: decode values and terminate strings in place.
  const char* attributes[2 * FastXmlScanner::kMaxAttributes + 1];
  for (int i = 0; i < count; ++i) {
    char* decodedEnd = plain ? spans[i].valueEnd : Decode(spans[i].value, spans[i].valueEnd, true);
    if (!decodedEnd) return Step::Leave;
    *decodedEnd = '\0';
    *spans[i].nameEnd = '\0';
    attributes[2 * i] = spans[i].name;
    attributes[2 * i + 1] = spans[i].value;
  }
  attributes[2 * count] = nullptr;
  *nameEnd = '\0';
  rootSeen_ = true;
  start_ = static_cast<std::size_t>(q - buffer_.get());
  if (selfClosing) {
    // Opened and closed at once: no need to remember its name.
    events_.Start(name, attributes);
    events_.End(name);
    if (depth_ == 0) rootClosed_ = true;
    return Step::Done;
  }
  PushOpenName(name, static_cast<std::size_t>(nameEnd - name));
  events_.Start(name, attributes);
  return Step::Done;
}

void FastXmlScanner::PushOpenName(const char* name, std::size_t length) {
  if (openNamesCapacity_ - openNamesSize_ < length) {
    const std::size_t wanted = std::max({openNamesCapacity_ * 2, openNamesSize_ + length, std::size_t{256}});
    auto grown = std::make_unique<char[]>(wanted);
    if (openNamesSize_ > 0) std::memcpy(grown.get(), openNames_.get(), openNamesSize_);
    openNames_ = std::move(grown);
    openNamesCapacity_ = wanted;
  }
  char* to = openNames_.get() + openNamesSize_;
  for (std::size_t i = 0; i < length; ++i) to[i] = name[i];  // names are short: no call to memcpy
  open_[depth_++] = static_cast<uint32_t>(openNamesSize_);
  openNamesSize_ += length;
}

FastXmlScanner::Step FastXmlScanner::EndTag(char* p, char* end) {
  char* const name = p + 2;
  char* const nameEnd = SkipName(name, end);
  if (nameEnd == end) return Step::NeedMore;
  char* q = SkipBlanks(nameEnd, end);
  if (q == end) return Step::NeedMore;
  if (*q != '>' || depth_ == 0) return Step::Leave;
  const std::size_t openStart = open_[depth_ - 1];
  if (!SameName(name, static_cast<std::size_t>(nameEnd - name), openNames_.get() + openStart,
                openNamesSize_ - openStart))
    return Step::Leave;
  *nameEnd = '\0';
  start_ = static_cast<std::size_t>(q + 1 - buffer_.get());
  events_.End(name);
  openNamesSize_ = openStart;
  if (--depth_ == 0) rootClosed_ = true;
  return Step::Done;
}

FastXmlScanner::Step FastXmlScanner::Characters(char* p, char* end, bool last) {
  if (depth_ > 0) {
    // Cell values are mostly plain up to the next tag: one pass finds the end and checks them.
    char* q = p;
    while (q < end && Is(*q, kPlain)) ++q;
    if (q < end && *q == '<') {
      start_ = static_cast<std::size_t>(q - buffer_.get());
      if (q > p) events_.Text(p, static_cast<int>(q - p));
      return Step::Done;
    }
  }
  char* lt = static_cast<char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
  if (!lt) {
    if (!last) return Step::NeedMore;
    lt = end;
  }
  if (depth_ == 0) {
    // Outside the root element only white space may stand.
    if (!AllBlank(p, lt)) return Step::Leave;
  } else {
    char* decodedEnd = Decode(p, lt, false);
    if (!decodedEnd) return Step::Leave;
    start_ = static_cast<std::size_t>(lt - buffer_.get());
    if (decodedEnd > p) events_.Text(p, static_cast<int>(decodedEnd - p));
    return Step::Done;
  }
  start_ = static_cast<std::size_t>(lt - buffer_.get());
  return Step::Done;
}

}  // namespace zavotrel::spreadsheet
