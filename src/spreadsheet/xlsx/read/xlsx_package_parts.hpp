#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/xlsx/read/zip_package_reader.hpp"

namespace zavotrel::spreadsheet {

// The package structure of a workbook: relationships, the workbook part and its list of sheets.

struct Relationship {
  std::string id;
  std::string type;    // the full type URI
  std::string target;  // resolved to a part name inside the package (no leading '/')
  bool external = false;
};

// True when a relationship type URI ends in "/<kind>" (transitional and strict URIs differ only
// in their prefix).
bool RelationshipIs(const Relationship& relationship, std::string_view kind);

// The part name that `target` names, seen from the part `sourcePart` (empty for the package
// itself): absolute targets start at the package root, relative ones at the source's folder;
// "." and ".." are resolved and %XX escapes decoded. Empty when it leaves the package.
std::string ResolvePartName(std::string_view sourcePart, std::string_view target);

// The relationships of a part (its _rels/<name>.rels part); none when that part is missing.
std::vector<Relationship> ReadRelationships(ZipPackageReader& package, std::string_view sourcePart);

// The workbook part, found through the package's officeDocument relationship.
std::string FindWorkbookPart(ZipPackageReader& package);

struct WorkbookSheetEntry {
  std::string name;
  std::string relationshipId;
};

struct WorkbookStructure {
  std::vector<WorkbookSheetEntry> sheets;  // in workbook order, every kind of sheet
  bool date1904 = false;
  std::size_t activeTab = 0;  // index into `sheets`
};

WorkbookStructure ReadWorkbookStructure(ZipPackageReader& package, const std::string& workbookPart);

}  // namespace zavotrel::spreadsheet
