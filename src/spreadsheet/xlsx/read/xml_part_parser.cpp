/*
 * Turns one XML part of a package into OnStart, OnEnd and OnText calls on an XmlPartParser,
 * through expat in Parse or through FastXmlScanner in ParseFast. Both paths keep depth_ as the
 * count of open elements, raised before OnStart and lowered after OnEnd, so handlers see the same
 * depth either way. The expat handlers turn every exception into a recorded error_ and a stopped
 * parser, and Parse rethrows it once XML_ParseBuffer reports failure. ParseFast returns false when
 * the scanner or the handlers leave the subset, so that the part can be read again with Parse.
 */
#include "spreadsheet/xlsx/read/xml_part_parser.hpp"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "spreadsheet/model/core_budget.hpp"
#include "spreadsheet/xlsx/read/prefetching_part_reader.hpp"
#include "spreadsheet/xlsx/read/scan_ahead_reader.hpp"
#include "spreadsheet/xlsx/read/xlsx_read_limits.hpp"
#include "spreadsheet/xlsx/read/xml_fast_scanner.hpp"

namespace zavotrel::spreadsheet {
namespace {

// Bytes handed to expat per XML_ParseBuffer call; a positive readLimit_ below it takes its place.
constexpr int kChunkBytes = 128 * 1024;
// Below this a worker thread costs more than it saves.
constexpr uint64_t kPrefetchFromBytes = 4u << 20;

// Reads a part straight, or through a worker thread when it is large and the conversion may use
// another core.
class PartSource {
 public:
  explicit PartSource(ZipPackageReader::Part& part) : part_(part) {
    // 4u << 20 is 4,194,304 bytes; smaller parts, or a thread with one core to spare, read
    // straight from the part.
    if (part.DeclaredSize() >= kPrefetchFromBytes && CoresForThisThread() >= 2)
      prefetcher_ = std::make_unique<PrefetchingPartReader>(part);
  }
  std::size_t Read(char* buffer, std::size_t capacity) {
    return prefetcher_ ? prefetcher_->Read(buffer, capacity) : part_.Read(buffer, capacity);
  }

 private:
  ZipPackageReader::Part& part_;
  std::unique_ptr<PrefetchingPartReader> prefetcher_;
};

struct ParserDeleter {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

}  // namespace

// Hands the fast scanner's events to a part parser, keeping its depth as expat's handlers do.
class FastEventsOf final : public FastXmlEvents {
 public:
  explicit FastEventsOf(XmlPartParser& parser) : parser_(parser) {}
  void Start(const char* name, const char** attributes) override {
    // Raised before OnStart and lowered after OnEnd, as StartHandler and EndHandler do, so OnStart
    // sees the new element counted in depth_.
    ++parser_.depth_;
    parser_.OnStart(name, attributes);
  }
  void End(const char* name) override {
    parser_.OnEnd(name);
    --parser_.depth_;
  }
  void Text(const char* text, int length) override { parser_.OnText(text, length); }
  bool Simple(const SimpleXmlElement& element) override { return parser_.OnSimple(element); }
  void OfferChildrenAt(int depth) { SetSimpleDepth(depth); }

 private:
  XmlPartParser& parser_;
};

// "x:row" gives "row" and "row" gives itself; the view points into `name`, so it lives only as
// long as that string.
std::string_view XmlPartParser::LocalName(const char* name) {
  const char* colon = std::strchr(name, ':');
  return colon ? std::string_view(colon + 1) : std::string_view(name);
}

void XmlPartParser::OfferSimpleChildren(bool offer) {
  // Offers the children of the element now open, whose depth is depth_; outside ParseFast
  // fastEvents_ is null and nothing happens.
  if (fastEvents_) fastEvents_->OfferChildrenAt(offer ? depth_ : -1);
}

// Matches on local names, so "r:id" answers "id"; the first match wins, and nullptr means absent.
const char* XmlPartParser::Attribute(const char** attributes, std::string_view localName) {
  for (; attributes[0]; attributes += 2)
    if (LocalName(attributes[0]) == localName) return attributes[1];
  return nullptr;
}

void XmlPartParser::Fail(const std::string& why) const {
  std::string where = "the part " + partName_;
  // parser_ is set only while Parse runs, so failures from ParseFast carry no line number.
  if (parser_) where += " (line " + std::to_string(XML_GetCurrentLineNumber(parser_)) + ")";
  throw PackageReadError(where + " " + why);
}

void XmlPartParser::Stop(std::exception_ptr error) {
  // Keeps only the first error, as expat may still deliver events that fail again after the stop.
  if (!error_) error_ = std::move(error);
  XML_StopParser(parser_, XML_FALSE);
}

// Exceptions must not cross expat's C frames: each handler catches, records and stops the parse.
// Expat may still deliver an event or two after a stop, so every handler checks first.
void XmlPartParser::StartHandler(void* self, const char* name, const char** attributes) {
  auto* p = static_cast<XmlPartParser*>(self);
  if (p->error_) return;
  // Marks how many bytes had been fed when an event last came; Parse uses the gap to spot one
  // oversized token.
  p->fedAtLastEvent_ = p->fed_;
  try {
    // depth_ is raised before the check, so the element that goes too deep is the one refused.
    if (++p->depth_ > kMaxXmlDepth) p->Fail("nests elements more than " + std::to_string(kMaxXmlDepth) + " deep");
    if (std::strlen(name) > kMaxXmlNameBytes) p->Fail("has an element name that is far too long");
    p->OnStart(name, attributes);
  } catch (...) {
    p->Stop(std::current_exception());
  }
}

void XmlPartParser::EndHandler(void* self, const char* name) {
  auto* p = static_cast<XmlPartParser*>(self);
  if (p->error_) return;
  p->fedAtLastEvent_ = p->fed_;
  try {
    p->OnEnd(name);
    // Lowered only when OnEnd returns normally; after a throw the parse stops anyway.
    --p->depth_;
  } catch (...) {
    p->Stop(std::current_exception());
  }
}

void XmlPartParser::TextHandler(void* self, const char* text, int length) {
  auto* p = static_cast<XmlPartParser*>(self);
  if (p->error_) return;
  p->fedAtLastEvent_ = p->fed_;
  try {
    p->OnText(text, length);
  } catch (...) {
    p->Stop(std::current_exception());
  }
}

void XmlPartParser::DoctypeHandler(void* self, const char*, const char*, const char*, int) {
  auto* p = static_cast<XmlPartParser*>(self);
  if (p->error_) return;
  // Spreadsheet parts never declare a document type; one that does is after entity tricks.
  try {
    p->Fail("declares a document type, which workbooks never do");
  } catch (...) {
    p->Stop(std::current_exception());
  }
}

void XmlPartParser::EntityHandler(void* self, const char*, int, const char*, int, const char*, const char*,
                                  const char*, const char*) {
  auto* p = static_cast<XmlPartParser*>(self);
  if (p->error_) return;
  try {
    p->Fail("declares an entity, which workbooks never do");
  } catch (...) {
    p->Stop(std::current_exception());
  }
}

void XmlPartParser::Parse(ZipPackageReader& package, const std::string& partName) {
  partName_ = partName;
  ZipPackageReader::Part part = package.Open(partName);
  std::unique_ptr<XML_ParserStruct, ParserDeleter> owner(XML_ParserCreate(nullptr));
  if (!owner) throw std::bad_alloc();
  parser_ = owner.get();
  error_ = nullptr;
  depth_ = 0;
  fed_ = fedAtLastEvent_ = 0;
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, StartHandler, EndHandler);
  XML_SetCharacterDataHandler(parser_, TextHandler);
  XML_SetStartDoctypeDeclHandler(parser_, DoctypeHandler);
  XML_SetEntityDeclHandler(parser_, EntityHandler);
  // Together with the doctype and entity handlers, keeps external parameter entities from ever
  // being loaded.
  XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);

