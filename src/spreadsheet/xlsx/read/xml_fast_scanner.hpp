#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/xlsx/read/xlsx_read_limits.hpp"

namespace zavotrel::spreadsheet {

// An element of the plainest shape, found whole in the scanner's buffer: a start tag of single
// spaces and values with nothing to decode, then either `/>` or one child of the same kind
// holding plain text (no references, no markup, no line ends) and the two end tags:
// `<c r="B2" t="s"><v>12</v></c>`. Nothing in it is terminated or decoded yet.
struct SimpleXmlElement {
  static constexpr int kMaxAttributes = 8;
  struct Attribute {
    std::string_view name;
    char* nameEnd;   // the '='
    char* value;
    char* valueEnd;  // the closing quote
  };
  std::string_view name;
  Attribute attributes[kMaxAttributes];
  int attributeCount = 0;
  bool hasChild = false;
  std::string_view child;
  char* text = nullptr;
  char* textEnd = nullptr;  // the '<' of the child's end tag
  char* end = nullptr;      // just past the element

  // NUL-terminates the attribute names and values in place, expat's way, once the element is
  // taken: the bytes overwritten are markup the scanner will not read again.
  void TerminateAttributes() {
    for (int i = 0; i < attributeCount; ++i) {
      *attributes[i].nameEnd = '\0';
      *attributes[i].valueEnd = '\0';
    }
  }
};

// What FastXmlScanner reports, with expat's conventions: names and attribute values are
// NUL-terminated, attributes come as name/value pairs closed by nullptr, text may come in pieces.
class FastXmlEvents {
 public:
  virtual void Start(const char* name, const char** attributes) = 0;
  virtual void End(const char* name) = 0;
  virtual void Text(const char* text, int length) = 0;
  // Offered for a child of an element open at SimpleDepth() that is a SimpleXmlElement, instead
  // of its Start, Text and End: true when taken; otherwise those events follow as usual. Saves
  // the per-tag work on the elements a part holds by the million (a worksheet's cells).
  virtual bool Simple(SimpleXmlElement& /*element*/) { return false; }
  // The depth whose children are offered to Simple; -1 for none.
  int SimpleDepth() const { return simpleDepth_; }

 protected:
  ~FastXmlEvents() = default;
  void SetSimpleDepth(int depth) { simpleDepth_ = depth; }

 private:
  int simpleDepth_ = -1;
};

// A strict scanner for the plain XML that worksheet parts are made of: UTF-8, elements,
// attributes, text, the predefined entities and character references. It reads several times
// faster than expat on cell after cell. Whatever lies outside that subset (comments, CDATA,
// processing instructions, document types, other encodings, raw carriage returns, tokens over
// a few MiB) and whatever is not well-formed makes Scan return false: the caller then reads the
// part again with expat, which accepts the rest of XML and reports errors precisely. Nothing
// the scanner accepts is rejected by expat, and both give the same events.
class FastXmlScanner {
 public:
  explicit FastXmlScanner(FastXmlEvents& events);
  ~FastXmlScanner();

  // Room for the next chunk of input; nullptr when the scanner would have to hold too much.
  char* Space(std::size_t& size);
  // Scans `read` new bytes placed at Space(); `last` at the end of the input. False when the
  // document leaves the subset; the scanner is not used again then.
  bool Scan(std::size_t read, bool last);

  int Depth() const { return depth_; }

 private:
  enum class Step { Done, NeedMore, Leave };
  Step Markup(char* p, char* end);
  // Fills `element` when a SimpleXmlElement starts at p and ends before `end`; changes nothing.
  static bool MatchSimple(char* p, char* end, SimpleXmlElement& element);
  Step StartTag(char* p, char* end);
  Step EndTag(char* p, char* end);
  Step Declaration(char* p, char* end);
  Step Characters(char* p, char* end, bool last);
  void PushOpenName(const char* name, std::size_t length);

  FastXmlEvents& events_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t start_ = 0;  // first byte not yet scanned
  std::size_t end_ = 0;    // end of the bytes read
  bool begun_ = false;     // past the byte-order mark and the XML declaration's place
  bool rootSeen_ = false;
  bool rootClosed_ = false;
  // Names of the open elements, one after the other, and where each starts: kept by hand, as
  // every tag touches them.
  std::unique_ptr<char[]> openNames_;
  std::size_t openNamesSize_ = 0;
  std::size_t openNamesCapacity_ = 0;
  int depth_ = 0;
  std::array<uint32_t, kMaxXmlDepth> open_;
};

}  // namespace zavotrel::spreadsheet
