#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "spreadsheet/xlsx/read/xlsx_read_limits.hpp"

namespace zavotrel::spreadsheet {

// An element of the plainest shape, delivered at once: a start tag with a few attributes whose
// values hold nothing to decode, then either nothing more (`<c r="B2"/>`) or one child element
// without attributes holding plain text (no references, no markup, no line ends) and the two
// end tags: `<c r="B2" t="s"><v>12</v></c>`. Names and values are NUL-terminated, as for
// Start; the text comes with its length, as for Text.
struct SimpleXmlElement {
  static constexpr int kMaxAttributes = 8;
  int depth = 0;  // of the element it stands in: the open elements around it
  const char* name = nullptr;
  const char** attributes = nullptr;  // name/value pairs closed by nullptr
  bool hasChild = false;
  const char* child = nullptr;
  const char* text = nullptr;
  int textLength = 0;
};

// What FastXmlScanner reports, with expat's conventions: names and attribute values are
// NUL-terminated, attributes come as name/value pairs closed by nullptr, text may come in pieces.
class FastXmlEvents {
 public:
  virtual void Start(const char* name, const char** attributes) = 0;
  virtual void End(const char* name) = 0;
  virtual void Text(const char* text, int length) = 0;
  // Offered for a SimpleXmlElement standing in an element open at the depth set with
  // SetSimpleDepth, instead of its Start, Text and End: true when taken; otherwise those events
  // follow as usual. Saves the work per tag on the elements a part holds by the million (a
  // worksheet's cells).
  virtual bool Simple(const SimpleXmlElement& /*element*/) { return false; }
  // For SetSimpleDepth: offer the elements at every depth.
  static constexpr int kEveryDepth = -2;
  bool OffersSimpleAt(int depth) const { return simpleDepth_ == depth || simpleDepth_ == kEveryDepth; }

 protected:
  ~FastXmlEvents() = default;
  // The depth whose children are offered to Simple: -1 for none, kEveryDepth for all.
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
  // More attributes in one tag go to expat.
  static constexpr int kMaxAttributes = 32;

  // Space() offers room for at least `pieceBytes` at a time.
  static constexpr std::size_t kPieceBytes = 256 * 1024;
  explicit FastXmlScanner(FastXmlEvents& events, std::size_t pieceBytes = kPieceBytes);
  ~FastXmlScanner();

  // Room for the next chunk of input; nullptr when the scanner would have to hold too much.
  char* Space(std::size_t& size);
  // Scans `read` new bytes placed at Space(); `last` at the end of the input. False when the
  // document leaves the subset; the scanner is not used again then.
  bool Scan(std::size_t read, bool last);

  int Depth() const { return depth_; }

  // The buffer whose bytes the events of the last Scan point into.
  const char* Buffer() const { return buffer_.get(); }
  // Keeps the events of the scans so far valid while scanning goes on: hands their buffer over to
  // `held`, and goes on in the one `held` had (grown as needed), the bytes not yet scanned
  // carried over.
  void ExchangeBuffer(std::unique_ptr<char[]>& held, std::size_t& heldCapacity);

  // Gives `events` a simple element as Simple, or, when not taken, as the Start, Text and End
  // events it stands for.
  static void Deliver(FastXmlEvents& events, const SimpleXmlElement& element);

 private:
  enum class Step { Done, NeedMore, Leave };
  Step Markup(char* p, char* end);
  // Delivers the SimpleXmlElement starting at p when one ends before `end`; false, with nothing
  // changed, when none does.
  bool Simple(char* p, char* end);
  Step StartTag(char* p, char* end);
  Step EndTag(char* p, char* end);
  Step Declaration(char* p, char* end);
  Step Characters(char* p, char* end, bool last);
  void PushOpenName(const char* name, std::size_t length);

  FastXmlEvents& events_;
  const std::size_t pieceBytes_;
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
