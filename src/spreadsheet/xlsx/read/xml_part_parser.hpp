#pragma once
#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

#include "spreadsheet/xlsx/read/zip_package_reader.hpp"

typedef struct XML_ParserStruct* XML_Parser;

namespace zavotrel::spreadsheet {

class FastEventsOf;
struct SimpleXmlElement;

// Streams one XML part of a package through expat, chunk by chunk, and hands the events to the
// subclass. Hardened for hostile input: document type declarations (and with them every entity)
// are refused, nesting depth and token size are limited. Element names arrive as written,
// prefix included; LocalName() strips it.
class XmlPartParser {
 public:
  XmlPartParser() = default;
  virtual ~XmlPartParser() = default;
  XmlPartParser(const XmlPartParser&) = delete;
  XmlPartParser& operator=(const XmlPartParser&) = delete;

  // Throws PackageReadError naming the part when it is missing, damaged or not well-formed, and
  // passes on what the handlers throw.
  void Parse(ZipPackageReader& package, const std::string& partName);
  // Reads the part with FastXmlScanner instead, for the large parts. False when the part needs
  // expat, or is damaged: the handlers may have seen some of it, so the caller starts again
  // with fresh state and Parse, which accepts all of XML and reports errors with their line.
  bool ParseFast(ZipPackageReader& package, const std::string& partName);
  // Parses at most this many bytes at a time (0: the usual chunks); for the fuzzer.
  void LimitReads(std::size_t bytes) { readLimit_ = bytes; }
  // ParseFast reads and scans parts of this many bytes or more on another thread, when this
  // thread's conversion may use another core (by default never).
  void ScanAheadFrom(uint64_t bytes) { scanAheadFrom_ = bytes; }

  static std::string_view LocalName(const char* name);
  // The value of an attribute by its local name, or nullptr.
  static const char* Attribute(const char** attributes, std::string_view localName);

 protected:
  virtual void OnStart(const char* name, const char** attributes) = 0;
  virtual void OnEnd(const char* name) = 0;
  virtual void OnText(const char* text, int length) = 0;
  // On the fast reading only, for a child of the element being started when it called
  // OfferSimpleChildren: the whole child at once, taken when true; else it comes as OnStart,
  // OnText and OnEnd. Must do what those would.
  virtual bool OnSimple(const SimpleXmlElement& /*element*/) { return false; }
  // Offers the children of the element being started (or stops offering them) to OnSimple.
  void OfferSimpleChildren(bool offer);

  // Nesting depth of the element being started or ended (the root is 1).
  int Depth() const { return depth_; }
  const std::string& PartName() const { return partName_; }
  // Throws a PackageReadError that names the part and the line.
  [[noreturn]] void Fail(const std::string& why) const;

 private:
  static void StartHandler(void* self, const char* name, const char** attributes);
  static void EndHandler(void* self, const char* name);
  static void TextHandler(void* self, const char* text, int length);
  static void DoctypeHandler(void* self, const char* name, const char* sysid, const char* pubid, int hasInternalSubset);
  static void EntityHandler(void* self, const char* name, int isParameter, const char* value, int length,
                            const char* base, const char* systemId, const char* publicId, const char* notation);
  void Stop(std::exception_ptr error);
  friend class FastEventsOf;

  XML_Parser parser_ = nullptr;
  FastEventsOf* fastEvents_ = nullptr;  // during ParseFast
  std::string partName_;
  std::exception_ptr error_;
  int depth_ = 0;
  std::size_t readLimit_ = 0;
  uint64_t scanAheadFrom_ = std::numeric_limits<uint64_t>::max();
  uint64_t fed_ = 0;
  uint64_t fedAtLastEvent_ = 0;
};

}  // namespace zavotrel::spreadsheet
