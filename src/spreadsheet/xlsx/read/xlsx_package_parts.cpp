/*
 * Reads the structure of an Office Open XML package. ReadRelationships loads a part's _rels part
 * and resolves each internal target against the source part into a package part name.
 * FindWorkbookPart uses the package's own relationships (source "") to find the workbook, and
 * ReadWorkbookStructure collects its sheet entries, the date1904 flag and the first view's active
 * tab. Both parsers derive from XmlPartParser and act only on start tags. They call Fail when a
 * count from xlsx_read_limits.hpp is passed or a required attribute is missing.
 */
#include "spreadsheet/xlsx/read/xlsx_package_parts.hpp"

#include <charconv>

#include "spreadsheet/xlsx/read/xlsx_cell_values.hpp"
#include "spreadsheet/xlsx/read/xlsx_read_limits.hpp"
#include "spreadsheet/xlsx/read/xml_part_parser.hpp"

namespace zavotrel::spreadsheet {
namespace {

// "xl/worksheets/sheet1.xml" gives "xl/worksheets"; a name without '/' lies at the root and has an
// empty folder.
std::string_view FolderOf(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : part.substr(0, slash);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the package itself, "", gives
// "_rels/.rels".
std::string RelationshipsPartOf(std::string_view sourcePart) {
  const std::string_view folder = FolderOf(sourcePart);
  const std::string_view file = sourcePart.substr(folder.empty() ? 0 : folder.size() + 1);
  std::string name(folder);
  if (!name.empty()) name += '/';
  return name + "_rels/" + std::string(file) + ".rels";
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    int value = 0;
    // Needs two characters after '%' that from_chars reads fully in base 16: "%20" becomes a
    // space, while "%zz", or a '%' too near the end, is copied as it is.
    if (text[i] == '%' && i + 2 < text.size() &&
        std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr == text.data() + i + 3) {
      out += static_cast<char>(value);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

class RelationshipsParser : public XmlPartParser {
 public:
  RelationshipsParser(std::string_view sourcePart, std::vector<Relationship>& out)
      : sourcePart_(sourcePart), out_(out) {}

 protected:
  void OnStart(const char* name, const char** attributes) override {
    if (LocalName(name) != "Relationship") return;
    // The count is checked before this relationship is added, so Fail comes with the entry after
    // the limit.
    if (out_.size() >= kMaxRelationships) Fail("lists more than " + std::to_string(kMaxRelationships) + " relationships");
    const char* id = Attribute(attributes, "Id");
    const char* type = Attribute(attributes, "Type");
    const char* target = Attribute(attributes, "Target");
    const char* mode = Attribute(attributes, "TargetMode");
    if (!id || !type || !target) Fail("has a relationship without Id, Type or Target");
    // Only TargetMode "External" marks an external target, which is kept as written. Other targets
    // are resolved and may come back empty when they climb out of the package.
    Relationship relationship{id, type, {}, mode && std::string_view(mode) == "External"};
    relationship.target = relationship.external ? std::string(target) : ResolvePartName(sourcePart_, target);
    out_.push_back(std::move(relationship));
  }
  void OnEnd(const char*) override {}
  void OnText(const char*, int) override {}

 private:
  std::string_view sourcePart_;
  std::vector<Relationship>& out_;
};

class WorkbookParser : public XmlPartParser {
 public:
  explicit WorkbookParser(WorkbookStructure& out) : out_(out) {}

 protected:
  void OnStart(const char* name, const char** attributes) override {
    const std::string_view local = LocalName(name);
    if (local == "sheet") {
      if (out_.sheets.size() >= kMaxSheets) Fail("lists more than " + std::to_string(kMaxSheets) + " sheets");
      const char* sheetName = Attribute(attributes, "name");
      const char* id = Attribute(attributes, "id");
      if (!sheetName || !id) Fail("has a sheet without a name or relationship id");
      if (std::string_view(sheetName).size() > kMaxSheetNameBytes) Fail("has a sheet name that is far too long");
      out_.sheets.push_back({sheetName, id});
    } else if (local == "workbookPr") {
      bool date1904 = false;
      // An unparsable date1904 leaves the flag as it was: false unless an earlier workbookPr set
      // it.
      if (const char* value = Attribute(attributes, "date1904"); value && ParseXsdBoolean(value, date1904))
        out_.date1904 = date1904;
    } else if (local == "workbookView" && !sawView_) {
      sawView_ = true;
      uint32_t tab = 0;
      if (const char* value = Attribute(attributes, "activeTab"); value && ParseRowNumber(value, tab))
        out_.activeTab = tab;
    }
  }
  void OnEnd(const char*) override {}
  void OnText(const char*, int) override {}

 private:
  WorkbookStructure& out_;
  bool sawView_ = false;
};

}  // namespace

bool RelationshipIs(const Relationship& relationship, std::string_view kind) {
  const std::string_view type = relationship.type;
  // Example: a type ending in "/worksheet" is of kind "worksheet", but one ending in "chartsheet"
  // is not of kind "sheet", since the character before the kind must be '/'.
  return type.size() > kind.size() && type.substr(type.size() - kind.size()) == kind &&
         type[type.size() - kind.size() - 1] == '/';
}

std::string ResolvePartName(std::string_view sourcePart, std::string_view target) {
  std::string path;
  if (!target.empty() && target.front() == '/') {
    // Percent decoding runs before the split into segments, so an encoded slash separates segments
    // too.
    path = PercentDecoded(target.substr(1));
  } else {
    path = std::string(FolderOf(sourcePart));
    if (!path.empty()) path += '/';
    path += PercentDecoded(target);
  }
  std::vector<std::string_view> segments;
  const std::string_view whole = path;
  // The `<=` lets the segment after the final '/' be read; empty and "." segments drop out.
  for (std::size_t start = 0; start <= whole.size();) {
    std::size_t slash = whole.find('/', start);
    if (slash == std::string_view::npos) slash = whole.size();
    const std::string_view segment = whole.substr(start, slash - start);
    if (segment == "..") {
      // A ".." with nothing left to remove climbs out of the package, which gives an empty result.
      // Example: from "xl/workbook.xml", "../docProps/app.xml" gives "docProps/app.xml".
      if (segments.empty()) return {};
      segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = slash + 1;
  }
  std::string resolved;
  for (const auto& segment : segments) {
    if (!resolved.empty()) resolved += '/';
    resolved += segment;
  }
  return resolved;
}

std::vector<Relationship> ReadRelationships(ZipPackageReader& package, std::string_view sourcePart) {
  const std::string relsPart = RelationshipsPartOf(sourcePart);
  std::vector<Relationship> relationships;
  // A missing relationships part means no relationships, not an error.
  if (!package.Contains(relsPart)) return relationships;
  RelationshipsParser parser(sourcePart, relationships);
  parser.Parse(package, relsPart);
  return relationships;
}

std::string FindWorkbookPart(ZipPackageReader& package) {
  // The first internal officeDocument relationship with a non-empty target wins.
  for (const auto& relationship : ReadRelationships(package, "")) {
    if (!relationship.external && RelationshipIs(relationship, "officeDocument") && !relationship.target.empty())
      return relationship.target;
  }
  // A package without a root relationship to its workbook: accept the usual place.
  if (package.Contains("xl/workbook.xml")) return "xl/workbook.xml";
  throw PackageReadError("the package has no workbook part (it is not a spreadsheet)");
}

WorkbookStructure ReadWorkbookStructure(ZipPackageReader& package, const std::string& workbookPart) {
  WorkbookStructure structure;
  WorkbookParser parser(structure);
  parser.Parse(package, workbookPart);
  return structure;
}

}  // namespace zavotrel::spreadsheet