  // Declared after `owner`, so it clears parser_ before the parser is freed, on return or throw
  // alike.
  struct Reset {
    XmlPartParser* p;
    ~Reset() { p->parser_ = nullptr; }
  } reset{this};

  PartSource source(part);
  for (;;) {
    // With readLimit_ at 4096 each chunk is 4096 bytes; at 0 or at 128 KiB and above it is
    // kChunkBytes.
    const int chunk = readLimit_ > 0 && readLimit_ < static_cast<std::size_t>(kChunkBytes) ? static_cast<int>(readLimit_) : kChunkBytes;
    void* buffer = XML_GetBuffer(parser_, chunk);
    if (!buffer) throw std::bad_alloc();
    const std::size_t n = source.Read(static_cast<char*>(buffer), static_cast<std::size_t>(chunk));
    fed_ += n;
    // A read of zero bytes is the end of the part; that empty buffer still goes to expat as the
    // final one.
    const bool last = n == 0;
    if (XML_ParseBuffer(parser_, static_cast<int>(n), last) != XML_STATUS_OK) {
      // A handler's own exception is more precise than expat's abort code, so it is rethrown
      // first.
      if (error_) std::rethrow_exception(error_);
      Fail(std::string("is not well-formed XML (") + XML_ErrorString(XML_GetErrorCode(parser_)) + ")");
    }
    if (last) break;
    // Without events for this long, expat is holding one huge token in memory.
    if (fed_ - fedAtLastEvent_ > kMaxXmlTokenBytes)
      Fail("holds an XML token larger than " + std::to_string(kMaxXmlTokenBytes >> 20) + " MiB");
  }
}

bool XmlPartParser::ParseFast(ZipPackageReader& package, const std::string& partName) {
  partName_ = partName;
  depth_ = 0;
  ZipPackageReader::Part part = package.Open(partName);
  FastEventsOf events(*this);
  fastEvents_ = &events;
  struct Forget {
    XmlPartParser* p;
    ~Forget() { p->fastEvents_ = nullptr; }
  } forget{this};
  bool scanned = true;
  // Large parts are scanned on a worker thread through ScanAheadReader when a second core is free;
  // the others are scanned here, piece by piece.
  if (part.DeclaredSize() >= scanAheadFrom_ && CoresForThisThread() >= 2) {
    ScanAheadReader reader(part, readLimit_);
    ScanAheadReader::Outcome outcome = ScanAheadReader::Outcome::More;
    try {
      while (outcome == ScanAheadReader::Outcome::More) outcome = reader.HandOnNext(events);
    } catch (const PackageReadError&) {
      // What the handlers refuse goes to expat, as when the scanning is done here (below), so
      // that the message names the line.
      outcome = ScanAheadReader::Outcome::Left;
    }
    // Only Ended counts as a full scan; Left, whether from the scanner or from a refusing handler,
    // sends the part back to expat.
    scanned = outcome == ScanAheadReader::Outcome::Ended;
  } else {
    FastXmlScanner scanner(events);
    // Stops when ScanNextPiece reports the end of the part or returns false.
    for (bool ended = false; scanned && !ended;) scanned = ScanNextPiece(part, scanner, readLimit_, ended);
  }
  if (!scanned) part.Uncount();
  return scanned;
}

}  // namespace zavotrel::spreadsheet
