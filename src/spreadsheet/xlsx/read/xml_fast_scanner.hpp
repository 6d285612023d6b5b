#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "spreadsheet/xlsx/read/xlsx_read_limits.hpp"

namespace zavotrel::spreadsheet {

// What FastXmlScanner reports, with expat's conventions: names and attribute values are
// NUL-terminated, attributes come as name/value pairs closed by nullptr, text may come in pieces.
class FastXmlEvents {
 public:
  virtual void Start(const char* name, const char** attributes) = 0;
  virtual void End(const char* name) = 0;
  virtual void Text(const char* text, int length) = 0;

 protected:
  ~FastXmlEvents() = default;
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
